/*
 * Normalises a country's names and telephone prefix before storing, and decides whether a country
 * may be deleted. Both functions answer with a Refusal to show or with nothing, which means go
 * ahead. prepareLand works in place on the caller's struct, so its changes are what gets stored.
 */
#include "stdapp/land/landregels.h"

#include "stdapp/adres/land.h"
#include "vexa/core/text.h"

namespace stdapp::land {

std::optional<Refusal> prepareLand(LandNamen& land) {
    land.landnaam = adres::capitaliseWords(vexa::trim(land.landnaam));
    land.landnaam_officieel = adres::capitaliseWords(vexa::trim(land.landnaam_officieel));
    // At most one of these two lines copies a name, so landnaam is empty below only when both
    // names were.
    if (land.landnaam.empty()) land.landnaam = land.landnaam_officieel;
    if (land.landnaam_officieel.empty()) land.landnaam_officieel = land.landnaam;
    if (land.landnaam.empty())
        return Refusal{"Please enter country name and/or offical country name", "Invalid name"};
    land.tel_landnummer = vexa::trim(land.tel_landnummer);
    // Without the test for empty, a country without a prefix would get a lone "+".
    if (!land.tel_landnummer.empty() && !land.tel_landnummer.starts_with("+") &&
        !land.tel_landnummer.starts_with("00"))
        land.tel_landnummer.insert(0, "+");
    return std::nullopt;
}

std::optional<Refusal> checkLandDelete(std::string_view landnaam, std::string_view companyCountry,
                                       std::int64_t connections) {
    // Capitalising both folds the case of their letters.
    const std::string name = adres::capitaliseWords(vexa::trim(landnaam));
    // Two blank names would compare equal, so a country without a name skips this test.
    if (!name.empty() && name == adres::capitaliseWords(vexa::trim(companyCountry)))
        return Refusal{"You can't delete your country, filled in the company data.", "Error"};
    if (connections > 0) return Refusal{"You still have connections with this country, remove them first", "Error"};
    return std::nullopt;
}

}  // namespace stdapp::land
