// Putting a file into a directory that other records and users share
// without ever losing one: the file is first written next to its place
// under a hidden temporary name (".import-<random>.part") and flushed to
// disk, and only then given its real name, a free variant of that name
// ("name (2).odt", "name (3).odt", ...) when it is taken, so that an
// existing file is never replaced. A temporary copy that is never placed is
// removed; one left behind by a crash is removed by the next run
// (removeStaleStagedFiles).
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace vexa {

// `name` in `directory` when no file of that name exists there, otherwise
// the first free "<stem> (2)<extension>", "<stem> (3)<extension>", ...
std::filesystem::path freeFileName(const std::filesystem::path& directory, const std::string& name);

// A copy of a file in the directory where it will be filed, under a hidden
// temporary name, written and flushed completely. Removed again on
// destruction unless it was placed.
class StagedFile {
public:
    // Copies `source` into `directory` (made when missing), after removing
    // the stale copies an earlier run left there (removeStaleStagedFiles).
    // None when that fails; `error` then says why.
    static std::optional<StagedFile> stage(const std::filesystem::path& source, const std::filesystem::path& directory,
                                           std::string& error);
    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&&) = delete;
    StagedFile(const StagedFile&) = delete;
    ~StagedFile();

    // Gives the copy its name: `name`, or a free variant of it, never
    // replacing a file. Answers the file's final path; none when the name
    // could not be given (the copy stays temporary and is removed).
    std::optional<std::filesystem::path> place(const std::string& name, std::string& error);
    // Removes the copy (placed or not).
    void discard();

    const std::filesystem::path& directory() const { return directory_; }
    const std::filesystem::path& temporary() const { return temporary_; }
    // The file's final path once placed; empty before.
    const std::filesystem::path& placed() const { return placed_; }

private:
    StagedFile(std::filesystem::path directory, std::filesystem::path temporary)
        : directory_(std::move(directory)), temporary_(std::move(temporary)) {}
    std::filesystem::path directory_;
    std::filesystem::path temporary_;
    std::filesystem::path placed_;
};

// Whether `name` is the name StagedFile gives its temporary copies.
bool isStagedFileName(const std::string& name);

// Removes the temporary copies (isStagedFileName) in `directory` last
// written longer than `age` ago: what a run that stopped between copying
// and placing left behind. Younger ones may belong to a workstation filing
// at this moment and stay; no other file is touched. Answers how many were
// removed; a missing or unreadable directory removes none.
int removeStaleStagedFiles(const std::filesystem::path& directory,
                           std::chrono::seconds age = std::chrono::minutes(1));

}  // namespace vexa
