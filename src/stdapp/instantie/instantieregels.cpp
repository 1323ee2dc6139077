/*
 * Applies the organisation card's rules to a map of field values, before a store and around a
 * delete. storeRules is the centre: its steps change the map in place and build on each other, so
 * the country must be settled before telephone numbers and postcodes are formatted, and postcodes
 * before address lines and KIX codes are made. A refusal is reported to the user here and returned
 * with the column to focus. For a delete, deleteRules comes first and may stop it, and afterDelete
 * clears the links. Work shared with persons is done by the `persoon` functions, steered by a
 * column name or an address prefix.
 */
#include "stdapp/instantie/instantieregels.h"

#include <cctype>

#include "stdapp/adres/adresregels.h"
#include "stdapp/adres/land.h"
#include "vexa/core/text.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/conditions.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/table.h"

namespace stdapp::instantie {

using vexa::Value;
using vexa::persistence::Database;
using vexa::persistence::Table;
using vexa::persistence::Condition;
using vexa::trim;
using persoon::text;

namespace {

// Empty text is kept as an empty Value, not as a text of length zero, so a cleared field and a
// field without a result look the same.
void setText(ValuesMap& values, const std::string& column, const std::string& value) {
    values[column] = value.empty() ? Value() : Value(value);
}

std::string lower(std::string s) {
    // The cast to unsigned char is required: std::tolower is undefined for the negative values a
    // plain char can have.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Shows the message and builds the failed outcome in one go, so a rule can refuse with a single
// return statement. `focus` is the column the user should correct.
StoreOutcome refuse(const std::string& message, const std::string& title, std::string focus = {}) {
    vexa::gui::errormessage(message, title);
    return {false, std::move(focus)};
}

}  // namespace

bool vulNaam(ValuesMap& values) {
    const std::string naam = text(values, "naam");
    const std::string officieel = text(values, "naam_officieel");
    if (!naam.empty() && officieel.empty()) {
        values["naam_officieel"] = Value(naam);
        return true;
    }
    if (naam.empty() && !officieel.empty()) {
        values["naam"] = Value(officieel);
        return true;
    }
    return false;
}

std::optional<std::string> suggestWebsite(const std::string& email) {
    if (email.size() <= 5 || lower(email.substr(0, 5)) != "info@") return std::nullopt;
    return "www." + email.substr(5);
}

std::string kvkNumber(const std::string& typed) {
    const std::string number = trim(typed);
    // The size test also guards the subtraction, which would wrap for more than 8 characters.
    // "1234567" becomes "01234567"; a longer number is returned trimmed but not shortened.
    return number.size() >= 8 ? number : std::string(8 - number.size(), '0') + number;
}

bool isPostOfficeBox(const std::string& straat) {
    const std::string s = lower(trim(straat));
    // The whole street must match, apart from case and surrounding spaces: " Postbus " counts,
    // "Postbus 12" does not.
    return s == "pb" || s == "postbus" || s == "postfach";
}

std::vector<std::string> duplicateColumns(const Settings& settings) {
    std::vector<std::string> columns;
    if (persoon::settingIsOn(settings, "company_name")) columns.push_back("naam");
    if (persoon::settingIsOn(settings, "company_nameformal")) columns.push_back("naam_officieel");
    if (persoon::settingIsOn(settings, "company_pcode_number")) {
        columns.push_back("post_postcode");
        columns.push_back("post_huisnummer");
    }
    if (persoon::settingIsOn(settings, "company_email")) columns.push_back("email");
    if (persoon::settingIsOn(settings, "company_kvk")) columns.push_back("kvknummer");
    return columns;
}

persoon::Duplicates checkDuplicates(const Table& instantie, const ValuesMap& values, const Settings& settings,
                                    std::optional<std::int64_t> ownId) {
    return persoon::findDuplicates(instantie, values, duplicateColumns(settings), "naam_officieel", ownId);
}

bool hasVisitingAddress(const ValuesMap& values) {
    // The visiting country is not among these columns, so a country alone does not make an
    // address. Fields holding just spaces do not count either.
    for (const char* column : {"bezoek_postcode", "bezoek_huisnummer", "bezoek_woonplaats", "bezoek_straatnaam"})
        if (!trim(text(values, column)).empty()) return true;
    return false;
}

StoreOutcome storeRules(ValuesMap& values, const StoreContext& context) {
    // The context's database pointer is null by default and is dereferenced at once, so the caller
    // must set it.
    Database& database = *context.database;
    Table& instantieTable = database.getTableByName("Instantie");

    // Website: "www." alone is no address.
    if (text(values, "website") == "www.") values["website"] = Value();

    // Names: each fills the other; without any the store is refused.
    vulNaam(values);
    // Testing `naam` is enough, because vulNaam has just filled it if the official name was there.
    if (trim(text(values, "naam")).empty()) return refuse(_I("Please enter company name"), _I("Invalid name"), "naam");

    // Mail country: the company's when none is chosen.
    if (!values["id_post_land"].isInt()) {
        const persoon::DefaultCountry country = persoon::defaultCountry(database, context.companyCountry);
        if (country.result == persoon::DefaultCountry::NoCompanyCountry)
            return refuse(_I("Please enter mail country"), _I("Invalid country"), "id_post_land");
        if (country.result == persoon::DefaultCountry::NoSuchLand)
            return refuse(_I("Please enter mail country, no default available"), _I("Invalid country"),
                          "id_post_land");
        // Written back into the map because landOf below reads the country from there, and so that
        // it is stored with the card.
        values["id_post_land"] = country.id;
    }
    // A missing Land record is an error of the data: GetError passes to the caller.
    const persoon::PersoonLand postLand = *persoon::landOf(database, values, "id_post_land");

    // The mail country decides the format of all four numbers, even when the visiting address lies
    // elsewhere.
    for (const char* column : {"telefoon", "telefoon_extra", "fax", "mobiel"})
        setText(values, column, adres::formatPhoneNumber(text(values, column), postLand.land, context.companyCountry));

    // A visiting address without its own country lies in the mail country.
    if (!values["id_bezoek_land"].isInt() && hasVisitingAddress(values)) values["id_bezoek_land"] = values["id_post_land"];
    // With neither a visiting address nor a visiting country, the mail country stands in so that
    // the loops below have a land for both prefixes; `id_bezoek_land` itself stays empty.
    const persoon::PersoonLand bezoekLand =
        values["id_bezoek_land"].isInt() ? *persoon::landOf(database, values, "id_bezoek_land") : postLand;

    // The pointers refer to the two locals above, which live until the function returns. The order
    // means a wrong mail postcode is refused before the visiting one is looked at.
    const std::pair<const char*, const persoon::PersoonLand*> addresses[] = {{kPost, &postLand},
                                                                             {kBezoek, &bezoekLand}};
    for (const auto& [prefix, land] : addresses) {
        if (!persoon::formatTownAndPostcode(values, land->land, prefix))
            return refuse(_I("Please enter valid postalcode"), _I("Invalid postalCode"),
                          std::string(prefix) + "postcode");
    }
    // A second loop, so that no address line is changed until both postcodes are accepted, and the
    // lines are derived from the formatted towns and postcodes.
    for (const auto& [prefix, land] : addresses)
        persoon::setAddressLines(values, persoon::deriveAddressLines(values, *land, prefix), prefix);

    persoon::setChangeDate(values, context.stamp);

    for (const auto& [prefix, land] : addresses) {
        const std::string p = prefix;
        // Uses the postcode as formatted above. The prefix forms the column names, so "post_"
        // reads `post_huisnummer` and `post_postcode` and fills `post_kixcode`.
        setText(values, p + "kixcode", adres::generateKixcode(text(values, p + "huisnummer"), text(values, p + "postcode")));
    }

    // Without interaction the search for duplicates is skipped along with the question. A user who
    // declines gets no focus column, since no single field is at fault.
    if (context.interactive &&
        !persoon::confirmDuplicates(checkDuplicates(instantieTable, values, context.settings, context.ownId)))
        return {false, {}};

    // Comes last because taking a number moves the counter on at once; any earlier and a refusal
    // by another rule would use up a number.
    if (!persoon::assignSequenceNumber(
            values, instantieTable, context.takeSequenceNumber, context.ownId,
            _I("Cannot save card:\n\nSequence number already excists: '%s' \nPlease set unique instance sequence number.")))
        return {false, "volgnummer"};
    return {true, {}};
}

bool deleteRules(Database& database, std::int64_t instantieId, std::vector<std::int64_t>& lockedPositions) {
    // Locking comes before the offers, so a refused delete has not yet cost the user notes or
    // correspondence. What the user answers to the offers does not affect the result.
    if (!persoon::lockPositions(database, "id_instantie", instantieId,
                                _I("You can't delete a Company while a linked Function is in editmode"),
                                lockedPositions))
        return false;
    persoon::offerNotesDeletion(database, "id_instantie", instantieId,
                                _I("Do you wish to delete all notes from this company?"),
                                _I("The notes of this company are deleted"));
    persoon::offerCorrespondenceDeletion(
        database, "id_instantie", instantieId,
        _I("Do you wish to delete all correspondences from this company? If you do, you will lose all Word documents."));
    return true;
}

void afterDelete(Database& database, std::int64_t instantieId) {
    persoon::removeLinks(database, "id_instantie", instantieId);
}

std::optional<std::int64_t> startRecord(Database& database) {
    vexa::persistence::Table& table = database.getTableByName("Instantie");
    const std::string order = table.getColumnNames().front();
    // The order of the columns is a preference: a match on `naam` wins even when a match on
    // `naam_officieel` stands earlier in the table.
    for (const char* column : {"naam", "naam_officieel"}) {
        const auto ids =
            table.getIdList({Condition::like("Instantie", column, Value(std::string("Quennick")))}, order, true);
        if (!ids.empty()) return ids.front();
    }
    return std::nullopt;
}

}  // namespace stdapp::instantie
