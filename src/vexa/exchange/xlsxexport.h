// The spreadsheet export: a sheet "TVO DATA" with the field paths in row 1
// and one row of display texts per record, as an Office Open XML workbook.
//
// Without a template a new workbook is written with libxlsxwriter. With a
// template workbook (.xlsx or .xltx) the result is a copy of the template in
// which only the sheet "TVO DATA" (its name compared without regard to case)
// is replaced, or added when the template has none; every other part of
// the package (sheets, formulas, charts, styles) is copied untouched, and the
// workbook asks to be recalculated on opening so that formulas referring to
// the sheet show the new data.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vexa/exchange/desktopopen.h"

namespace vexa::model {
class Collection;
}

namespace vexa::exchange {

// The name of the data sheet.
inline constexpr const char* kDataSheetName = "TVO DATA";

// Fills `row` with the next record's values and answers true, or answers
// false when there are no more records.
using RowSource = std::function<bool(std::vector<std::string>& row)>;

// Writes a new workbook at `out`: the data sheet with `header` in row 1 and
// the rows of `rows` below. IOError when it cannot be written.
void writeNewWorkbook(const std::filesystem::path& out, const std::vector<std::string>& header, const RowSource& rows);

// Writes at `out` a copy of the workbook `templateFile` whose data sheet is
// cleared and refilled (or added). IOError for a template that cannot be
// read or is no workbook, or an output that cannot be written.
void fillTemplateWorkbook(const std::filesystem::path& templateFile, const std::filesystem::path& out,
                          const std::vector<std::string>& header, const RowSource& rows);

// The spreadsheet export of a collection: `kind` is "col", "sel" or "cur";
// `templateName` names a template workbook or is empty. Writes the workbook
// to a new temporary file and opens it with `open`. Answers the file
// written, or nothing when there were no records to export (no message).
// IOError "Error: file does not exist" for a template name that names no
// file, and IOError for a workbook that cannot be written.
std::optional<std::filesystem::path> exportXls(const std::string& templateName, const model::Collection& collection,
                                               const std::vector<std::string>& paths, const std::string& kind,
                                               const DocumentOpener& open);

// The column letters of a zero-based column number ("A", ..., "Z", "AA").
std::string columnLetters(std::size_t column);

}  // namespace vexa::exchange
