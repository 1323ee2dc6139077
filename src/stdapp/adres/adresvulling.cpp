/*
 * Works out what a card should change in its fields from the postcode lookups, without touching
 * the card. Postcodes are normalised by formatPostalCode before each lookup. In the answers an
 * absent value means leave the field alone, while an empty string means clear it.
 */
#include "stdapp/adres/adresvulling.h"

#include "stdapp/adres/adresregels.h"
#include "vexa/core/text.h"

namespace stdapp::adres {

namespace {

// Accepts upper case only, which suffices because formatPostalCode has already raised a code of
// letters and digits.
bool isDutchShape(const std::string& code) {
    if (code.size() != 6) return false;
    for (std::size_t i = 0; i < 4; ++i)
        if (code[i] < '0' || code[i] > '9') return false;
    for (std::size_t i = 4; i < 6; ++i)
        if (code[i] < 'A' || code[i] > 'Z') return false;
    return true;
}

std::optional<std::string> areaCode(const PostalCodeDatabase& db, const std::string& postcode) {
    if (!db.exists() || vexa::trim(postcode).empty()) return std::nullopt;
    auto code = db.getAreaNumber(formatPostalCode(std::optional<std::string>(postcode)));
    if (!code || vexa::trim(*code).empty()) return std::nullopt;
    return vexa::trim(*code);
}

}  // namespace

PostcodeVulling fillAdresWithPostcode(const PostalCodeDatabase& db, const std::string& postcode,
                                      const std::string& huidigeStraat, const std::string& huidigeWoonplaats) {
    PostcodeVulling out;
    if (!db.exists() || postcode.empty()) return out;
    std::string code = formatPostalCode(std::optional<std::string>(postcode));
    auto town = db.getCity(code);
    auto street = db.getStreet(code);
    std::string straat = huidigeStraat;
    if (town && *town != huidigeWoonplaats) {
        out.woonplaats = *town;
        // The old street belonged to another town, so it is cleared even when no new one is found:
        // "Damrak" in Amsterdam with only Utrecht found gives Utrecht and "".
        straat = street.value_or("");
        out.straat = straat;
    }
    // With an unchanged or unknown town, a street the user typed is kept.
    if (street && straat.empty()) out.straat = *street;
    out.focusHuisnummer = town.has_value() && street.has_value();
    out.postcode = isDutchShape(code) ? code.substr(0, 4) + " " + code.substr(4) : code;
    return out;
}

std::optional<std::string> onEnterTelefoon(const PostalCodeDatabase& db, const std::string& telefoon,
                                           const std::string& postcode) {
    // Not trimmed: a field holding just a space counts as filled and gets no prefill.
    if (!telefoon.empty()) return std::nullopt;
    auto code = areaCode(db, postcode);
    if (!code) return std::nullopt;
    return *code + " ";
}

std::optional<std::string> onLeaveTelefoon(const PostalCodeDatabase& db, const std::string& telefoon,
                                           const std::string& postcode) {
    if (vexa::trim(telefoon).empty()) return std::nullopt;
    auto code = areaCode(db, postcode);
    // Undoes an unused prefill: "020 " trims to the area code and is cleared, while "020 1" stays.
    if (!code || vexa::trim(telefoon) != *code) return std::nullopt;
    return std::string();
}

}  // namespace stdapp::adres
