/*
 * Writes records of a collection as semicolon-separated text or as quoted Rich Text merge data,
 * and reads the latter back. An export gathers its records by kind, sorts the columns by heading,
 * fetches each value by its path and hands finished lines to ExportFile, which turns them into
 * Windows-1252 and escapes what that set lacks. RtfReader accepts just the layout writeRtf
 * produces, so the header, separators, quoting and escapes of the two must change together.
 */
#include "vexa/exchange/textexport.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "vexa/core/errors.h"
#include "vexa/core/logger.h"
#include "vexa/core/text.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/dbtypes.h"

namespace vexa::exchange {

using persistence::DBObject;

namespace {

// One iconv descriptor for the life of the program; the GUI thread is the
// only user, but the descriptor is reset before every conversion anyway.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        // iconv_open reports failure as -1, not as null. Throwing here also keeps the destructor
        // from running, so the invalid descriptor is never closed.
        if (cd_ == reinterpret_cast<iconv_t>(-1)) throw IOError(std::string("no character set conversion to ") + to);
    }
    ~Converter() { iconv_close(cd_); }
    iconv_t get() {
        // A call without buffers puts the descriptor back into its initial state, so nothing left
        // by an earlier failed conversion affects the next one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        return cd_;
    }

private:
    iconv_t cd_;
};

Converter& toCp1252() {
    // Opened at the first use; if that throws, the next call tries again.
    static Converter c("WINDOWS-1252", "UTF-8");
    return c;
}

// The UTF-8 text of each Windows-1252 byte ("" for the undefined ones).
const std::array<std::string, 256>& cp1252Bytes() {
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> t;
        Converter c("UTF-8", "WINDOWS-1252");
        for (int b = 0; b < 256; ++b) {
            char in = static_cast<char>(b);
            char out[8];
            char* ip = &in;
            char* op = out;
            std::size_t il = 1, ol = sizeof out;
            // iconv moves op past the last byte it wrote, so the range from out to op is the
            // character. An entry whose conversion fails stays empty, and readValue then adds
            // nothing for that byte.
            if (iconv(c.get(), &ip, &il, &op, &ol) != static_cast<std::size_t>(-1)) t[b].assign(out, op);
        }
        return t;
    }();
    return table;
}

// Decodes one UTF-8 sequence at `p` (length in `len`); -1 when invalid.
long decodeUtf8(const unsigned char* p, std::size_t avail, std::size_t& len) {
    // Needs at least one available byte. Each failure sets len to 1, so a caller can step over the
    // bad byte and resume at the next. Example: 0xC3 0xA9 starts with 3, and (3 << 6) | 0x29 gives
    // 0xE9.
    const unsigned char c = p[0];
    long cp;
    if (c < 0x80) {
        len = 1;
        return c;
    }
    if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07;
    else {
        len = 1;
        return -1;
    }
    if (len > avail) {
        len = 1;
        return -1;
    }
    for (std::size_t i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            len = 1;
            return -1;
        }
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    return cp;
}

// Writes a code point, or a single undecodable byte, as plain ASCII: two hex digits below 0x100,
// four below 0x10000, and a surrogate pair above. The doubled backslash is the form RtfReader
// looks for; the semicolon-separated output uses a single one.
void appendEscape(std::string& out, long cp, bool doubleBackslash) {
    char buf[16];
    auto put = [&](const char* fmt, long v) {
        out += doubleBackslash ? "\\\\" : "\\";
        std::snprintf(buf, sizeof buf, fmt, static_cast<unsigned>(v));
        out += buf;
    };
    if (cp < 0x100) {
        put("x%02x", cp);
    } else if (cp < 0x10000) {
        put("u%04x", cp);
    } else {
        // U+1F600 leaves 0xF600 here; its upper part 0x3D gives d83d and its lower ten bits 0x200
        // give de00. readValue reverses this sum.
        const long v = cp - 0x10000;
        put("u%04x", 0xD800 + (v >> 10));
        put("u%04x", 0xDC00 + (v & 0x3FF));
    }
}

// One CSV value: line breaks become a blank, semicolons a dash.
std::string csvValue(const std::string& v) {
    // The values are written without quoting, so a semicolon or line break left in one would shift
    // the columns or split the row. "a\r\nb;c" becomes "a b-c", the pair of line end characters
    // counting as one break.
    std::string out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (c == '\r') {
            out += ' ';
            if (i + 1 < v.size() && v[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += ' ';
        } else if (c == ';') {
            out += '-';
        } else {
            out += c;
        }
    }
    return out;
}

// One Rich Text value in double quotes: backslashes and quotes doubled, each
// line break followed by "\par ".
std::string rtfValue(const std::string& v) {
    std::string out = "\"";
    for (std::size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '"') {
            out += "\"\"";
        } else if (c == '\r' || c == '\n') {
            // A carriage return, a line feed and the pair of both all end up as the same break,
            // which readValue returns as a single line feed.
            if (c == '\r' && i + 1 < v.size() && v[i + 1] == '\n') ++i;
            out += "\r\n\\par ";
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

// The two lists run in parallel: entry i of each describes the same output column.
struct Columns {
    std::vector<std::string> headings;  // sorted
    // For each sorted column: the index of its path, or -1 for extra data.
    std::vector<int> pathIndex;
};

// Merges paths and extra data into one set of columns. The map sorts them by heading and keeps
// each heading once, which RtfReader needs because it stores a record's values by heading. Of two
// paths with the same heading, the first is kept.
Columns columnsOf(const std::vector<std::string>& paths, const ExtraData& extra) {
    std::map<std::string, int> byHeading;
    for (const auto& [heading, value] : extra) byHeading[heading] = -1;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string h = fieldHeading(paths[i]);
        // The extra data wins over a path of the same heading.
        if (!byHeading.contains(h)) byHeading[h] = static_cast<int>(i);
    }
    Columns c;
    for (const auto& [heading, index] : byHeading) {
        c.headings.push_back(heading);
        c.pathIndex.push_back(index);
    }
    return c;
}

// Builds the values in the order of the columns. Without a record the path columns are empty while
// the extra data still appears. The extra data must be the same that columnsOf got, as at() throws
// for a missing heading.
std::vector<std::string> rowOf(DBObject* record, const std::vector<std::string>& paths, const Columns& columns,
                               const ExtraData& extra) {
    std::vector<std::string> row;
    row.reserve(columns.headings.size());
    for (std::size_t i = 0; i < columns.headings.size(); ++i) {
        const int p = columns.pathIndex[i];
        if (p < 0) row.push_back(extra.at(columns.headings[i]));
        else row.push_back(record ? exportValue(*record, paths[static_cast<std::size_t>(p)]) : std::string());
    }
    return row;
}

std::int64_t writeCsv(ExportFile& file, const std::vector<std::shared_ptr<DBObject>>& records,
                      const std::vector<std::string>& paths) {
    // No extra data goes in here, so each column has a path and rowOf never looks up an extra
    // value.
    const Columns columns = columnsOf(paths, {});
    auto join = [](const std::vector<std::string>& values, bool clean) {
        std::string line;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i) line += ';';
            line += clean ? csvValue(values[i]) : values[i];
        }
        return line;
    };
    file.writeLine(join(columns.headings, false));
    // Without records, one row of empty values still follows the headings, for three columns ";;".
    // The returned count stays 0, as it comes from the records and not from the lines.
    if (records.empty()) file.writeLine(join(rowOf(nullptr, paths, columns, {}), true));
    for (const auto& record : records) file.writeLine(join(rowOf(record.get(), paths, columns, {}), true));
    return static_cast<std::int64_t>(records.size());
}

// Puts the headings and then each record on a line of its own, with quoted values joined by \tab.
// As in writeCsv, an empty export still gets one row, here with the extra data filled in, and
// returns 0.
std::int64_t writeRtf(ExportFile& file, const std::vector<std::shared_ptr<DBObject>>& records,
                      const std::vector<std::string>& paths, const ExtraData& extra) {
    const Columns columns = columnsOf(paths, extra);
    auto join = [](const std::vector<std::string>& values) {
        std::string line;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i) line += "\\tab";
            line += rtfValue(values[i]);
        }
        return line;
    };
    file.writeLine("{\\rtf1\\ansi");
    // Lines that hold values ask for doubled escape backslashes, matching the doubling in
    // rtfValue; the fixed first and last lines hold none.
    file.writeLine("\\pard " + join(columns.headings), true);
    if (records.empty()) file.writeLine("\\par" + join(rowOf(nullptr, paths, columns, extra)), true);
    for (const auto& record : records) file.writeLine("\\par" + join(rowOf(record.get(), paths, columns, extra)), true);
    // The brace right after \par marks the end for the reader, since a record has a quote in that
    // place.
    file.writeLine("\\par}");
    return static_cast<std::int64_t>(records.size());
}

}  // namespace

ExportKind exportKindFromText(const std::string& text) {
    if (text == "col") return ExportKind::Collection;
    if (text == "sel") return ExportKind::Selection;
    if (text == "cur") return ExportKind::Current;
    throw ValueError("unknown export kind: " + text);
}

// Derives a column heading from a path of blank-separated parts. Each part before the last is
// reduced to the piece between its first and second underscore and capitalised; the last part is
// kept unchanged. So "fk_person_id name" becomes "Person_name", and a path with no parts gives an
// empty heading.
std::string fieldHeading(const std::string& path) {
    std::vector<std::string> parts;
    std::istringstream in(path);
    for (std::string part; in >> part;) parts.push_back(part);
    if (parts.empty()) return {};
    std::string heading;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const std::string& rel = parts[i];
        const std::size_t first = rel.find('_');
        std::string name = first == std::string::npos ? rel : rel.substr(first + 1);
        name = name.substr(0, name.find('_'));
        for (std::size_t k = 0; k < name.size(); ++k) {
            // toupper and tolower are undefined for negative values, which a plain char beyond
            // ASCII can have.
            const auto u = static_cast<unsigned char>(name[k]);
            name[k] = static_cast<char>(k == 0 ? std::toupper(u) : std::tolower(u));
        }
        heading += name + "_";
    }
    return heading + parts.back();
}

std::string formatExportDate(const std::string& date) {
    static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    int y = 0, m = 0, d = 0;
    // Catches anything that follows the day: "2024/5/7" fills three values and passes as "7 May
    // 2024", while "2024/5/7x" fills four and is turned away with an empty text.
    char tail = 0;
    if (std::sscanf(date.c_str(), "%d/%d/%d%c", &y, &m, &d, &tail) != 3) return {};
    if (m < 1 || m > 12 || d < 1 || d > 31 || y < 1) return {};
    char buf[128];
    std::snprintf(buf, sizeof buf, "%d %s %4d", d, _I(months[m - 1]).c_str(), y);
    return buf;
}

std::string exportValue(DBObject& record, const std::string& path) {
    // A path that leads to no field exports as an empty text instead of failing the whole row.
    const std::optional<persistence::Field> field = record.getFieldByPath(path);
    if (!field) return {};
    if (dynamic_cast<const persistence::DateType*>(field->getType().get())) {
        const Value v = field->get();
        // A date without a value is empty, and so is one whose text formatExportDate cannot take
        // apart.
        return v.isNone() ? std::string() : formatExportDate(field->getAsString());
    }
    return field->getAsString();
}

std::string toWindows1252(const std::string& utf8, bool doubleBackslash) {
    std::string out;
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    iconv_t cd = toCp1252().get();
    while (i < n) {
        // Plain ASCII runs pass straight through.
        if (p[i] < 0x80) {
            out += static_cast<char>(p[i++]);
            continue;
        }
        std::size_t len = 0;
        const long cp = decodeUtf8(p + i, n - i, len);
        if (cp < 0) {
            // The broken byte itself is escaped, and decoding resumes at the very next byte, which
            // may begin a valid character.
            appendEscape(out, p[i], doubleBackslash);
            i += 1;
            continue;
        }
        // iconv takes a non-const input pointer but does not change the text, so the cast is only
        // for its signature.
        char* ip = const_cast<char*>(reinterpret_cast<const char*>(p + i));
        std::size_t il = len;
        char buf[8];
        char* op = buf;
        std::size_t ol = sizeof buf;
        if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1)) {
            // Clears whatever state the failed call left before the descriptor is used for the
            // next character.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            appendEscape(out, cp, doubleBackslash);
        } else {
            out.append(buf, op);
        }
        i += len;
    }
    return out;
}

// Opening empties an existing file at once, before any record is read. Binary mode keeps the
// "\r\n" of writeLine as written on every platform.
ExportFile::ExportFile(const std::filesystem::path& path) : path_(path), out_(path, std::ios::binary | std::ios::trunc) {
    if (!out_) throw IOError(_I("Unable to write to file") + ": " + path.string());
}

// Takes UTF-8 without a line end. The stream is tested after each line, so a failed write surfaces
// here unless the data is still buffered; close catches that rest.
void ExportFile::writeLine(const std::string& utf8, bool doubleEscapeBackslash) {
    out_ << toWindows1252(utf8, doubleEscapeBackslash) << "\r\n";
    if (!out_) throw IOError(_I("Unable to write to file") + ": " + path_.string());
}

void ExportFile::close() {
    if (!out_.is_open()) return;
    // Flushing first brings out write errors of buffered data. The outcome is kept before closing,
    // and closing is tested as well. A further call finds the file closed and returns without an
    // error.
    out_.flush();
    const bool ok = static_cast<bool>(out_);
    out_.close();
    if (!ok || out_.fail()) throw IOError(_I("Unable to write to file") + ": " + path_.string());
}

std::unique_ptr<ExportFile> openExportFile(const std::filesystem::path& path) {
    return std::make_unique<ExportFile>(path);
}

std::vector<std::shared_ptr<DBObject>> exportRecordsOf(const model::Collection& collection, ExportKind kind) {
    std::vector<std::shared_ptr<DBObject>> records;
    switch (kind) {
    case ExportKind::Collection:
        for (std::int64_t i = 0; i < collection.getSize(); ++i) {
            // A position that yields no object is passed over, so the result can be shorter than
            // the collection.
            if (auto r = collection.getObjectByNumber(i)) records.push_back(std::move(r));
        }
        break;
    case ExportKind::Selection:
        for (std::int64_t id : collection.getSelection()) {
            try {
                records.push_back(collection.getObjectById(id));
            } catch (const VexaError& e) {
                // One unreadable record is logged and left out, so the others of the selection are
                // still exported and the returned count is lower.
                debug("EXPORT: selected record cannot be read", id, e.what());
            }
        }
        break;
    case ExportKind::Current:
        // Without a current record the list stays empty, and the writers then put out their single
        // empty row.
        if (auto r = collection.getCurrentObject()) records.push_back(std::move(r));
        break;
    }
    return records;
}

std::int64_t exportRecords(ExportFile& file, const model::Collection& collection, const std::vector<std::string>& paths,
                           ExportKind kind, bool rtf, const ExtraData& extra) {
    // All records are gathered before the first line is written. The extra data reaches only the
    // Rich Text form.
    const auto records = exportRecordsOf(collection, kind);
    return rtf ? writeRtf(file, records, paths, extra) : writeCsv(file, records, paths);
}

// This and the five functions after it only fix the kind and the format; the work is done in
// exportRecords.
std::int64_t exportCsvCollection(ExportFile& f, const model::Collection& c, const std::vector<std::string>& p) {
    return exportRecords(f, c, p, ExportKind::Collection, false);
}
std::int64_t exportCsvSelection(ExportFile& f, const model::Collection& c, const std::vector<std::string>& p) {
    return exportRecords(f, c, p, ExportKind::Selection, false);
}
std::int64_t exportCsvCurrent(ExportFile& f, const model::Collection& c, const std::vector<std::string>& p) {
    return exportRecords(f, c, p, ExportKind::Current, false);
}
std::int64_t exportRtfCollection(ExportFile& f, const model::Collection& c, const std::vector<std::string>& p,
                                 const ExtraData& e) {
    return exportRecords(f, c, p, ExportKind::Collection, true, e);
}
std::int64_t exportRtfSelection(ExportFile& f, const model::Collection& c, const std::vector<std::string>& p,
                                const ExtraData& e) {
    return exportRecords(f, c, p, ExportKind::Selection, true, e);
}
std::int64_t exportRtfCurrent(ExportFile& f, const model::Collection& c, const std::vector<std::string>& p,
                              const ExtraData& e) {
    return exportRecords(f, c, p, ExportKind::Current, true, e);
}

// ---- reading a data file back ---------------------------------------------------

namespace {

// Walks the bytes once from front to back with pos_ as the cursor, and throws at the first
// departure from the expected layout. The bytes stay in Windows-1252, since the whole structure is
// ASCII, and are decoded only inside readValue.
class RtfReader {
public:
    explicit RtfReader(std::string bytes) : s_(std::move(bytes)) {}

    MergeData read() {
        expect("{\\rtf1\\ansi\r\n");
        expect("\\pard ");
        MergeData data;
        data.headings = readValues();
        while (true) {
            // The line end belongs to the line before, the headings or a record, which is why it
            // is expected ahead of \par.
            expect("\r\n\\par");
            if (at("}")) break;
            auto values = readValues();
            // Values are matched to headings by position, so a row of another length cannot be
            // assigned and ends the reading.
            if (values.size() != data.headings.size()) fail();
            std::map<std::string, std::string> record;
            for (std::size_t i = 0; i < values.size(); ++i) record[data.headings[i]] = std::move(values[i]);
            data.records.push_back(std::move(record));
        }
        return data;
    }

private:
    [[noreturn]] void fail() { throw IOError(_I("This is no merge data file")); }
    // pos_ moves only over bytes already checked, so it never passes the end of s_, where compare
    // would throw. At the end itself this is simply false.
    bool at(const char* text) const { return s_.compare(pos_, std::strlen(text), text) == 0; }
    void expect(const char* text) {
        if (!at(text)) fail();
        pos_ += std::strlen(text);
    }
    std::vector<std::string> readValues() {
        std::vector<std::string> values{readValue()};
        while (at("\\tab")) {
            pos_ += 4;
            values.push_back(readValue());
        }
        return values;
    }
    // Reads n hex digits, or returns -1 when the text ends early or another character turns up.
    // Callers use the sign to tell an escape from an ordinary backslash.
    static int hex(const std::string& s, std::size_t at, std::size_t n) {
        int v = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (at + i >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[at + i]))) return -1;
            v = v * 16 + std::stoi(std::string(1, s[at + i]), nullptr, 16);
        }
        return v;
    }
    std::string readValue() {
        expect("\"");
        std::string out;
        const auto& bytes = cp1252Bytes();
        // Holds the first half of a surrogate pair until the second half arrives; -1 means none is
        // waiting.
        long pendingHigh = -1;
        while (true) {
            if (pos_ >= s_.size()) fail();
            const char c = s_[pos_];
            if (c == '"') {
                // Two quotes in a row stand for one quote in the text; a single one ends the
                // value.
                if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '"') {
                    out += '"';
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                return out;
            }
            if (at("\r\n\\par ")) {
                out += '\n';
                // The seven bytes are the line end, \par and its blank.
                pos_ += 7;
                continue;
            }
            if (at("\\\\")) {
                pos_ += 2;
                // An escape of a character the file's set cannot hold.
                if (pos_ < s_.size() && s_[pos_] == 'u' && hex(s_, pos_ + 1, 4) >= 0) {
                    const long v = hex(s_, pos_ + 1, 4);
                    pos_ += 5;
                    if (v >= 0xD800 && v < 0xDC00) {
                        pendingHigh = v;
                        continue;
                    }
                    if (v >= 0xDC00 && v < 0xE000 && pendingHigh >= 0) {
                        // With d83d waiting and de00 read, this is 0x10000 + 0xF400 + 0x200, so
                        // U+1F600.
                        appendUtf8(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (v - 0xDC00));
                    } else {
                        appendUtf8(out, v);
                    }
                    pendingHigh = -1;
                    continue;
                }
                if (pos_ < s_.size() && s_[pos_] == 'x' && hex(s_, pos_ + 1, 2) >= 0) {
                    // The two digits are a code point, not a byte of the file's character set, so
                    // they bypass the table.
                    appendUtf8(out, hex(s_, pos_ + 1, 2));
                    pos_ += 3;
                    continue;
                }
                // No escape follows, so the two backslashes are one from the text, as rtfValue
                // doubled it.
                out += '\\';
                continue;
            }
            out += bytes[static_cast<unsigned char>(c)];
            ++pos_;
        }
    }

    std::string s_;
    std::size_t pos_ = 0;
};

}  // namespace

MergeData readRtfMergeData(const std::filesystem::path& path) {
    // Binary mode keeps the carriage returns, which the reader compares literally.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw IOError(_I("Unable to read file") + ": " + path.string());
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return RtfReader(std::move(bytes)).read();
}

}  // namespace vexa::exchange
