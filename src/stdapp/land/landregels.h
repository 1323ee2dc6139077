// The rules of the countries card: what a country looks like when it is
// stored, and when one may not be deleted. Plain functions of values; the
// card reads its fields and the database and applies the answers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "stdapp/refusal.h"

namespace stdapp::land {

// The columns of a country that its store rule changes.
struct LandNamen {
    std::string landnaam;
    std::string landnaam_officieel;
    std::string tel_landnummer;
    bool operator==(const LandNamen&) const = default;
};

// Prepares a country for storing: both names capitalised word by word, the
// empty one taking the other's value; a telephone prefix that starts with
// neither "+" nor "00" gets a "+" in front ("32" gives "+32", "0032"
// stays). Refuses a country without any name.
std::optional<Refusal> prepareLand(LandNamen& land);

// Why the country named `landnaam`, referred to by `connections` persons
// and organisations, may not be deleted: it is the company's own country
// (`companyCountry`, compared ignoring case), whatever its connections, or
// it still has connections. None when it may go.
std::optional<Refusal> checkLandDelete(std::string_view landnaam, std::string_view companyCountry,
                                       std::int64_t connections);

}  // namespace stdapp::land
