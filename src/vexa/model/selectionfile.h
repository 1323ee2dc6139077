// Selection files (".sel"): a collection's selection saved by the user and
// read back into a collection of the same table.
//
// The file is one zlib stream and nothing else. Its text names the table and
// lists the selected ids as decimal integers joined by ", ":
//   (u'Persoon', [12, 40, 7])        and for no ids   (u'Persoon', [])
// Reading accepts exactly this form, also without the "u" before the table
// name, and refuses anything else as a whole, so that a damaged or foreign
// file never yields a partial selection.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vexa::model {

struct SelectionFileContent {
    std::string tableName;
    std::vector<std::int64_t> ids;
    bool operator==(const SelectionFileContent&) const = default;
};

// The text form: (u'<table>', [<id>, <id>, ...]).
std::string formatSelectionText(const std::string& tableName, const std::vector<std::int64_t>& ids);
// Reads the text form. IOError "not a selection file: %s" (with the reason)
// for any other text.
SelectionFileContent parseSelectionText(std::string_view text);

// The text form compressed as one zlib stream, and back. inflateSelection
// raises IOError for bytes that are not exactly one zlib stream or that
// unpack to an implausibly large text.
std::string deflateSelection(std::string_view text);
std::string inflateSelection(std::string_view bytes);

// Replaces the file at `path` by the selection file of `tableName` and
// `ids`. IOError "cannot write the selection file %s".
void writeSelectionFile(const std::filesystem::path& path, const std::string& tableName,
                        const std::vector<std::int64_t>& ids);
// Reads a selection file. IOError when it cannot be read or is not a
// selection file.
SelectionFileContent readSelectionFile(const std::filesystem::path& path);

}  // namespace vexa::model
