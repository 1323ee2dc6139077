#include "vexa/exchange/importsource.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>

#include "vexa/core/errors.h"
#include "vexa/core/text.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"

namespace vexa::exchange {

namespace {

// The code points of the bytes 0x80 to 0x9F; 0 where Windows-1252 has none.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// UTF-8 bytes with every invalid sequence dropped.
std::string dropInvalidUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // The top bits of the first byte give the length: 0xC3 >> 5 is 6, so two bytes. A stray
        // continuation byte such as 0xA9 fits no case and gets 0.
        std::size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > bytes.size() || !utf8Length(bytes.substr(i, len))) {
            // Only one byte is skipped, so that a good character right after a broken one
            // survives: 0xC3 0x41 loses the 0xC3 and keeps the A.
            ++i;
            continue;
        }
        out.append(bytes.substr(i, len));
        i += len;
    }
    return out;
}

}  // namespace

std::vector<std::string> ImportSource::columnNames() const {
    return rows.empty() ? std::vector<std::string>{} : rows.front();
}

std::string decodeWindows1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out.push_back(c);
        } else if (b < 0xA0) {
            if (char32_t cp = kHighControls[b - 0x80]) appendUtf8(out, cp);
        } else {
            // From 0xA0 on, byte and code point are the same number, so 0xE9 becomes U+00E9
            // without a table.
            appendUtf8(out, b);
        }
    }
    return out;
}

std::vector<std::string> splitImportLine(std::string_view line, char separator) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (char c : line) {
        // The quote still goes into the field here; the pass after the loop strips it. So "a;b";c
        // gives a;b and c.
        if (c == '"') quoted = !quoted;
        if (c == separator && !quoted) {
            fields.push_back(std::move(field));
            field.clear();
        } else {
            field.push_back(c);
        }
    }
    // The last field has no separator behind it. An empty line thus gives one empty field, never
    // none.
    fields.push_back(std::move(field));
    for (std::string& f : fields) {
        const auto first = f.find_first_not_of('"');
        if (first == std::string::npos) {
            f.clear();
            continue;
        }
        f = f.substr(first, f.find_last_not_of('"') - first + 1);
    }
    return fields;
}

ImportSource parseImportSource(std::string_view bytes, const ImportOptions& options) {
    ImportSource source;
    if ((bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'))))
        throw IOError(format(_I("The file %s is in UTF-16, which cannot be imported. Save it as UTF-8 or Windows-1252 text and try again."),
                             options.file.filename().string()));
    bool utf8 = false;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
        utf8 = true;
    } else {
        // Text in Windows-1252 with letters beyond ASCII is practically never
        // valid UTF-8; a file that is, was written as UTF-8.
        utf8 = utf8Length(bytes).has_value();
    }
    source.encoding = utf8 ? "UTF-8" : "Windows-1252";
    if (bytes.empty()) {
        source.empty = true;
        return source;
    }
    std::size_t expected = 0;
    std::size_t lineNumber = 0;
    std::size_t pos = 0;
    // A line feed at the very end opens no further line, but a blank line in between counts as a
    // line with one field.
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        std::string_view raw = bytes.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? bytes.size() : end + 1;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        ++lineNumber;
        const std::string line = utf8 ? dropInvalidUtf8(raw) : decodeWindows1252(raw);
        std::vector<std::string> fields = splitImportLine(line, options.separator);
        if (lineNumber == 1) expected = fields.size();
        if (fields.size() != expected) {
            ++source.wrongFieldCount;
            const bool few = fields.size() < expected;
            source.errors.push_back(format(few ? _I("Line number %d too few fields\n %s")
                                               : _I("Line number %d has too many fields\n %s"),
                                           static_cast<std::int64_t>(lineNumber), line));
            if (options.correct) continue;
            // With three columns expected, a lone x becomes x and two empty texts; a fourth field
            // would be cut off.
            fields.resize(expected);
        }
        source.rows.push_back(std::move(fields));
        // Stays in step with rows, since dropped lines make the row index and the line number
        // drift apart.
        source.lineNumbers.push_back(lineNumber);
    }
    source.linesRead = lineNumber;
    return source;
}

ImportSource readImportSource(const ImportOptions& options) {
    std::ifstream in(options.file, std::ios::binary);
    if (!in) throw IOError(format(_I("Unable to open %s"), options.file.string()));
    // An empty file sets the fail bit of this stream, not of the input, so it reaches the parser
    // as zero bytes.
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) throw IOError(format(_I("Unable to open %s"), options.file.string()));
    return parseImportSource(bytes.str(), options);
}

}  // namespace vexa::exchange
