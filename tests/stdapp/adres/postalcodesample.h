// A small postal code database for tests: a few real Dutch postcodes with
// their streets, towns and telephone area codes, in the layout of
// postalcode.sqlite3.
//
//   1071XX  Museumstraat   Amsterdam      020
//   2513AA  Binnenhof      's-Gravenhage  070
//   3011AD  Coolsingel     Rotterdam      010
//   5611EM  Stadhuisplein  Eindhoven      040
//   1000AA  (no street: a post-office-box postcode)  Amsterdam  020
#pragma once

#include <filesystem>

namespace tessivo::test {

// Writes the sample database to `file` (replacing it).
void writeSamplePostalCodeDatabase(const std::filesystem::path& file);

}  // namespace tessivo::test
