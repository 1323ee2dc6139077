// The rules of the persons card: what a person's record gets on store and
// what its delete must respect. The names, salutations and address lines
// are derived from the typed fields and the conventions of the person's
// country; the duplicate check and the sequence number read the `Persoon`
// table; the questions and refusals reach the user through the dialog seam.
//
// Everything works on the card's field values (ValuesMap, program values by
// column) and takes what lies outside the card as parameters: the company
// country, the settings, the source of sequence numbers. The card only
// reads its fields, calls storeRules and writes the values back.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stdapp/adres/land.h"
#include "vexa/persistence/recordtypes.h"

namespace vexa::persistence {
class Table;
class Database;
}  // namespace vexa::persistence

namespace stdapp::persoon {

using vexa::persistence::ValuesMap;
// Setting name -> its value as text ("True", "False", "Ja", "Nee", ...).
using Settings = std::map<std::string, std::string>;

// The conventions of the person's country that the person rules read, on
// top of those of the address rules.
struct PersoonLand {
    adres::Land land;
    std::string positie_huisnummer;  // "Voor straatnaam" or "Achter straatnaam"
    std::string positie_postcode;    // "Achter plaatsnaam" or "Voor plaatsnaam"
    std::string aanhef_formeel_mannelijk;
    std::string aanhef_formeel_vrouwelijk;
    std::string aanhef_formeel_onbekend;
    std::string aanhef_informeel_mannelijk;
    std::string aanhef_informeel_vrouwelijk;
    std::string afsluiting;
};
// From a `Land` record's text values (DBObject::getStringValues).
PersoonLand persoonLandFromValues(const std::map<std::string, std::string>& values);

// Whether a setting is on: "True", "Ja", "1" or "yes" in any case.
bool settingIsOn(const Settings& settings, const std::string& name);

// The text of a column's value: "" for no value, the number for a number.
std::string text(const ValuesMap& values, const std::string& column);

// The settings of the database (its Settings record) and the company data's
// country, as the relation cards' store rules read them; empty without a
// record.
Settings databaseSettings(vexa::persistence::Database& database);
std::string companyCountry(vexa::persistence::Database& database);

// The initials of a first name: for every blank-separated part its first
// character in upper case and a point ("Jan pieter" gives "J.P.").
std::string initialsFromFirstName(std::string_view voornaam);
// Leaving the first name: the initials to put in `voorletters`, only when
// that field is empty and the first name is not.
std::optional<std::string> onLeaveVoornaam(const ValuesMap& values);

// A word written entirely in lower case, capitalised ("jan" gives "Jan",
// "de vries" gives "De vries"); any other text as it is.
std::string capitaliseLowerCase(const std::string& word);

// The derived names of a person.
struct Namen {
    std::string voornaam;    // capitalised when typed in lower case
    std::string achternaam;  // likewise
    std::string informeel;
    std::string informeelMetAanhef;
    std::string formeel;
    std::string formeelMetAanhef;
    std::string zoeknaam;
};
// The names from voornaam, tussenvoegsel, achternaam, voorletters and
// geslacht; the initials in upper case unless `initialenAlsGetypt`. None
// when both the first and the last name are empty.
std::optional<Namen> deriveNames(const ValuesMap& values, const PersoonLand& land, bool initialenAlsGetypt);

// The letter salutations: brief_aanhef (formal) and brief_aanhef_inf.
struct Aanhef {
    std::string formeel;
    std::string informeel;
};
Aanhef deriveSalutations(const ValuesMap& values, const PersoonLand& land);

// The address lines: adres, postcode_woonplaats and adresblok.
struct Adresregels {
    std::string adres;
    std::string postcodeWoonplaats;
    std::string adresblok;
};
// From the columns straatnaam, straatnaam2, huisnummer, postcode and
// woonplaats, each with `prefix` before its name (an organisation's "post_"
// and "bezoek_" addresses), after the conventions of `land`.
Adresregels deriveAddressLines(const ValuesMap& values, const PersoonLand& land, const std::string& prefix = {});
// Writes the lines into the prefix's adres, postcode_woonplaats and adresblok.
void setAddressLines(ValuesMap& values, const Adresregels& regels, const std::string& prefix = {});
// The prefix's woonplaats in upper case and its postcode in the format of
// `land`; false when the postcode is refused.
bool formatTownAndPostcode(ValuesMap& values, const adres::Land& land, const std::string& prefix = {});

// The change stamp of a moment: "YYYY/MM/DD HH:MM:SS", local time.
std::string changeStamp(std::int64_t unixSeconds);
// datum_gewijzigd = `stamp`; datum_aangemaakt too when it is empty.
void setChangeDate(ValuesMap& values, const std::string& stamp);

// ---- duplicate check ----------------------------------------------------

// The columns the settings ask the duplicate check to compare, in the order
// person_fname, person_lname, person_iletters, person_pcode (postcode and
// huisnummer), person_email, person_sofi.
std::vector<std::string> duplicateColumns(const Settings& settings);

struct Duplicates {
    std::vector<std::int64_t> ids;  // sorted on naam_volledig_informeel descending
    std::string columnText;         // "voornaam  + achternaam " for first and last name
    std::vector<std::string> columns;  // the columns of the check
};
// The other persons whose values of the checked columns all match the
// card's (case-insensitive, * and ? as wildcards); columns without a value
// are not compared. `ownId` is left out (an existing record).
Duplicates checkDuplicates(const vexa::persistence::Table& persoon, const ValuesMap& values,
                           const Settings& settings, std::optional<std::int64_t> ownId);
// The same check on any table: the records of `table` matching the card's
// values of `columns`, sorted on `sortColumn` descending, `ownId` left out.
Duplicates findDuplicates(const vexa::persistence::Table& table, const ValuesMap& values,
                          std::vector<std::string> columns, const std::string& sortColumn,
                          std::optional<std::int64_t> ownId);
// Asks whether to store in spite of the duplicates ("Not unique fields");
// true without duplicates or on Yes.
bool confirmDuplicates(const Duplicates& duplicates);

// ---- store --------------------------------------------------------------

// What the store rules need besides the card's values.
struct StoreContext {
    vexa::persistence::Database* database = nullptr;  // Persoon and Land
    std::string companyCountry;   // the company data's country
    Settings settings;
    std::optional<std::int64_t> ownId;  // the record being edited; none for a new one
    // Takes the next person sequence number; the counter moves on at once.
    std::function<std::int64_t()> takeSequenceNumber;
    std::string stamp;  // the change stamp of now
    bool interactive = true;
};

// The outcome of the store rules. On refusal the user has been told why;
// `focus` names the field to focus, when there is one.
struct StoreOutcome {
    bool accepted = false;
    std::string focus;
};

// The store rules in their order: website, country, telephone formats,
// town and postcode, names, salutations, closing, address lines, change
// stamps, KIX code, duplicate question, sequence number. `values` holds the
// card's field values and receives every derived value; on refusal it
// holds the values of the steps before the refusing one.
StoreOutcome storeRules(ValuesMap& values, const StoreContext& context);

// The `Land` record of `id_land`; none without one.
std::optional<PersoonLand> landOf(vexa::persistence::Database& database, const ValuesMap& values);
// The `Land` record that `column` refers to; none without a reference.
std::optional<PersoonLand> landOf(vexa::persistence::Database& database, const ValuesMap& values,
                                  const std::string& column);

// The country a relation without one gets: the `Land` named after the
// company country (every word capitalised), the first of several.
struct DefaultCountry {
    enum Result { Found, NoCompanyCountry, NoSuchLand } result = NoCompanyCountry;
    std::int64_t id = 0;
};
DefaultCountry defaultCountry(vexa::persistence::Database& database, const std::string& companyCountry);

// A new sequence number for a record without one: `take` gives the counter's
// value; when another record of `table` (`ownId` left out) already has it,
// the error `messageFormat` (filled with the number) is shown and false
// answered. A typed `volgnummer` stays.
bool assignSequenceNumber(ValuesMap& values, const vexa::persistence::Table& table,
                          const std::function<std::int64_t()>& take, std::optional<std::int64_t> ownId,
                          const std::string& messageFormat);

// ---- delete -------------------------------------------------------------

// What the delete of a person must respect, before the record goes: the
// positions are locked (refused when one is being edited), employees are
// refused, notes and correspondence are offered for deletion. Answers
// whether the delete may go on. `lockedPositions` receives the positions
// this call locked, for the caller to release.
bool deleteRules(vexa::persistence::Database& database, std::int64_t persoonId,
                 std::vector<std::int64_t>& lockedPositions);
// After the delete: the person's characteristic links and positions go.
void afterDelete(vexa::persistence::Database& database, std::int64_t persoonId);

// ---- delete steps shared with organisations and positions ---------------

// Locks every position whose `column` is `id`; on the first that is locked
// elsewhere shows `refusal` and answers false. `locked` receives the locks taken.
bool lockPositions(vexa::persistence::Database& database, const std::string& column, std::int64_t id,
                   const std::string& refusal, std::vector<std::int64_t>& locked);
// When records of `Notitie` have `column` = `id`: asks `question`; on Yes
// removes them and tells `told`.
void offerNotesDeletion(vexa::persistence::Database& database, const std::string& column, std::int64_t id,
                        const std::string& question, const std::string& told);
// When records of `Correspondentie` have `column` = `id`: asks `question`;
// on Yes removes them, and each document (its record and its file) with
// its last correspondence record.
void offerCorrespondenceDeletion(vexa::persistence::Database& database, const std::string& column,
                                 std::int64_t id, const std::string& question);
// The characteristic links and positions whose `column` is `id` go.
void removeLinks(vexa::persistence::Database& database, const std::string& column, std::int64_t id);

}  // namespace stdapp::persoon
