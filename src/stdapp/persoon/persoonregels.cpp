/*
 * Holds the rules for storing and deleting a person, working on a map of column values and the
 * database rather than on the card's fields. On store, storeRules settles the country first and
 * then derives names, salutations, address lines and codes from it, writing each result back into
 * the same map so that later steps read the corrected values. On delete, deleteRules locks the
 * positions and asks its questions beforehand, and afterDelete clears the links. Helpers that take
 * a column, prefix or table name hold no person-specific names, so they can serve other cards too.
 */
#include "stdapp/persoon/persoonregels.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "stdapp/adres/adresregels.h"
#include "stdapp/correspondentie/correspondentieregels.h"
#include "vexa/core/logger.h"
#include "vexa/core/text.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/conditions.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::persoon {

using vexa::Value;
using vexa::persistence::Condition;
using vexa::persistence::ConditionList;
using vexa::persistence::Database;
using vexa::persistence::Table;
using vexa::trim;

namespace {

// A missing column and an empty one give the same result, so the callers need no separate test.
std::string valueOf(const std::map<std::string, std::string>& values, const char* name) {
    auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
}

// True needs at least one lower case letter and no upper case one: "jan 2" passes, "Jan" and "123"
// do not.
bool isLowerCaseOnly(const std::string& s) {
    bool letter = false;
    for (unsigned char c : s) {
        if (std::isupper(c)) return false;
        if (std::islower(c)) letter = true;
    }
    return letter;
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// the bytes of a UTF-8 letter can be where char is signed.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// First letter upper case, the rest lower case (ASCII letters).
std::string capitalise(const std::string& s) {
    if (s.empty()) return s;
    std::string out = lower(s);
    out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

// The parts that are not empty, joined by single spaces.
std::string joinParts(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& p : parts) {
        if (p.empty()) continue;
        if (!out.empty()) out += ' ';
        out += p;
    }
    return out;
}

// Empty text is stored as a none value, so a cleared column holds no value instead of an empty
// string.
void setText(ValuesMap& values, const std::string& column, const std::string& value) {
    values[column] = value.empty() ? Value() : Value(value);
}

}  // namespace

// Columns missing from the Land record become empty texts. For the two position settings that
// means the default layout: street before house number and postcode before town.
PersoonLand persoonLandFromValues(const std::map<std::string, std::string>& values) {
    PersoonLand l;
    l.land = adres::landFromValues(values);
    l.positie_huisnummer = valueOf(values, "positie_huisnummer");
    l.positie_postcode = valueOf(values, "positie_postcode");
    l.aanhef_formeel_mannelijk = valueOf(values, "aanhef_formeel_mannelijk");
    l.aanhef_formeel_vrouwelijk = valueOf(values, "aanhef_formeel_vrouwelijk");
    l.aanhef_formeel_onbekend = valueOf(values, "aanhef_formeel_onbekend");
    l.aanhef_informeel_mannelijk = valueOf(values, "aanhef_informeel_mannelijk");
    l.aanhef_informeel_vrouwelijk = valueOf(values, "aanhef_informeel_vrouwelijk");
    l.afsluiting = valueOf(values, "afsluiting");
    return l;
}

// A setting that is missing counts as off, and so does a text outside the four listed. Spaces and
// case do not matter: " Ja " becomes "ja" and is on.
bool settingIsOn(const Settings& settings, const std::string& name) {
    auto it = settings.find(name);
    if (it == settings.end()) return false;
    const std::string v = lower(trim(it->second));
    return v == "true" || v == "ja" || v == "1" || v == "yes";
}

// Missing and none both read as empty text; a value of another type, such as a number, gives its
// text form. The rules below can therefore test for empty without looking at the type.
std::string text(const ValuesMap& values, const std::string& column) {
    auto it = values.find(column);
    if (it == values.end() || it->second.isNone()) return {};
    if (it->second.isText()) return it->second.asText();
    return it->second.str();
}

namespace {

// The first record of a single-record table as text values; none when empty.
std::map<std::string, std::string> firstRecord(vexa::persistence::Database& database, const char* table) {
    vexa::persistence::Table& t = database.getTableByName(table);
    const auto ids = t.getIdList({}, "id", true);
    if (ids.empty()) return {};
    return t.getObjectById(ids.front())->getStringValues();
}

}  // namespace

Settings databaseSettings(vexa::persistence::Database& database) { return firstRecord(database, "Settings"); }

std::string companyCountry(vexa::persistence::Database& database) {
    const auto company = firstRecord(database, "Bedrijfsgegevens");
    auto it = company.find("land");
    return it == company.end() ? std::string() : it->second;
}

// Takes the first character of each word separated by white space and puts a point after it: "jan
// peter" gives "J.P.". A hyphen does not split a word, so "Jan-Peter" gives "J.".
std::string initialsFromFirstName(std::string_view voornaam) {
    std::string out;
    std::size_t i = 0;
    while (i < voornaam.size()) {
        while (i < voornaam.size() && std::isspace(static_cast<unsigned char>(voornaam[i]))) ++i;
        // Spaces after the last word end here; without this test the next line would read past the
        // end.
        if (i == voornaam.size()) break;
        const unsigned char first = static_cast<unsigned char>(voornaam[i]);
        if (first < 0x80) {
            out += static_cast<char>(std::toupper(first));
        } else {
            // A letter outside ASCII: its whole UTF-8 sequence, as typed.
            std::size_t n = 1;
            while (i + n < voornaam.size() && (static_cast<unsigned char>(voornaam[i + n]) & 0xC0) == 0x80) ++n;
            // For a first letter such as É, the bytes 0xC3 0x89, the loop stops at n = 2 and both
            // bytes are copied. Taking one byte would leave broken UTF-8.
            out.append(voornaam.substr(i, n));
        }
        out += '.';
        while (i < voornaam.size() && !std::isspace(static_cast<unsigned char>(voornaam[i]))) ++i;
    }
    return out;
}

// Only works out the initials and changes nothing in `values`. No result means that the field must
// stay as it is: initials are already typed, or there is no first name to take them from.
std::optional<std::string> onLeaveVoornaam(const ValuesMap& values) {
    if (!trim(text(values, "voorletters")).empty()) return std::nullopt;
    const std::string voornaam = text(values, "voornaam");
    if (trim(voornaam).empty()) return std::nullopt;
    return initialsFromFirstName(voornaam);
}

// A word with a capital in it is taken as typed on purpose and stays, so "McDonald" is kept while
// "jan" becomes "Jan". Only the first letter of the whole text is raised: "de vries" becomes "De
// vries".
std::string capitaliseLowerCase(const std::string& word) { return isLowerCaseOnly(word) ? capitalise(word) : word; }

// Works out the display names without writing them; no result means first and last name are both
// empty. For a man "jan" "de" "vries" with initials "j." and the country's title "Dhr.", informeel
// is "Jan de Vries", formeel "J. de Vries", formeelMetAanhef "Dhr. J. de Vries" and zoeknaam "Jan
// - Dhr. J. de Vries".
std::optional<Namen> deriveNames(const ValuesMap& values, const PersoonLand& land, bool initialenAlsGetypt) {
    Namen n;
    n.voornaam = capitaliseLowerCase(trim(text(values, "voornaam")));
    n.achternaam = capitaliseLowerCase(trim(text(values, "achternaam")));
    if (n.voornaam.empty() && n.achternaam.empty()) return std::nullopt;
    const std::string tussenvoegsel = trim(text(values, "tussenvoegsel"));
    std::string voorletters = trim(text(values, "voorletters"));
    if (!initialenAlsGetypt) voorletters = upper(voorletters);

    const std::string geslacht = text(values, "geslacht");
    std::string aanhef;
    // The space belongs to the title, so other genders add nothing in front of the name. A country
    // without a title leaves a lone space, which the trims below take away.
    if (geslacht == "Man") aanhef = trim(land.land.adresaanhef_mannelijk) + " ";
    else if (geslacht == "Vrouw") aanhef = trim(land.land.adresaanhef_vrouwelijk) + " ";

    n.informeel = trim(joinParts({n.voornaam, tussenvoegsel, n.achternaam}));
    n.informeelMetAanhef = trim(aanhef + joinParts({n.voornaam, tussenvoegsel, n.achternaam}));
    n.formeel = trim(joinParts({voorletters, tussenvoegsel, n.achternaam}));
    n.formeelMetAanhef = trim(aanhef + joinParts({voorletters, tussenvoegsel, n.achternaam}));
    // With only a first name and no initials the formal name has no parts, and the informal one
    // takes its place.
    if (n.formeel.empty()) n.formeel = n.informeel;
    if (n.formeelMetAanhef.empty()) n.formeelMetAanhef = n.informeel;
    n.zoeknaam = (n.voornaam.empty() ? std::string() : n.voornaam + " - ") + n.formeelMetAanhef;
    return n;
}

// Builds the opening lines of a letter from the country's texts. With "Beste" and "Geachte heer",
// Jan de Vries gets "Beste Jan," and "Geachte heer De Vries,": the prefix gets a capital here,
// unlike in the display names. Without a first name the informal line is just "Beste,".
Aanhef deriveSalutations(const ValuesMap& values, const PersoonLand& land) {
    const std::string geslacht = text(values, "geslacht");
    Aanhef a;
    if (geslacht == "Man") {
        a.informeel = land.aanhef_informeel_mannelijk;
        a.formeel = land.aanhef_formeel_mannelijk;
    } else if (geslacht == "Vrouw") {
        a.informeel = land.aanhef_informeel_vrouwelijk;
        a.formeel = land.aanhef_formeel_vrouwelijk;
    } else {
        // Any gender other than "Man" or "Vrouw", an empty one included, starts both lines from
        // the same text.
        a.informeel = land.aanhef_formeel_onbekend;
        a.formeel = land.aanhef_formeel_onbekend;
    }
    const std::string voornaam = trim(text(values, "voornaam"));
    if (!voornaam.empty()) a.informeel += " " + voornaam;
    a.informeel += ",";
    a.formeel += " ";
    const std::string tussenvoegsel = trim(text(values, "tussenvoegsel"));
    if (!tussenvoegsel.empty()) a.formeel += capitalise(tussenvoegsel) + " ";
    a.formeel += trim(text(values, "achternaam")) + ",";
    return a;
}

// The prefix is put before each column name, so one set of rules serves several addresses within a
// record. The values are used as they stand; postcode and town must have been formatted before.
Adresregels deriveAddressLines(const ValuesMap& values, const PersoonLand& land, const std::string& prefix) {
    const std::string huisnummer = text(values, prefix + "huisnummer");
    const std::string straat = text(values, prefix + "straatnaam");
    const std::string postcode = text(values, prefix + "postcode");
    const std::string woonplaats = text(values, prefix + "woonplaats");
    Adresregels r;
    // Only the exact text "Voor straatnaam" puts the number first; anything else, also an empty
    // setting, puts it after the street. The trim removes the space that is left when one of the
    // two is empty.
    r.adres = land.positie_huisnummer == "Voor straatnaam" ? trim(huisnummer + " " + straat)
                                                           : trim(straat + " " + huisnummer);
    // Two spaces separate postcode and town, in either order.
    r.postcodeWoonplaats = land.positie_postcode == "Achter plaatsnaam" ? trim(woonplaats + "  " + postcode)
                                                                        : trim(postcode + "  " + woonplaats);
    std::string block;
    // Empty lines are left out, so an address without a second street line has no gap in its
    // block.
    for (const std::string& line : {r.adres, text(values, prefix + "straatnaam2"), r.postcodeWoonplaats}) {
        if (line.empty()) continue;
        if (!block.empty()) block += '\n';
        block += line;
    }
    r.adresblok = trim(block);
    return r;
}

void setAddressLines(ValuesMap& values, const Adresregels& regels, const std::string& prefix) {
    setText(values, prefix + "adres", regels.adres);
    setText(values, prefix + "postcode_woonplaats", regels.postcodeWoonplaats);
    setText(values, prefix + "adresblok", regels.adresblok);
}

// The town is written before the postcode is judged, so after a false result `values` already
// holds the town in capitals while the postcode is still as typed. The capitals are made byte by
// byte.
bool formatTownAndPostcode(ValuesMap& values, const adres::Land& land, const std::string& prefix) {
    setText(values, prefix + "woonplaats", upper(text(values, prefix + "woonplaats")));
    const auto [accepted, postcode] = adres::formatPostalCode(text(values, prefix + "postcode"), land);
    if (!accepted) return false;
    setText(values, prefix + "postcode", postcode);
    return true;
}

// Gives local time, not UTC, as year/month/day and time. All parts are padded with zeros, so the
// texts sort in order of time.
std::string changeStamp(std::int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buffer[32];
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
    std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buffer;
}

// The creation date is filled only while empty, so later stores move the change date and leave the
// first one alone.
void setChangeDate(ValuesMap& values, const std::string& stamp) {
    values["datum_gewijzigd"] = stamp;
    if (text(values, "datum_aangemaakt").empty()) values["datum_aangemaakt"] = stamp;
}

// ---- duplicate check ----------------------------------------------------

std::vector<std::string> duplicateColumns(const Settings& settings) {
    // The order here is the order in which the columns are named in the question to the user. The
    // postcode setting adds the house number as well, so the two are checked together.
    std::vector<std::string> columns;
    if (settingIsOn(settings, "person_fname")) columns.push_back("voornaam");
    if (settingIsOn(settings, "person_lname")) columns.push_back("achternaam");
    if (settingIsOn(settings, "person_iletters")) columns.push_back("initialen");
    if (settingIsOn(settings, "person_pcode")) {
        columns.push_back("postcode");
        columns.push_back("huisnummer");
    }
    if (settingIsOn(settings, "person_email")) columns.push_back("email");
    if (settingIsOn(settings, "person_sofi")) columns.push_back("sofinummer");
    return columns;
}

Duplicates checkDuplicates(const Table& persoon, const ValuesMap& values, const Settings& settings,
                           std::optional<std::int64_t> ownId) {
    return findDuplicates(persoon, values, duplicateColumns(settings), "naam_volledig_informeel", ownId);
}

// Searches on the filled columns only, but hands back all checked columns in `columns`, so that a
// caller can also reset the colour of the empty ones. Records come in the order of sortColumn.
Duplicates findDuplicates(const Table& table, const ValuesMap& values, std::vector<std::string> columns,
                          const std::string& sortColumn, std::optional<std::int64_t> ownId) {
    Duplicates d;
    d.columns = std::move(columns);
    ConditionList conditions;
    std::string columnText;
    for (const std::string& column : d.columns) {
        const std::string value = text(values, column);
        if (value.empty()) continue;
        conditions.push_back(Condition::wildcardEquals(table.getName(), column, value));
        columnText += " + " + column + " ";
    }
    // With nothing filled in there is nothing to compare, and a query without conditions would not
    // narrow the table at all. The substr below also needs this return, as it throws on an empty
    // text.
    if (conditions.empty()) return d;
    // Each column was added with " + " in front; dropping the first three characters turns " +
    // voornaam  + achternaam " into "voornaam  + achternaam ".
    d.columnText = columnText.substr(3);
    // A stored record matches its own values, so its id is left out; a new record has no ownId and
    // every match counts.
    for (std::int64_t id : table.getIdList(conditions, sortColumn, false))
        if (!ownId || id != *ownId) d.ids.push_back(id);
    return d;
}

// Without duplicates the store goes on unasked; otherwise only the answer Yes lets it continue.
bool confirmDuplicates(const Duplicates& duplicates) {
    if (duplicates.ids.empty()) return true;
    const vexa::gui::Button answer = vexa::gui::questionmessage(
        vexa::format(_I("The following fields or combination of fields is not unique:\n%s\n Are u sure u want to save?"),
                     duplicates.columnText),
        _I("Not unique fields"));
    return answer == vexa::gui::Button::Yes;
}

// ---- store --------------------------------------------------------------

std::optional<PersoonLand> landOf(Database& database, const ValuesMap& values) {
    return landOf(database, values, "id_land");
}

std::optional<PersoonLand> landOf(Database& database, const ValuesMap& values, const std::string& column) {
    auto it = values.find(column);
    // No result means no country is chosen. An id whose record does not exist is a different case:
    // the error of getObjectById goes on to the caller.
    if (it == values.end() || !it->second.isInt()) return std::nullopt;
    Table& land = database.getTableByName("Land");
    return persoonLandFromValues(land.getObjectById(it->second.asInt())->getStringValues());
}

// Looks the company's country up by name, after trimming it and giving its words capitals. The two
// failures are kept apart because the user gets a different message for each; the id is 0 in both
// and has a meaning only with Found.
DefaultCountry defaultCountry(Database& database, const std::string& companyCountry) {
    const std::string naam = adres::capitaliseWords(trim(companyCountry));
    if (naam.empty()) return {DefaultCountry::NoCompanyCountry, 0};
    Table& landTable = database.getTableByName("Land");
    const auto ids =
        landTable.getIdList({Condition::equals("Land", "landnaam", naam)}, landTable.getColumnNames().front(), true);
    if (ids.empty()) return {DefaultCountry::NoSuchLand, 0};
    return {DefaultCountry::Found, ids.front()};
}

// A number already present is kept and the counter is not touched, so a later store of the same
// record takes no new one. messageFormat must hold one %s, for the number.
bool assignSequenceNumber(ValuesMap& values, const Table& table, const std::function<std::int64_t()>& take,
                          std::optional<std::int64_t> ownId, const std::string& messageFormat) {
    if (values["volgnummer"].isInt()) return true;
    const std::int64_t nummer = take();
    // The counter's number may already have been given to another record by hand, so it is looked
    // up before use. On a match the user is told and `values` gets no number; the number taken is
    // not handed back.
    for (std::int64_t id : table.getIdList({Condition::equals(table.getName(), "volgnummer", nummer)})) {
        if (ownId && id == *ownId) continue;
        vexa::gui::errormessage(vexa::format(messageFormat, std::to_string(nummer)), _I("Cannot save card"));
        return false;
    }
    values["volgnummer"] = nummer;
    return true;
}

namespace {

// Shows the reason and gives the outcome of a stopped store, with the column that should get the
// focus.
StoreOutcome refuse(const std::string& message, const std::string& title, std::string focus = {}) {
    vexa::gui::errormessage(message, title);
    return {false, std::move(focus)};
}

}  // namespace

// Changes `values` in place, and a refusal does not undo the steps before it. The order matters:
// the country comes first because phone, postcode, names and salutations depend on it, and the
// sequence number comes last so that an earlier refusal does not use up a number.
StoreOutcome storeRules(ValuesMap& values, const StoreContext& context) {
    Database& database = *context.database;
    Table& persoonTable = database.getTableByName("Persoon");

    // Website: "www." alone is no address.
    if (text(values, "website") == "www.") values["website"] = Value();

    // Country: the company's when none is chosen.
    if (!values["id_land"].isInt()) {
        const DefaultCountry country = defaultCountry(database, context.companyCountry);
        if (country.result == DefaultCountry::NoCompanyCountry)
            return refuse(_I("Please enter country"), _I("Invalid country"), "id_land");
        if (country.result == DefaultCountry::NoSuchLand)
            return refuse(_I("Please enter country, no default available"), _I("Invalid country"), "id_land");
        // From here id_land holds a number, typed or default, which the dereference of landOf
        // below relies on.
        values["id_land"] = country.id;
    }
    // A missing Land record is an error of the data: GetError passes to the caller.
    const PersoonLand land = *landOf(database, values);

    for (const char* column : {"telefoon", "fax", "mobiel"})
        setText(values, column, adres::formatPhoneNumber(text(values, column), land.land, context.companyCountry));

    // The count comes first because operator[] would add the column to a record that lacks it.
    // Only for a record with ss_klant set to true does an empty delivery country follow the home
    // country.
    if (values.count("ss_aflever_id_land") && !values["ss_aflever_id_land"].isInt()) {
        auto klant = values.find("ss_klant");
        if (klant != values.end() && klant->second.isBool() && klant->second.asBool())
            values["ss_aflever_id_land"] = values["id_land"];
    }

    // Town in upper case, postcode in the country's format.
    if (!formatTownAndPostcode(values, land.land))
        return refuse(_I("Please enter valid postalcode"), _I("Invalid postalcode"), "postcode");

    // With the setting "initialen" on, the initials stay as typed; otherwise they are put in
    // capitals.
    const std::optional<Namen> namen = deriveNames(values, land, settingIsOn(context.settings, "initialen"));
    if (!namen) return refuse(_I("Please enter first and/or lastname"), _I("Invalid name"), "achternaam");
    // The corrected names go back before the salutations and the duplicate check, which read them
    // from `values`.
    setText(values, "voornaam", namen->voornaam);
    setText(values, "achternaam", namen->achternaam);
    setText(values, "naam_volledig_informeel", namen->informeel);
    setText(values, "naam_volledig_informeel_c", namen->informeelMetAanhef);
    setText(values, "naam_volledig_formeel", namen->formeel);
    setText(values, "naam_volledig_formeel_c", namen->formeelMetAanhef);
    setText(values, "zoeknaam", namen->zoeknaam);

    const Aanhef aanhef = deriveSalutations(values, land);
    setText(values, "brief_aanhef", aanhef.formeel);
    setText(values, "brief_aanhef_inf", aanhef.informeel);
    // A country without a closing text leaves the closing already on the record.
    if (!land.afsluiting.empty()) setText(values, "brief_afsluiting", land.afsluiting);

    // Runs after the town and postcode were formatted, so the stored lines carry the formatted
    // texts. The kixcode further on depends on the same order.
    setAddressLines(values, deriveAddressLines(values, land));

    setChangeDate(values, context.stamp);

    setText(values, "kixcode", adres::generateKixcode(text(values, "huisnummer"), text(values, "postcode")));

    // Asked only when a user is present; otherwise duplicates do not hold up the store. After a
    // refusal no field is named, since the user chose to stop and no single field is wrong.
    if (context.interactive && !confirmDuplicates(checkDuplicates(persoonTable, values, context.settings, context.ownId)))
        return {false, {}};

    // Sequence number: a typed one stays; otherwise the counter's next.
    if (!assignSequenceNumber(
            values, persoonTable, context.takeSequenceNumber, context.ownId,
            _I("Cannot save card:\n\nSequence number already excists: '%s' \nPlease set unique person sequence number.")))
        return {false, "volgnummer"};
    return {true, {}};
}

// ---- delete -------------------------------------------------------------

bool deleteRules(Database& database, std::int64_t persoonId, std::vector<std::int64_t>& lockedPositions) {
    // The checks that can refuse run before the offers, because the offers delete at once and a
    // refusal afterwards could not bring notes or letters back. Locks taken here are not released
    // here, also not when the person turns out to be an employee; lockedPositions tells the caller
    // which ones there are.
    if (!lockPositions(database, "id_persoon", persoonId,
                       _I("You can't delete a Person while a linked Function is in editmode"), lockedPositions))
        return false;

    Table& medewerker = database.getTableByName("Medewerker");
    if (!medewerker.getIdList({Condition::equals("Medewerker", "id_persoon", persoonId)}).empty()) {
        vexa::gui::infomessage(_I("You cannot delete this person. He/she is an employee."), _I("Delete"));
        return false;
    }

    // Declining an offer does not stop the delete; the notes or letters then simply stay.
    offerNotesDeletion(database, "id_persoon", persoonId, _I("Do you wish to delete all notes from this person?"),
                       _I("The notes from this person have been deleted"));
    offerCorrespondenceDeletion(
        database, "id_persoon", persoonId,
        _I("Do you wish to delete all correspondences of this person? If you do, you will lose all Word documents."));
    return true;
}

// Separate from deleteRules so that positions and characteristics are still there if the delete is
// refused.
void afterDelete(Database& database, std::int64_t persoonId) { removeLinks(database, "id_persoon", persoonId); }

bool lockPositions(Database& database, const std::string& column, std::int64_t id, const std::string& refusal,
                   std::vector<std::int64_t>& locked) {
    Table& functie = database.getTableByName("Functie");
    for (std::int64_t f : functie.getIdList({Condition::equals("Functie", column, id)})) {
        // Stops at the first position that cannot be locked. With three positions and the second
        // in use, `locked` holds the first and the third is never tried.
        if (!functie.lockRecord(f).acquired) {
            vexa::gui::errormessage(refusal, _I("Error"));
            return false;
        }
        locked.push_back(f);
    }
    return true;
}

void offerNotesDeletion(Database& database, const std::string& column, std::int64_t id, const std::string& question,
                        const std::string& told) {
    Table& notitie = database.getTableByName("Notitie");
    const auto notes = notitie.getIdList({Condition::equals("Notitie", column, id)});
    // The question comes only when there are notes, and anything but Yes keeps them all.
    if (notes.empty() || vexa::gui::questionmessage(question, _I("Delete")) != vexa::gui::Button::Yes) return;
    for (std::int64_t n : notes) notitie.removeObjectById(n);
    vexa::gui::infomessage(told, _I("Delete"));
}

void offerCorrespondenceDeletion(Database& database, const std::string& column, std::int64_t id,
                                 const std::string& question) {
    Table& correspondentie = database.getTableByName("Correspondentie");
    const auto letters = correspondentie.getIdList({Condition::equals("Correspondentie", column, id)});
    if (letters.empty() || vexa::gui::questionmessage(question, _I("Delete")) != vexa::gui::Button::Yes) return;
    // The link column tells from which kind of card the delete comes; a column other than these
    // two counts as a person. The kind helps to find the directory of the documents.
    const correspondentie::CardKind kind = column == "id_instantie" ? correspondentie::CardKind::Instantie
                                           : column == "id_functie"   ? correspondentie::CardKind::Functie
                                                                      : correspondentie::CardKind::Persoon;
    const correspondentie::DocumentSettings settings = correspondentie::readDocumentSettings();
    for (std::int64_t c : letters) {
        // Read before the record is removed, since the document's id and directory are derived
        // from it.
        const auto values = correspondentie.getObjectById(c)->getValues();
        const Value doc = values.at("id_document");
        const auto directory = correspondentie::documentDirectory(database, kind, values, settings);
        // The document, record and file, goes with its last correspondence
        // record: asked while this one still counts.
        if (doc.isInt()) {
            // A document that cannot be removed is only logged, so one failure does not keep this
            // record or the remaining letters from being deleted.
            try {
                correspondentie::removeDocument(database, doc.asInt(), directory);
            } catch (const std::exception& e) {
                vexa::debug("removing the document of deleted correspondence", doc.asInt(), e.what());
            }
        }
        correspondentie.removeObjectById(c);
    }
}

// The column must exist in both tables, as the same name is used for each. The ids are collected
// before the first removal, so deleting does not disturb the list being walked.
void removeLinks(Database& database, const std::string& column, std::int64_t id) {
    for (const char* tableName : {"Kenmerk_Koppeling", "Functie"}) {
        Table& table = database.getTableByName(tableName);
        for (std::int64_t r : table.getIdList({Condition::equals(tableName, column, id)})) table.removeObjectById(r);
    }
}

}  // namespace stdapp::persoon
