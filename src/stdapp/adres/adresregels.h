// The Dutch address and telephone rules that the cards apply on store:
// international telephone numbers, postcodes shaped after their country's
// format, the KIX code (the text of the Dutch postal barcode) and the split
// of one address line into street and house number.
//
// Plain functions of values: the cards read the fields and the `Land`
// record, call these, and write the answers back.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "stdapp/adres/land.h"

namespace stdapp::adres {

// The number in international form for a relation in `country`: unchanged
// for the company's own country (`companyCountry`, the company-data country)
// or a country without `tel_landnummer`; empty for an empty number; trimmed
// and unchanged when it already starts with the prefix, "+" or "00";
// otherwise the prefix, a space and the number without its leading "0"
// (a leading "(0" loses the "0"). A Belgian 02 123 45 67 gives +32 2 123 45 67.
std::string formatPhoneNumber(std::string_view number, const std::optional<Land>& country,
                              std::string_view companyCountry);

// The postcode shaped after the country's `postcodeformat` (digits, letters
// and spaces, as "9999 AA"). Answers (accepted, postcode); accepted is always
// true. Empty stays empty; without a format the postcode in upper case; when
// the postcode without spaces does not match the format without spaces in
// length and in where the digits are, the postcode without spaces in upper
// case; otherwise the spaces of the format inserted and upper case:
// 1234ab with 9999 AA gives 1234 AB.
std::pair<bool, std::string> formatPostalCode(std::string_view postcode, const Land& country);

// The postcode as the lookups use it: without spaces and in upper case when
// it consists of letters and digits only, otherwise unchanged; none gives "".
std::string formatPostalCode(const std::optional<std::string>& postcode);

// `text` with one space inserted before the character at `position` (at the
// end when the position lies beyond it).
std::string insertASpace(std::string_view text, std::size_t position);

// The KIX code: the postcode, the house number's leading digits and, when
// the house number goes on, "X" and the letters and digits that follow, as
// typed; spaces are removed from both. Empty when either is empty.
// 1234 AB with 12 a gives 1234AB12Xa; with 12-14 it gives 1234AB12X14.
std::string generateKixcode(std::string_view huisnummer, std::string_view postcode);

// One address line split into street and house number. The house number
// starts at the first digit beyond the first word, so "1e Hogeweg 12" keeps
// "1e Hogeweg" as its street; without such a digit all is street and the
// number is empty. Both parts are trimmed.
struct StraatEnHuisnummer {
    std::string straat;
    std::string huisnummer;
    bool operator==(const StraatEnHuisnummer&) const = default;
};
StraatEnHuisnummer splitAdres(std::string_view adres);

}  // namespace stdapp::adres
