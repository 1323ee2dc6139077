// Appending text to a log file that is never held open: every write opens
// the file, appends and closes it again. When that fails, a line saying so
// goes to "error.log" in the working directory; when that fails too, the
// text is dropped. Writing never throws.
#pragma once

#include <filesystem>
#include <string_view>

namespace vexa {

class LogFileWriter {
public:
    // `errorLog` is where failures are noted; "error.log" in the working
    // directory unless given.
    explicit LogFileWriter(std::filesystem::path path, std::filesystem::path errorLog = "error.log");

    // Appends `text` (UTF-8) to the file. Answers whether it was written.
    bool write(std::string_view text) const;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path errorLog_;
};

// Appends `text` to the file at `path`, creating it when missing; answers
// false (with errno set) when the file cannot be opened or written whole.
bool appendToFile(const std::filesystem::path& path, std::string_view text);

}  // namespace vexa
