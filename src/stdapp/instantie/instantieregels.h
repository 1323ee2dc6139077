// The rules of the organisations card. An organisation shares with persons
// the country taken from the company data, the town and postcode formats,
// the address lines, the change stamps, the duplicate question, the
// sequence number and the delete steps (persoonregels.h); what is its own:
// the short and official names, two addresses (`post_` for mail, `bezoek_`
// for visiting) each with its country, where a visiting address without a
// country of its own follows the mail country, the KIX code of each
// address, its duplicate fields and its counter `Volgnummer_Instantie`.
//
// Like the person rules these work on the card's field values and take
// what lies outside the card as parameters; questions and refusals reach
// the user through the dialog seam.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "stdapp/persoon/persoonregels.h"

namespace vexa::persistence {
class Database;
class Table;
}  // namespace vexa::persistence

namespace stdapp::instantie {

using persoon::Settings;
using persoon::ValuesMap;

// The two addresses, in the order the rules treat them.
inline constexpr const char* kPost = "post_";
inline constexpr const char* kBezoek = "bezoek_";

// Leaving a name field: when exactly one of `naam` and `naam_officieel` is
// filled, the other gets its value. Answers whether a value was copied.
bool vulNaam(ValuesMap& values);
// Leaving an e-mail field holding "info@domain": the website to suggest,
// "www.domain"; none otherwise.
std::optional<std::string> suggestWebsite(const std::string& email);
// The trade register number padded on the left with zeros to 8 characters.
std::string kvkNumber(const std::string& typed);
// Whether the mail street is a post-office box ("pb", "postbus", "postfach").
bool isPostOfficeBox(const std::string& straat);

// The columns the settings ask the duplicate check to compare:
// company_name (naam), company_nameformal (naam_officieel),
// company_pcode_number (post_postcode, post_huisnummer), company_email
// (email), company_kvk (kvknummer).
std::vector<std::string> duplicateColumns(const Settings& settings);
// The other organisations matching the card's values of those columns,
// sorted on naam_officieel descending; `ownId` left out.
persoon::Duplicates checkDuplicates(const vexa::persistence::Table& instantie, const ValuesMap& values,
                                    const Settings& settings, std::optional<std::int64_t> ownId);

// Whether the visiting address has any of its own fields filled.
bool hasVisitingAddress(const ValuesMap& values);

struct StoreContext {
    vexa::persistence::Database* database = nullptr;  // Instantie and Land
    std::string companyCountry;                       // the company data's country
    Settings settings;
    std::optional<std::int64_t> ownId;  // the record being edited; none for a new one
    // Takes the next organisation sequence number; the counter moves on at once.
    std::function<std::int64_t()> takeSequenceNumber;
    std::string stamp;  // the change stamp of now
    bool interactive = true;
};
using persoon::StoreOutcome;

// The store rules in their order: website, names, mail country, telephone
// formats, visiting country, towns and postcodes, address lines, change
// stamps, KIX codes, duplicate question, sequence number. `values` receives
// every derived value; on refusal it holds those of the steps before.
StoreOutcome storeRules(ValuesMap& values, const StoreContext& context);

// Before the delete: the positions at the organisation are locked (refused
// when one is being edited elsewhere), notes and correspondence are offered
// for deletion. `lockedPositions` receives the locks taken.
bool deleteRules(vexa::persistence::Database& database, std::int64_t instantieId,
                 std::vector<std::int64_t>& lockedPositions);
// After the delete: its characteristic links and positions go; the persons
// working there stay.
void afterDelete(vexa::persistence::Database& database, std::int64_t instantieId);

// The organisation the card shows when the program starts: the first whose
// `naam` contains the maker's name "Quennick" (case-insensitive), else the
// first whose `naam_officieel` does, each in the order of the table's first
// column; none when no name contains it.
std::optional<std::int64_t> startRecord(vexa::persistence::Database& database);

}  // namespace stdapp::instantie
