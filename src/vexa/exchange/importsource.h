// The source of an import: a delimited text file read into rows of texts.
//
// A file is read whole, then cut into lines at line feeds (a carriage return
// before the line feed is part of the line end). A UTF-8 byte-order mark, or
// a file that is valid UTF-8 throughout, is read as UTF-8; any other file as
// Windows-1252, whose five undefined bytes are dropped. A file in UTF-16 is
// refused with a message, as it would otherwise be read as garbage.
//
// Each line is split at the separator outside double quotes; the first
// line's field count is the count every line must have. A line with another
// count is listed in the error list and counted as failed; unless only
// correct lines are kept, it is padded with empty texts or cut to the count
// and kept.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vexa::exchange {

// The options of the first page of the wizard.
struct ImportOptions {
    std::filesystem::path file;
    char separator = ';';
    bool fieldsAtFirstLine = true;  // row 0 holds field names, never written
    bool correct = false;           // keep only lines with the right field count
};

using ImportRow = std::vector<std::string>;

struct ImportSource {
    // Row 0 is the first line of the file; its fields name the columns.
    std::vector<ImportRow> rows;
    // The 1-based line number of each kept row.
    std::vector<std::size_t> lineNumbers;
    std::size_t linesRead = 0;
    std::size_t wrongFieldCount = 0;
    // "Line number %d too few fields\n %s" and the like, one per wrong line.
    std::vector<std::string> errors;
    // True when the file held nothing: the wizard then has no columns.
    bool empty = false;
    // "UTF-8" or "Windows-1252": how the bytes were read.
    std::string encoding;

    // The column names: the fields of row 0 (none for an empty file).
    std::vector<std::string> columnNames() const;
};

// Splits one line (without its line end): a double quote toggles between
// inside and outside quotes, a separator outside quotes ends a field; then a
// run of double quotes at both ends of each field is removed.
std::vector<std::string> splitImportLine(std::string_view line, char separator);

// Windows-1252 bytes as UTF-8; the undefined bytes are dropped.
std::string decodeWindows1252(std::string_view bytes);

// Reads the file of `options`. IOError (translated message) when it cannot
// be read or is in UTF-16.
ImportSource readImportSource(const ImportOptions& options);
// The same for bytes already read.
ImportSource parseImportSource(std::string_view bytes, const ImportOptions& options);

}  // namespace vexa::exchange
