/*
 * Computes the value of one card field for one source row. connectedValue picks the cell, then
 * passes it to applyConversion when the connection names a built-in conversion, or to a compiled
 * Formula when its text mentions importwaarde or veld; other text is itself the value. The street
 * and name conversions split the whole text through splitStreet or splitName and keep one part.
 * Compiled formulas carry over between rows in the cache that the caller passes in.
 */
#include "vexa/exchange/importconnections.h"

#include <algorithm>
#include <array>

#include "vexa/core/text.h"

namespace vexa::exchange {

namespace {

// These texts are also what a saved import definition stores as a connection's conversion. If one
// is reworded, definitions with the old text no longer match a name, and connectedValue returns
// that old text as a constant.
constexpr const char* kPostcode = "postcode uit postcode + woonplaats";
constexpr const char* kTown = "woonplaats uit postcode + woonplaats";
constexpr const char* kStreet = "straat uit straat + huisnummer";
constexpr const char* kNumber = "huisnummer uit straat + huisnummer";
constexpr const char* kInitials = "voorletters uit titels voorletters tussenvoegsel naam";
constexpr const char* kPrefix = "tussenvoegsel uit titels voorletters tussenvoegsel naam";
constexpr const char* kSurname = "naam uit titels voorletters tussenvoegsel naam";

// Compared exactly, so "Van" with a capital is not a prefix word.
constexpr std::array<const char*, 7> kPrefixWords = {"van", "von", "de", "der", "den", "het", "'t"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The byte offset of character `n` of UTF-8 `text` (its size when shorter).
std::size_t offsetOfCharacter(const std::string& text, std::size_t n) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes (10xxxxxx) are not counted: in "é1", character 1 is at byte 2.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (count == n) return i;
        ++count;
    }
    return text.size();
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (true) {
        pos = text.find_first_not_of(kBlanks, pos);
        if (pos == std::string::npos) break;
        std::size_t end = text.find_first_of(kBlanks, pos);
        out.push_back(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        if (end == std::string::npos) break;
        pos = end;
    }
    return out;
}

std::string join(const std::vector<std::string>& parts, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) out += (out.empty() ? "" : " ") + parts[i];
    return out;
}

}  // namespace

const std::vector<std::string>& conversionNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n{kPostcode, kTown, kStreet, kNumber, kInitials, kPrefix, kSurname};
        std::sort(n.begin(), n.end());
        n.insert(n.begin(), kNoConversion);
        return n;
    }();
    return names;
}

bool isNamedConversion(const std::string& text) {
    const auto& names = conversionNames();
    return std::find(names.begin(), names.end(), text) != names.end();
}

StreetParts splitStreet(const std::string& text) {
    const std::string stripped = trim(text);
    const std::size_t blank = stripped.find(' ');
    if (blank != std::string::npos) {
        // Starting at the first blank passes over digits in the first word. The first digit after
        // it ends the street, so "Plein 1944 12" gives "Plein" and "1944 12".
        for (std::size_t i = blank; i < stripped.size(); ++i)
            if (isDigit(stripped[i])) return {trim(stripped.substr(0, i)), trim(stripped.substr(i))};
    }
    return {stripped, ""};
}

NameParts splitName(const std::string& text) {
    const std::string stripped = trim(text);
    const std::size_t first = stripped.find('.');
    if (first == std::string::npos) return {};
    const std::size_t last = stripped.rfind('.');
    // One place before the first full stop, so "Ir J.P. Berg" gives the initials "J.P." without
    // "Ir".
    const std::size_t start = first == 0 ? 0 : first - 1;
    NameParts parts;
    parts.initials = stripped.substr(start, last + 1 - start);
    const std::vector<std::string> rest = words(stripped.substr(last + 1));
    std::size_t prefixEnd = 0;
    while (prefixEnd < rest.size() &&
           std::find(kPrefixWords.begin(), kPrefixWords.end(), rest[prefixEnd]) != kPrefixWords.end())
        ++prefixEnd;
    // For "J. van der" the count goes back from 2 to 1, giving "van" and "der". The check for an
    // empty list keeps the unsigned count from wrapping when nothing follows the last full stop.
    if (prefixEnd == rest.size() && !rest.empty()) --prefixEnd;  // the last word is the surname
    parts.prefix = join(rest, 0, prefixEnd);
    parts.surname = join(rest, prefixEnd, rest.size());
    return parts;
}

std::string applyConversion(const std::string& name, const std::string& text) {
    if (name == kPostcode) {
        const std::string stripped = trim(text);
        // Seven characters hold "1234 AB"; in "1234AB Utrecht" the seventh is the blank, which
        // trim removes.
        return trim(stripped.substr(0, offsetOfCharacter(stripped, 7)));
    }
    if (name == kTown) {
        const std::string stripped = trim(text);
        return trim(stripped.substr(offsetOfCharacter(stripped, 7)));
    }
    if (name == kStreet) return splitStreet(text).street;
    if (name == kNumber) return splitStreet(text).number;
    if (name == kInitials) return splitName(text).initials;
    if (name == kPrefix) return splitName(text).prefix;
    if (name == kSurname) return splitName(text).surname;
    return text;
}

Formula& FormulaCache::get(const std::string& code) {
    auto& slot = formulas_[code];
    // Held by pointer, so a returned reference stays valid while other formulas are added.
    if (!slot) slot = std::make_unique<Formula>(code);
    return *slot;
}

std::string connectedValue(const Connection& connection, const std::vector<std::string>& row, FormulaCache& formulas) {
    std::string text;
    if (connection.column && *connection.column < row.size()) text = row[*connection.column];
    const std::string& conversion = connection.conversion;
    if (isNamedConversion(conversion)) return applyConversion(conversion, text);
    // Tested before veld, because "veld = importwaarde" mentions both and must give an empty value
    // when it fails, not its own text.
    if (conversion.find("importwaarde") != std::string::npos)
        return formulas.get(conversion).run(text).value_or(std::string());
    if (conversion.find("veld") != std::string::npos)
        return formulas.get(conversion).run(text).value_or(conversion);
    return conversion;
}

}  // namespace vexa::exchange
