// The address conventions of one country, as the application's `Land` table
// holds them, and the small text rules shared by telephone numbers, postcodes
// and labels: trimming, the company's own country and the foreign-country
// line under an address.
//
// The cards read a `Land` record and hand its values to these functions; the
// rules themselves never touch the database.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace stdapp::adres {

// One `Land` record: only the columns the address and telephone rules read.
struct Land {
    std::string landnaam;
    std::string landnaam_officieel;
    std::string tel_landnummer;  // "+31"
    std::string postcodeformat;  // "9999 AA"
    std::string adresaanhef_mannelijk;
    std::string adresaanhef_vrouwelijk;
    std::string adresaanhef_onbekend;
    std::string adresaanhef_tav;
    std::string positie_persoon;  // "Boven Instantienaam" or "Onder instantienaam"
};

// A `Land` from a record's column values (DBObject::getStringValues);
// missing columns stay empty.
Land landFromValues(const std::map<std::string, std::string>& values);

// Every word with its first letter in upper case and the rest in lower case
// ("nederland" and "NEDERLAND" give "Nederland"); letters outside ASCII are
// left as they are.
std::string capitaliseWords(std::string_view text);

// Whether `land` is the company's own country: its `landnaam` equals the
// company-data country with every word capitalised.
bool isCompanyCountry(const Land& land, std::string_view companyCountry);

// The line that a label or address adds for a foreign country: a line feed
// and the country's official name. Empty when no country is set or when it
// is the company's own.
std::string foreignCountryLine(const std::optional<Land>& land, std::string_view companyCountry);

}  // namespace stdapp::adres
