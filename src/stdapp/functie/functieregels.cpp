/*
 * Derives and checks the values of a position around its store, and builds its label text.
 * storeRules works on the caller's ValuesMap: it checks both links, reads the two linked records,
 * writes the derived values back into the map and asks about duplicates last; storing the record
 * is left to the caller. updatePersoonInstantie is the other route to the display text and does
 * store, record by record. Both end in the same text-only instantiePersoon, so the two routes
 * cannot drift apart in format. Linked records are read past the cache, because a name may have
 * just changed.
 */
#include "stdapp/functie/functieregels.h"

#include "stdapp/adres/adresregels.h"
#include "stdapp/adres/land.h"
#include "stdapp/etiket/etikettekst.h"
#include "vexa/core/text.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::functie {

using vexa::Value;
using vexa::persistence::Condition;
using vexa::persistence::ConditionList;
using vexa::persistence::Database;
using vexa::persistence::Table;
using persoon::text;

namespace {

// Gives the id in a column only when it is there and holds an integer. A missing column, an empty
// value and a number kept as text all count as no id, so callers need one test only.
std::optional<std::int64_t> idOf(const ValuesMap& values, const std::string& column) {
    auto it = values.find(column);
    if (it == values.end() || !it->second.isInt()) return std::nullopt;
    return it->second.asInt();
}

// A record's text values of `columns` read fresh from the database; empty
// without an id.
std::map<std::string, std::string> recordValues(Database& database, const char* table,
                                                std::optional<std::int64_t> id,
                                                const std::vector<std::string>& columns) {
    // No id gives an empty map, which valueOf turns into empty strings; callers can go on without
    // a test of their own.
    if (!id) return {};
    return database.getTableByName(table).getFreshStringValues(*id, columns);
}

// A record's text values, all of them, read fresh from the database; empty
// without an id.
std::map<std::string, std::string> recordValues(Database& database, const char* table,
                                                std::optional<std::int64_t> id) {
    if (!id) return {};
    Table& t = database.getTableByName(table);
    // The cached copy has to go before getObjectById, which could otherwise answer with the values
    // from before a change.
    t.removeFromCache(*id);
    return t.getObjectById(*id)->getStringValues();
}

// What the position's display name and telephone formats read.
const std::vector<std::string> kInstantieColumns{"naam", "naam_officieel", "id_post_land"};
// Every column that valueOf asks of a record read with these lists must be named in them. One left
// out gives an empty string and no error.
const std::vector<std::string> kPersoonColumns{"naam_volledig_informeel"};

// An absent column reads as empty text, the same as an empty one.
std::string valueOf(const std::map<std::string, std::string>& values, const char* column) {
    auto it = values.find(column);
    return it == values.end() ? std::string() : it->second;
}

}  // namespace

std::string instantiePersoon(const std::string& naamOfficieel, const std::string& naam,
                             const std::string& persoonNaam) {
    // The parentheses are needed: without them the conditional would take the whole concatenation
    // as its last branch, and a position without an official name would get the bare short name.
    // With an official name "", a short name "Bakkerij" and a person "Jan" the result is "Bakkerij
    // - Jan"; with both names empty it is " - Jan".
    return (naamOfficieel.empty() ? naam : naamOfficieel) + " - " + persoonNaam;
}

std::string instantiePersoon(Database& database, std::optional<std::int64_t> instantieId,
                             std::optional<std::int64_t> persoonId) {
    // Each record is read separately, so one missing id empties only its own side. With neither id
    // the text is " - ", not an empty string.
    const auto instantie = recordValues(database, "Instantie", instantieId, kInstantieColumns);
    const auto persoon = recordValues(database, "Persoon", persoonId, kPersoonColumns);
    return instantiePersoon(valueOf(instantie, "naam_officieel"), valueOf(instantie, "naam"),
                            valueOf(persoon, "naam_volledig_informeel"));
}

// Goes through the matching positions one at a time and looks up both names again for each, so the
// cost grows with the number of matches. Conditions should therefore be narrow, such as the
// positions of one organisation.
int updatePersoonInstantie(Database& database, const ConditionList& conditions) {
    Table& functie = database.getTableByName("Functie");
    int changed = 0;
    for (std::int64_t id : functie.getIdList(conditions)) {
        // Dropped from the cache first, so that the comparison below and the update start from the
        // stored record and not from an older copy.
        functie.removeFromCache(id);
        auto record = functie.getObjectById(id);
        ValuesMap values = record->getValues();
        const std::string display = instantiePersoon(database, idOf(values, "id_instantie"), idOf(values, "id_persoon"));
        // An unchanged text is not stored again. That keeps needless change notifications from the
        // workstations and keeps the returned count to real changes.
        if (text(values, "instantie_Persoon") == display) continue;
        record->set("instantie_Persoon", Value(display));
        functie.updateObject(*record);
        ++changed;
    }
    return changed;
}

// ---- store --------------------------------------------------------------

std::vector<std::string> duplicateColumns(const Settings& settings) {
    // An empty list switches the whole check off: findDuplicates then has no conditions and
    // storeRules never asks its question.
    if (!persoon::settingIsOn(settings, "function_company_person")) return {};
    return {"id_instantie", "id_persoon"};
}

std::vector<std::int64_t> findDuplicates(Database& database, const ValuesMap& values, const Settings& settings,
                                         std::optional<std::int64_t> ownId) {
    ConditionList conditions;
    // A compared column without an id adds no condition, so the check gets wider: with only
    // id_persoon filled in, every other position of that person counts as a duplicate. storeRules
    // avoids this by refusing a missing link before it gets here.
    for (const std::string& column : duplicateColumns(settings))
        if (auto id = idOf(values, column)) conditions.push_back(Condition::equals("Functie", column, *id));
    std::vector<std::int64_t> ids;
    // Stops before the lookup, since an empty condition list would not narrow it to anything.
    if (conditions.empty()) return ids;
    // The edited record meets its own conditions and has to be left out. If 4 and 9 match and
    // ownId is 9, the answer is 4 alone; for a new record, without ownId, both stay.
    for (std::int64_t id : database.getTableByName("Functie").getIdList(conditions))
        if (!ownId || id != *ownId) ids.push_back(id);
    return ids;
}

// Changes `values` in place, and the changes remain when the user refuses at the duplicate
// question. context.database must be set, as it is dereferenced at once. A missing link is refused
// before anything is derived.
StoreOutcome storeRules(ValuesMap& values, const StoreContext& context) {
    Database& database = *context.database;
    const auto instantieId = idOf(values, "id_instantie");
    // The organisation is checked first, so with both links missing the user gets one message and
    // the focus goes to id_instantie.
    if (!instantieId) {
        vexa::gui::errormessage(_I("Please enter company"), _I("Invalid company"));
        return {false, "id_instantie", {}};
    }
    const auto persoonId = idOf(values, "id_persoon");
    if (!persoonId) {
        vexa::gui::errormessage(_I("Please select person"), _I("Invalid person"));
        return {false, "id_persoon", {}};
    }

    // The records are read here and not through the database form of instantiePersoon, because
    // id_post_land from the same read is needed for the telephone numbers below.
    const auto instantie = recordValues(database, "Instantie", instantieId, kInstantieColumns);
    const auto persoon = recordValues(database, "Persoon", persoonId, kPersoonColumns);
    values["instantie_Persoon"] = Value(instantiePersoon(valueOf(instantie, "naam_officieel"),
                                                         valueOf(instantie, "naam"),
                                                         valueOf(persoon, "naam_volledig_informeel")));

    const std::optional<adres::Land> postLand = etiket::landById(database, valueOf(instantie, "id_post_land"));
    for (const char* column : {"telefoon", "fax", "mobiel"}) {
        const std::string number = adres::formatPhoneNumber(text(values, column), postLand, context.companyCountry);
        // A number that comes out empty is stored as no value, not as an empty text.
        values[column] = number.empty() ? Value() : Value(number);
    }

    // The stamps are set before the question, so `values` is complete by the time the user
    // answers.
    persoon::setChangeDate(values, context.stamp);

    // Without a user to ask, duplicates are accepted silently; the two link checks above still
    // apply.
    if (context.interactive) {
        if (!findDuplicates(database, values, context.settings, context.ownId).empty()) {
            // Prepared as a refusal with an empty focus: the card gets the fields to colour, not
            // one field to go to.
            StoreOutcome outcome{false, {}, duplicateColumns(context.settings)};
            std::string names;
            // Joins the column names for the message, with a comma only between them:
            // "id_instantie, id_persoon".
            for (const std::string& column : outcome.duplicateFields) names += (names.empty() ? "" : ", ") + column;
            const vexa::gui::Button answer = vexa::gui::questionmessage(
                vexa::format(_I("The following fields or combination of fields is not unique:\n%s\n Are u sure u want to save?"),
                             names),
                _I("Not unique fields"));
            // Any answer but Yes refuses the store, closing the dialog included. After Yes the
            // outcome is an accepted one without duplicate fields.
            if (answer != vexa::gui::Button::Yes) return outcome;
        }
    }
    return {true, {}, {}};
}

// ---- fields ---------------------------------------------------------------

std::string onLeaveEmail(const std::string& value) { return !value.empty() && value.front() == '@' ? "" : value; }

// Blanks are trimmed for the comparison only: " 06 " becomes empty, while any other value is
// returned as typed, blanks included.
std::string onLeaveMobiel(const std::string& value) { return vexa::trim(value) == "06" ? "" : value; }

// Cuts at the first at sign and keeps the sign itself: "info@x" gives "@x". onLeaveEmail
// recognises such a prefill by that leading sign.
std::string mailDomain(const std::string& email) {
    const auto at = email.find('@');
    return at == std::string::npos ? std::string() : email.substr(at);
}

// ---- delete ---------------------------------------------------------------

void deleteRules(Database& database, std::int64_t functieId) {
    persoon::offerNotesDeletion(database, "id_functie", functieId,
                                _I("Do you wish to delete all notes from this function?"),
                                _I("The notes of this position are deleted"));
    persoon::offerCorrespondenceDeletion(
        database, "id_functie", functieId,
        _I("Do you wish to delete all correspondences from this function? If you do, you will lose all Word documents."));
}

// Reads both records with all their columns, since the label needs more than the short column
// lists hold. The person's country comes from id_land, the organisation's from id_post_land.
std::string labelText(Database& database, const ValuesMap& functie, const std::string& companyCountry) {
    const auto persoon = recordValues(database, "Persoon", idOf(functie, "id_persoon"));
    const auto instantie = recordValues(database, "Instantie", idOf(functie, "id_instantie"));
    return etiket::labelFunctie(persoon, instantie, etiket::landById(database, valueOf(persoon, "id_land")),
                                etiket::landById(database, valueOf(instantie, "id_post_land")), companyCountry);
}

}  // namespace stdapp::functie
