// The texts of address labels, one function per kind of label the cards
// print. Each takes the records' values by column name (as
// DBObject::getStringValues gives them) and the `Land` records involved, and
// answers the label's text, lines separated by line feeds. A label for a
// foreign relation ends with the country's official name on its own line
// (foreignCountryLine); `companyCountry` is the company-data country.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "stdapp/adres/land.h"

namespace vexa::persistence {
class Database;
}

namespace stdapp::etiket {

using Values = std::map<std::string, std::string>;
using adres::Land;

// The address salutation of `land` for a gender: adresaanhef_mannelijk for
// "Man", adresaanhef_vrouwelijk for "Vrouw", adresaanhef_onbekend otherwise;
// empty without a country.
std::string adresAanhef(const std::optional<Land>& land, std::string_view geslacht);

// A person (printDymoLabelPersoon): salutation, title and
// naam_volledig_formeel on the first line, then the adresblok, then the
// foreign line of the person's country (`land`, from id_land).
std::string labelPersoon(const Values& persoon, const std::optional<Land>& land, std::string_view companyCountry);

// A person's delivery address (printDymoLabelSSAflever): the person's first
// line; when the person has an adresblok, the delivery street and house
// number and the delivery postcode and town, with blanks of fixed width for
// empty parts; then the foreign line of the delivery country
// (`afleverLand`, from ss_aflever_id_land). `land` is the person's own
// country, which gives the salutation.
std::string labelPersoonAflever(const Values& persoon, const std::optional<Land>& land,
                                const std::optional<Land>& afleverLand, std::string_view companyCountry);

// Which of an organisation's two addresses.
enum class InstantieAdres { Post, Bezoek };

// An organisation (printDymoLabelPost, printDymoLabelBezoek): naam_officieel,
// then post_adresblok or bezoek_adresblok, then the foreign line of
// id_post_land or id_bezoek_land (`land`).
std::string labelInstantie(const Values& instantie, InstantieAdres adres, const std::optional<Land>& land,
                           std::string_view companyCountry);

// A position (printLabel, and printDymoLabelContact for the current position
// of a person's or organisation's positions list): the person for the
// attention of, under or above the organisation's name as the person's
// country says (positie_persoon "Onder instantienaam" puts the organisation
// first), then the organisation's post_adresblok and the foreign line of the
// organisation's mail country (`postLand`). `persoonLand` is the person's
// country, which gives the salutations.
std::string labelFunctie(const Values& persoon, const Values& instantie, const std::optional<Land>& persoonLand,
                         const std::optional<Land>& postLand, std::string_view companyCountry);

// Whether a position's label may be printed: not while the positions
// collection is being edited ("You cannot print while in editmode, save
// connection first" is shown).
bool mayPrintFunctieLabel(bool editing);

// A correspondence record (printDymoLabelCorrespondentie): its adresblok;
// none, after the message "There's no adress data at this document...",
// when that is empty.
std::optional<std::string> labelCorrespondentie(const Values& correspondentie);

// ---- from the database --------------------------------------------------
// The same texts for stored records: `values` are a record's text values, the
// countries they name are read from `Land` (a country that cannot be read
// counts as none).

// The `Land` record of the id in text form; none for an empty or unreadable id.
std::optional<Land> landById(vexa::persistence::Database& database, const std::string& id);

// printDymoLabelPersoon and printDymoLabelSSAflever of a `Persoon` record.
std::string persoonLabelText(vexa::persistence::Database& database, const Values& persoon,
                             std::string_view companyCountry);
std::string persoonAfleverLabelText(vexa::persistence::Database& database, const Values& persoon,
                                    std::string_view companyCountry);

// printDymoLabelPost and printDymoLabelBezoek of an `Instantie` record.
std::string instantieLabelText(vexa::persistence::Database& database, const Values& instantie, InstantieAdres adres,
                               std::string_view companyCountry);

}  // namespace stdapp::etiket
