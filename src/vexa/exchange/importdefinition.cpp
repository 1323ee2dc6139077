/*
 * Writes import definitions as text and reads them back. The layout is a column count, the column
 * names in Windows-1252, an empty line, and one line per table that maps each field to its column
 * and conversion. quoteDefinitionText and MapReader are two halves of one notation: what the first
 * escapes the second must accept, down to the blanks between the parts. Parsing stops at the first
 * line that does not fit but keeps the tables before it. remapConnections then fits the saved
 * column indexes to the columns of the current source.
 */
#include "vexa/exchange/importdefinition.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "vexa/core/errors.h"
#include "vexa/core/text.h"
#include "vexa/core/textformat.h"
#include "vexa/exchange/importsource.h"
#include "vexa/exchange/textexport.h"
#include "vexa/languages/languages.h"

namespace vexa::exchange {

namespace {

constexpr std::string_view kLinePrefix = "self.connectedFields";

// The code points of UTF-8 text (invalid bytes as themselves).
std::vector<char32_t> codePoints(const std::string& text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of the sequence; 0 marks a byte that cannot start one.
        std::size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        // The length is tested before the slice is examined, so a sequence cut off at the end is
        // not read past it. Only the lead byte is taken as itself, and decoding resumes at the
        // byte after it.
        if (len == 0 || i + len > text.size() || !utf8Length(std::string_view(text).substr(i, len))) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // Strips the length bits from the lead byte, then each further byte adds six bits. For
        // "é", bytes C3 A9, the lead leaves 3, and 3 * 64 + 0x29 is 0xE9.
        char32_t cp = len == 1 ? lead : len == 2 ? lead & 0x1F : len == 3 ? lead & 0x0F : lead & 0x07;
        for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += len;
    }
    return out;
}

std::string hex(unsigned value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*x", digits, value);
    return buffer;
}

// A strict reader of one map line.
class MapReader {
public:
    // Only a view is kept, so the line must outlive the reader. A failed literal leaves the
    // position alone, but quoted and column may have moved it, so the caller gives up the line
    // after a failure.
    explicit MapReader(std::string_view text) : text_(text) {}

    bool literal(std::string_view s) {
        if (text_.substr(pos_, s.size()) != s) return false;
        pos_ += s.size();
        return true;
    }
    bool atEnd() const { return pos_ == text_.size(); }

    // u'...' or u"..."; false when the text is not of that form.
    bool quoted(std::string& out) {
        if (!literal("u")) return false;
        if (pos_ >= text_.size() || (text_[pos_] != '\'' && text_[pos_] != '"')) return false;
        const char quote = text_[pos_++];
        out.clear();
        char16_t pendingHigh = 0;
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == quote) return pendingHigh == 0;
            // The writer escapes everything outside printable ASCII, so a raw byte of that kind is
            // not of this form.
            if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) return false;
            if (c != '\\') {
                if (pendingHigh) return false;
                out.push_back(c);
                continue;
            }
            if (pos_ >= text_.size()) return false;
            const char e = text_[pos_++];
            char32_t cp = 0;
            switch (e) {
            case '\\': case '\'': case '"':
                if (pendingHigh) return false;
                out.push_back(e);
                continue;
            case 't': cp = '\t'; break;
            case 'n': cp = '\n'; break;
            case 'r': cp = '\r'; break;
            case 'x': if (!hexDigits(2, cp)) return false; break;
            case 'u': if (!hexDigits(4, cp)) return false; break;
            default: return false;
            }
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                if (pendingHigh) return false;
                pendingHigh = static_cast<char16_t>(cp);
                continue;
            }
            if (cp >= 0xDC00 && cp <= 0xDFFF) {
                if (!pendingHigh) return false;
                cp = 0x10000 + ((pendingHigh - 0xD800) << 10) + (cp - 0xDC00);
                pendingHigh = 0;
            } else if (pendingHigh) {
                return false;
            }
            appendUtf8(out, cp);
        }
        return false;
    }

    // A decimal column index, or '' for none.
    bool column(std::optional<std::size_t>& out) {
        if (literal("''")) {
            out.reset();
            return true;
        }
        std::size_t start = pos_, value = 0;
        // Nine digits at most keep the value below 1,000,000,000, so it cannot overflow. A tenth
        // digit is left unread, and the caller then fails on the ", " it expects.
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9' && pos_ - start < 9)
            value = value * 10 + static_cast<std::size_t>(text_[pos_++] - '0');
        if (pos_ == start) return false;
        out = value;
        return true;
    }

private:
    bool hexDigits(int n, char32_t& out) {
        out = 0;
        for (int i = 0; i < n; ++i) {
            if (pos_ >= text_.size()) return false;
            const char c = text_[pos_++];
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0) return false;
            out = out * 16 + static_cast<char32_t>(d);
        }
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

bool isTableName(std::string_view name) {
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

bool parseMapLine(std::string_view line, std::string& table, Connections& connections) {
    MapReader reader(line);
    if (!reader.literal(kLinePrefix)) return false;
    // The first " = " ends the table name; later ones can belong to formulas within the quotes.
    // The prefix holds none itself, so the length computed below cannot go negative.
    const std::size_t eq = line.find(" = ");
    if (eq == std::string_view::npos) return false;
    table = std::string(line.substr(kLinePrefix.size(), eq - kLinePrefix.size()));
    if (!isTableName(table)) return false;
    // A second reader starts after the equals sign. From "{u'naam': (2, u' ')}" it takes the field
    // naam, column 2 and the blank conversion.
    MapReader map(line.substr(eq + 3));
    if (!map.literal("{")) return false;
    connections.clear();
    // An empty map is accepted, although writeImportDefinition leaves such tables out.
    if (map.literal("}")) return map.atEnd();
    while (true) {
        std::string field;
        Connection connection;
        if (!map.quoted(field) || !map.literal(": (") || !map.column(connection.column) || !map.literal(", ") ||
            !map.quoted(connection.conversion) || !map.literal(")"))
            return false;
        // A field given twice makes the line invalid, rather than letting one of the two win.
        if (!connections.emplace(field, connection).second) return false;
        if (map.literal("}")) return map.atEnd();
        if (!map.literal(", ")) return false;
    }
}

}  // namespace

std::string quoteDefinitionText(const std::string& utf8) {
    const bool hasSingle = utf8.find('\'') != std::string::npos;
    const bool hasDouble = utf8.find('"') != std::string::npos;
    // Double quotes are used only when they save escaping: 't becomes u"'t", while a text with
    // both kinds goes in single quotes with its single ones escaped.
    const char quote = hasSingle && !hasDouble ? '"' : '\'';
    std::string out = "u";
    out.push_back(quote);
    for (char32_t cp : codePoints(utf8)) {
        if (cp == '\\' || cp == static_cast<char32_t>(quote)) {
            out.push_back('\\');
            out.push_back(static_cast<char>(cp));
        } else if (cp == '\t') {
            out += "\\t";
        } else if (cp == '\n') {
            out += "\\n";
        } else if (cp == '\r') {
            out += "\\r";
        } else if (cp < 32 || (cp >= 127 && cp <= 255)) {
            out += "\\x" + hex(cp, 2);
        } else if (cp > 0xFFFF) {
            // Beyond 0xFFFF four hex digits do not suffice, so the code point is split into a
            // surrogate pair. For 0x1F600, v is 0xF600; its upper bits give d83d and its lower ten
            // give de00.
            const char32_t v = cp - 0x10000;
            out += "\\u" + hex(0xD800 + (v >> 10), 4) + "\\u" + hex(0xDC00 + (v & 0x3FF), 4);
        } else if (cp > 255) {
            out += "\\u" + hex(cp, 4);
        } else {
            out.push_back(static_cast<char>(cp));
        }
    }
    out.push_back(quote);
    return out;
}

std::string writeImportDefinition(const ImportDefinition& definition) {
    std::string out = std::to_string(definition.columnNames.size()) + "\n";
    for (const std::string& name : definition.columnNames) out += toWindows1252(name) + "\n";
    out += "\n";
    for (const auto& [table, connections] : definition.tables) {
        if (connections.empty()) continue;
        out += std::string(kLinePrefix) + table + " = {";
        bool first = true;
        for (const auto& [field, connection] : connections) {
            if (!first) out += ", ";
            first = false;
            out += quoteDefinitionText(field) + ": (" +
                   (connection.column ? std::to_string(*connection.column) : std::string("''")) + ", " +
                   quoteDefinitionText(connection.conversion) + ")";
        }
        out += "}\n";
    }
    return out;
}

void saveImportDefinition(const std::filesystem::path& path, const ImportDefinition& definition) {
    // Formed before the file is opened, because opening it discards the former content.
    const std::string bytes = writeImportDefinition(definition);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the test after it also catches a write that fails
    // only then, as well as a failed open.
    out.close();
    if (!out) throw IOError(format(_I("Unable to write to file %s"), path.string()));
}

DefinitionReading parseImportDefinition(std::string_view bytes) {
    DefinitionReading reading;
    std::vector<std::string_view> lines;
    // A line feed at the very end adds no empty line, and a last line without one still counts.
    // Only the line feed separates, so a carriage return stays part of its line and makes a count
    // or connections line invalid.
    for (std::size_t pos = 0; pos < bytes.size();) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        lines.push_back(bytes.substr(pos, end - pos));
        pos = end + 1;
    }
    auto stop = [&](const std::string& why) {
        reading.error = why;
        return reading;
    };
    // At most six digits, so the conversion to a number below cannot throw and the count stays
    // under a million.
    if (lines.empty() || lines[0].empty() || lines[0].size() > 6 ||
        !std::all_of(lines[0].begin(), lines[0].end(), [](char c) { return c >= '0' && c <= '9'; }))
        return stop("the first line is no column count");
    const std::size_t count = std::stoul(std::string(lines[0]));
    // The count line, the names and the empty line: a count of 3 needs at least 5 lines.
    if (lines.size() < count + 2) return stop("the file ends within the column names");
    for (std::size_t i = 1; i <= count; ++i) reading.definition.columnNames.push_back(decodeWindows1252(lines[i]));
    if (!lines[count + 1].empty()) return stop("no empty line after the column names");
    for (std::size_t i = count + 2; i < lines.size(); ++i) {
        // One extra empty line is allowed at the very end, and nowhere else among the tables.
        if (lines[i].empty() && i + 1 == lines.size()) break;
        std::string table;
        Connections connections;
        if (!parseMapLine(lines[i], table, connections))
            return stop("line " + std::to_string(i + 1) + " is not a connections line");
        if (reading.definition.tables.count(table)) return stop("table " + table + " is given twice");
        reading.definition.tables[table] = std::move(connections);
    }
    // Set only here, so a reading that stopped early can be told from a whole one even though it
    // holds tables.
    reading.complete = true;
    return reading;
}

DefinitionReading readImportDefinition(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        DefinitionReading failed;
        failed.error = "the file cannot be opened";
        return failed;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // The parser works on views into this temporary string, which lives until the call returns;
    // the result holds strings of its own.
    return parseImportDefinition(bytes.str());
}

Connections remapConnections(const Connections& saved, const std::vector<std::string>& savedNames,
                             const std::vector<std::string>& currentNames, bool identicalNames) {
    Connections out;
    for (const auto& [field, connection] : saved) {
        Connection moved = connection;
        if (connection.column && identicalNames) {
            const std::size_t index = *connection.column;
            // The same place is tried first, so that with two columns both named Tel a connection
            // to the second stays there; a search by name would move it to the first.
            const bool sameHere = index < savedNames.size() && index < currentNames.size() &&
                                  savedNames[index] == currentNames[index];
            if (!sameHere) {
                if (index >= savedNames.size()) continue;
                auto found = std::find(currentNames.begin(), currentNames.end(), savedNames[index]);
                if (found == currentNames.end()) continue;
                // With saved names Naam, Plaats and current names Id, Naam, Plaats, a connection
                // to column 1 moves to column 2.
                moved.column = static_cast<std::size_t>(found - currentNames.begin());
            }
        }
        // Without identicalNames the saved index is kept as it is, so one past the current columns
        // drops the field. A field without a column passes through unchanged.
        if (moved.column && *moved.column >= currentNames.size()) continue;
        out[field] = moved;
    }
    return out;
}

}  // namespace vexa::exchange
