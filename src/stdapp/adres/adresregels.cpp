/*
 * Pure text rules for telephone numbers, postcodes and address lines. Most first strip blanks to
 * get a bare form, compare or cut that, and put the separators back. Input that does not fit a
 * rule is passed on in a simpler form rather than refused, so callers need no error path.
 */
#include "stdapp/adres/adresregels.h"

#include <algorithm>
#include <cctype>

#include "vexa/core/text.h"

namespace stdapp::adres {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiAlnum(char c) {
    auto u = static_cast<unsigned char>(c);
    // The range test comes first so that bytes of UTF-8 letters are not taken for letters or
    // digits under any locale.
    return u < 0x80 && std::isalnum(u);
}

std::string withoutSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

}  // namespace

std::string formatPhoneNumber(std::string_view number, const std::optional<Land>& country,
                              std::string_view companyCountry) {
    // This way out returns the number as typed, surrounding spaces included.
    if (!country || isCompanyCountry(*country, companyCountry) || country->tel_landnummer.empty())
        return std::string(number);
    std::string n = vexa::trim(number);
    if (n.empty()) return {};
    const std::string& prefix = country->tel_landnummer;
    // Has to precede the removal of the zero: "0031 20" would otherwise lose one "0" and get a
    // second prefix.
    if (n.starts_with(prefix) || n.starts_with("+") || n.starts_with("00")) return n;
    if (n[0] == '0')
        n.erase(0, 1);
    else if (!isDigit(n[0]) && n.size() > 1 && n[1] == '0')
        n.erase(1, 1);
    return prefix + " " + n;
}

std::pair<bool, std::string> formatPostalCode(std::string_view postcode, const Land& country) {
    if (postcode.empty()) return {true, {}};
    if (country.postcodeformat.empty()) return {true, vexa::asciiUpper(std::string(postcode))};
    std::string bare = withoutSpaces(postcode);
    std::string shape = withoutSpaces(country.postcodeformat);
    bool matches = bare.size() == shape.size();
    // Only digit against non-digit is compared; the equal length checked above keeps shape[i] in
    // range.
    for (std::size_t i = 0; matches && i < bare.size(); ++i)
        matches = isDigit(bare[i]) == isDigit(shape[i]);
    if (!matches) return {true, vexa::asciiUpper(bare)};
    // Positions are counted in the format: each inserted space moves the
    // rest of the postcode along just as it lies in the format.
    for (std::size_t i = 0; i < country.postcodeformat.size(); ++i)
        if (country.postcodeformat[i] == ' ') bare = insertASpace(bare, i);
    return {true, vexa::asciiUpper(bare)};
}

std::string formatPostalCode(const std::optional<std::string>& postcode) {
    if (!postcode) return {};
    std::string bare = withoutSpaces(*postcode);
    for (char c : bare)
        if (!isAsciiAlnum(c)) return *postcode;
    return vexa::asciiUpper(bare);
}

std::string insertASpace(std::string_view text, std::size_t position) {
    std::string out(text);
    // Clamped because insert throws when the position lies beyond the end.
    out.insert(std::min(position, out.size()), 1, ' ');
    return out;
}

std::string generateKixcode(std::string_view huisnummer, std::string_view postcode) {
    if (huisnummer.empty() || postcode.empty()) return {};
    std::string number = withoutSpaces(huisnummer);
    std::string code = withoutSpaces(postcode);
    std::size_t i = 0;
    while (i < number.size() && isDigit(number[i])) ++i;
    std::string addition;
    for (std::size_t j = i; j < number.size(); ++j)
        if (isAsciiAlnum(number[j])) addition += number[j];
    code += number.substr(0, i);
    // Punctuation alone adds nothing, so "12-" gives no "X". A house number without leading
    // digits, "a12", gives the postcode followed by "Xa12".
    if (!addition.empty()) code += "X" + addition;
    return code;
}

StraatEnHuisnummer splitAdres(std::string_view adres) {
    std::string text = vexa::trim(adres);
    std::size_t wordEnd = text.find_first_of(" \t");
    if (wordEnd == std::string::npos) return {text, {}};
    // The search starts after the first word, so "Plein 1945 3" splits into "Plein" and "1945 3",
    // and "Hoofdstraat12" stays all street.
    for (std::size_t i = wordEnd; i < text.size(); ++i) {
        if (isDigit(text[i])) return {vexa::trim(std::string_view(text).substr(0, i)), vexa::trim(std::string_view(text).substr(i))};
    }
    return {text, {}};
}

}  // namespace stdapp::adres
