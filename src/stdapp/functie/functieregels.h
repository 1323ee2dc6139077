// The rules of the positions card: a position (`Functie`) links one person
// to one organisation. On store it needs both links, gets its display text
// `instantie_Persoon` (the organisation's name, " - ", the person's informal
// name), its telephone numbers in the format of the organisation's mail
// country, its change stamps and, when the setting asks for it, the question
// whether the person may hold a second position at the same organisation.
//
// The display text follows its person and organisation: the persons and
// organisations rules call updatePersoonInstantie after a change of name,
// and the rewritten positions reach every workstation through the normal
// change notification.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "stdapp/persoon/persoonregels.h"
#include "vexa/persistence/conditions.h"

namespace vexa::persistence {
class Database;
}

namespace stdapp::functie {

using persoon::Settings;
using persoon::ValuesMap;

// The display text of a position: the organisation's official name (its
// short name when that is empty, nothing when both are), " - ", and the
// person's informal full name when it has one.
std::string instantiePersoon(const std::string& naamOfficieel, const std::string& naam,
                             const std::string& persoonNaam);
// The display text of the position linking `persoonId` and `instantieId`,
// read from their records; a missing id contributes nothing.
std::string instantiePersoon(vexa::persistence::Database& database, std::optional<std::int64_t> instantieId,
                             std::optional<std::int64_t> persoonId);

// Rewrites `instantie_Persoon` of every position meeting `conditions`
// (stored at once, so every workstation sees it). Answers the number of
// positions whose text changed.
int updatePersoonInstantie(vexa::persistence::Database& database,
                           const vexa::persistence::ConditionList& conditions);

// ---- store --------------------------------------------------------------

struct StoreContext {
    vexa::persistence::Database* database = nullptr;
    std::string companyCountry;  // the company data's country
    Settings settings;
    std::optional<std::int64_t> ownId;  // the record being edited; none for a new one
    std::string stamp;                  // the change stamp of now
    bool interactive = true;
};

struct StoreOutcome {
    bool accepted = false;
    std::string focus;  // the field to focus after a refusal, if any
    // The fields of the duplicate check, when it found duplicates (for the
    // card to colour).
    std::vector<std::string> duplicateFields;
};

// The compared fields of the duplicate check: `id_instantie` and
// `id_persoon` when the setting `function_company_person` is on.
std::vector<std::string> duplicateColumns(const Settings& settings);
// The other positions with the same values of the compared fields that
// have a value; `ownId` left out.
std::vector<std::int64_t> findDuplicates(vexa::persistence::Database& database, const ValuesMap& values,
                                         const Settings& settings, std::optional<std::int64_t> ownId);

// The store rules in their order: both links, display text, telephone
// formats, change stamps, duplicate question. `values` receives the derived
// values; on refusal the user has been told why.
StoreOutcome storeRules(ValuesMap& values, const StoreContext& context);

// ---- fields ---------------------------------------------------------------

// Leaving an e-mail field: a value that is only a prefilled domain ("@...")
// becomes empty. Answers the value to keep.
std::string onLeaveEmail(const std::string& value);
// Leaving the mobile field: "06" alone (the prefill) becomes empty.
std::string onLeaveMobiel(const std::string& value);
// The at sign and the domain part of an organisation's e-mail address;
// empty when it holds no at sign.
std::string mailDomain(const std::string& email);

// ---- delete ---------------------------------------------------------------

// Offers to delete the position's notes and correspondence; a position's
// delete is never refused here.
void deleteRules(vexa::persistence::Database& database, std::int64_t functieId);

// The text of a position's address label, from its person and organisation.
std::string labelText(vexa::persistence::Database& database, const ValuesMap& functie,
                      const std::string& companyCountry);

}  // namespace stdapp::functie
