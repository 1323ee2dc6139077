// Filing outside files as incoming correspondence, without windows: the
// tags and the file type description an imported file gets from its
// extension, the settings that steer the import, and putting the file into
// the document directory.
//
// A file is brought in in two steps so that no record ever points to a file
// that is not (completely) there: first the source is copied next to its
// final place under a temporary name and flushed to disk (StagedFile), and
// only after the correspondence record is stored does it get its generated
// name, a free variant of it when that name is taken, so that no existing
// document is ever replaced. Then the `Document` record is added and linked,
// and only then may the source be deleted.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "stdapp/correspondentie/correspondentieregels.h"

namespace stdapp::documentimport {

using correspondentie::Database;
using correspondentie::Settings;
using correspondentie::ValuesMap;

// The extension of `file` with its point, in lower case ("" without one).
std::string importExtension(const std::filesystem::path& file);

// The tags of an imported file with extension `extension` (with point,
// lower case): 'afbeelding', 'document' or 'overig', 'office document' for
// Office files, and the extension itself: "'document', 'office document', .doc".
std::string importTags(const std::string& extension);

// The description of a file type: the desktop's registered description
// (the shared MIME database, in the program's language when it has one),
// else the extension in upper case and the translated "File"; the
// translated "Unknown filetype" for an empty extension. Surrounding blanks
// and leading points of `extension` are ignored. With `withWildcard`,
// " (*.<extension>)" is appended.
std::string getFiletypeFromExtension(const std::string& extension, bool withWildcard = false);

// What happens to the source file after a successful import (setting
// `importeren_document`).
enum class SourceHandling { Keep, Delete, Ask };
SourceHandling sourceHandlingOf(const std::string& setting);

struct ImportSettings {
    bool meerdereDocumenten = false;   // several files may be chosen
    bool documentDialogTonen = false;  // with several files, show each file's dialog
    SourceHandling importerenDocument = SourceHandling::Keep;
};
ImportSettings importSettingsFrom(const Settings& settings);
// From the settings file of this installation; defaults when it cannot be read.
ImportSettings readImportSettings();

// `stem` and `extension` as one file name that file systems take: the stem
// cut (between characters) so that the name has at most 240 bytes.
std::string fittingFileName(const std::string& stem, const std::string& extension);

// `name` in `directory` when no file of that name exists there, otherwise
// the first free "<stem> (2)<extension>", "<stem> (3)<extension>", ...
std::filesystem::path freeFileName(const std::filesystem::path& directory, const std::string& name);

// A copy of a source file in the directory where it will be filed, under a
// hidden temporary name, written and flushed completely. Removed again on
// destruction unless it was placed.
class StagedFile {
public:
    // Copies `source` into `directory` (made when missing). None when that
    // fails; `error` then says why.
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

private:
    StagedFile(std::filesystem::path directory, std::filesystem::path temporary)
        : directory_(std::move(directory)), temporary_(std::move(temporary)) {}
    std::filesystem::path directory_;
    std::filesystem::path temporary_;
    std::filesystem::path placed_;
};

// The `Document` record of an imported file for stored correspondence
// record `correspondenceId`: its file name from the document name pattern
// `namePattern` and `extension`, given to `staged` (a free variant when
// taken); the record added and the correspondence's `id_document` set.
// Answers the document's id and file. On any failure the placed file is
// removed again and an error is thrown; the caller decides about the
// correspondence record.
struct FiledDocument {
    std::int64_t documentId = 0;
    std::filesystem::path file;
};
FiledDocument fileImportedDocument(Database& database, std::int64_t correspondenceId, StagedFile& staged,
                                   const std::string& extension, const std::string& namePattern, const std::tm& now);

}  // namespace stdapp::documentimport
