// Text exports of a collection: a semicolon-separated text file, and the
// tab-separated Rich Text data file that the mail merge reads as its data
// source. Both write the values of a list of field paths (blank-separated
// relation columns ending in a column, "id_persoon id_land landnaam") for a
// set of records, with one heading per path, the columns sorted by heading.
//
// Every export file is written in the Windows-1252 character set, lines
// ending in CR LF; a character that set cannot hold is written as an escape
// (\xHH below 256, else \uHHHH, two of them beyond the first 65536). The
// conversion is done by the C library's iconv.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vexa::model {
class Collection;
}
namespace vexa::persistence {
class DBObject;
}

namespace vexa::exchange {

// Heading -> text, added to every record of a Rich Text export.
using ExtraData = std::map<std::string, std::string>;

// Which records of a collection an export writes.
enum class ExportKind { Collection, Selection, Current };
// "col", "sel" or "cur"; anything else raises ValueError.
ExportKind exportKindFromText(const std::string& text);

// The column heading of a field path: every relation part becomes the text
// after its first underscore up to the next one, capitalised; the parts are
// joined with underscores and the column name appended unchanged
// ("id_persoon id_land landnaam" -> "Persoon_Land_landnaam").
std::string fieldHeading(const std::string& path);

// A date "YYYY/MM/DD" as "%d %s %4d" with the translated month name; ""
// when the text is no date.
std::string formatExportDate(const std::string& date);

// The value of a path for a record as the exports write it: the display
// text of the last column (dates formatted as above), "" when a relation on
// the way refers to no record.
std::string exportValue(persistence::DBObject& record, const std::string& path);

// UTF-8 text in Windows-1252 with escapes for what that set cannot hold;
// `doubleBackslash` doubles each escape's backslash (Rich Text). Invalid
// UTF-8 bytes are written as \xHH escapes.
std::string toWindows1252(const std::string& utf8, bool doubleBackslash = false);

// An open export file. Writes lines of UTF-8 text, converted as above.
class ExportFile {
public:
    // Opens (creating or truncating) `path`; IOError when that fails.
    explicit ExportFile(const std::filesystem::path& path);
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    // Writes `utf8` converted and a CR LF; IOError when the write fails.
    void writeLine(const std::string& utf8, bool doubleEscapeBackslash = false);
    // Flushes and closes; IOError when the data could not be written.
    void close();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::ofstream out_;
};

// Opens a file by name for writing in the export character set.
std::unique_ptr<ExportFile> openExportFile(const std::filesystem::path& path);

// The six export functions: each writes the heading line and one line per
// record into `file` and answers the number of records exported. An empty
// set of records still gets one line of empty values (and the extra data).
// The Rich Text functions end the file with its closing line; the
// semicolon functions take no extra data. The selection functions leave
// out a selected id whose record cannot be read.
std::int64_t exportCsvCollection(ExportFile& file, const model::Collection& collection,
                                 const std::vector<std::string>& paths);
std::int64_t exportCsvSelection(ExportFile& file, const model::Collection& collection,
                                const std::vector<std::string>& paths);
std::int64_t exportCsvCurrent(ExportFile& file, const model::Collection& collection,
                              const std::vector<std::string>& paths);
std::int64_t exportRtfCollection(ExportFile& file, const model::Collection& collection,
                                 const std::vector<std::string>& paths, const ExtraData& extra = {});
std::int64_t exportRtfSelection(ExportFile& file, const model::Collection& collection,
                                const std::vector<std::string>& paths, const ExtraData& extra = {});
std::int64_t exportRtfCurrent(ExportFile& file, const model::Collection& collection,
                              const std::vector<std::string>& paths, const ExtraData& extra = {});

// The same by format ("csv" / "rtf" style: `rtf` true for Rich Text) and kind.
std::int64_t exportRecords(ExportFile& file, const model::Collection& collection,
                           const std::vector<std::string>& paths, ExportKind kind, bool rtf,
                           const ExtraData& extra = {});

// The records of a kind: the collection in order, the readable selected
// records in selection order, or the current record (none when there is none).
std::vector<std::shared_ptr<persistence::DBObject>> exportRecordsOf(const model::Collection& collection,
                                                                    ExportKind kind);

// Reads a Rich Text data file written by the exports: its headings, and
// each record as heading -> value (UTF-8, escapes undone). IOError for a
// file that cannot be read or is no such data file.
struct MergeData {
    std::vector<std::string> headings;
    std::vector<std::map<std::string, std::string>> records;
};
MergeData readRtfMergeData(const std::filesystem::path& path);

}  // namespace vexa::exchange
