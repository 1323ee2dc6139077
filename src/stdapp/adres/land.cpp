/*
 * Turns a record's column values into a Land and decides whether that country is the company's
 * own. Both the telephone rule and the foreign-country line depend on that decision, which rests
 * on capitaliseWords.
 */
#include "stdapp/adres/land.h"

#include <cctype>

#include "vexa/core/text.h"

namespace stdapp::adres {

namespace {

std::string valueOf(const std::map<std::string, std::string>& values, const char* name) {
    // Uses find so that a missing column gives an empty string without an exception.
    auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
}

bool isAsciiLetter(unsigned char c) { return c < 0x80 && std::isalpha(c); }

}  // namespace

Land landFromValues(const std::map<std::string, std::string>& values) {
    Land land;
    land.landnaam = valueOf(values, "landnaam");
    land.landnaam_officieel = valueOf(values, "landnaam_officieel");
    land.tel_landnummer = valueOf(values, "tel_landnummer");
    land.postcodeformat = valueOf(values, "postcodeformat");
    land.adresaanhef_mannelijk = valueOf(values, "adresaanhef_mannelijk");
    land.adresaanhef_vrouwelijk = valueOf(values, "adresaanhef_vrouwelijk");
    land.adresaanhef_onbekend = valueOf(values, "adresaanhef_onbekend");
    land.adresaanhef_tav = valueOf(values, "adresaanhef_tav");
    land.positie_persoon = valueOf(values, "positie_persoon");
    return land;
}

std::string capitaliseWords(std::string_view text) {
    std::string out(text);
    bool atWordStart = true;
    for (char& ch : out) {
        auto c = static_cast<unsigned char>(ch);
        // A digit, space or punctuation mark starts a new word, so "guinea-bissau" gives
        // "Guinea-Bissau"; the two bytes of "ç" in "curaçao" do not, so the "a" after it stays
        // small.
        if (isAsciiLetter(c)) {
            ch = static_cast<char>(atWordStart ? std::toupper(c) : std::tolower(c));
            atWordStart = false;
        } else {
            // Bytes of letters outside ASCII belong to the word they are in.
            atWordStart = c < 0x80;
        }
    }
    return out;
}

bool isCompanyCountry(const Land& land, std::string_view companyCountry) {
    // Only the company's side is capitalised: "nederland" matches a landnaam "Nederland", but not
    // one stored as "NEDERLAND".
    return land.landnaam == capitaliseWords(companyCountry);
}

std::string foreignCountryLine(const std::optional<Land>& land, std::string_view companyCountry) {
    if (!land || isCompanyCountry(*land, companyCountry)) return {};
    // The leading line feed lets callers append the result directly to an address, with no test
    // for the empty case.
    return "\n" + land->landnaam_officieel;
}

}  // namespace stdapp::adres
