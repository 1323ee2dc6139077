/*
 * Turns ids into other ids or into e-mail addresses by querying the tables, and keeps no state
 * between calls. The id functions ask getIdList for the records whose column equals a given id,
 * once for a junction table and once per id for linked tables. The address functions read single
 * records and reduce what they find to trimmed text, where empty means no address. Looking up a
 * record by id goes through valueOf, so a record that can't be read is passed over instead of
 * ending the whole list.
 */
#include "stdapp/selecties.h"

#include <algorithm>
#include <unordered_set>

#include "vexa/core/errors.h"
#include "vexa/core/text.h"
#include "vexa/persistence/conditions.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::selectie {

using vexa::Value;
using vexa::persistence::Condition;
using vexa::persistence::Database;
using vexa::persistence::DBObject;
using vexa::persistence::Table;

namespace {

// The value of `column` of record `id`, or none when it cannot be read.
std::optional<Value> valueOf(Table& table, std::int64_t id, const std::string& column) {
    // Covers both a missing record and an unreadable column. Exceptions outside VexaError still
    // reach the caller.
    try {
        return table.getObjectById(id)->get(column);
    } catch (const vexa::VexaError&) {
        return std::nullopt;  // removed meanwhile
    }
}

// Trimming makes a field of only spaces count as no address; a value that isn't text does so too.
std::string textOf(const Value& value) { return value.isText() ? vexa::trim(value.asText()) : std::string(); }

// The `email` of the record that `column` of `record` refers to.
std::string referredEmail(Database& database, DBObject& record, const std::string& column,
                          const std::string& table) {
    const Value id = record.get(column);
    // A reference that isn't filled in holds no integer, so no record is looked up.
    if (!id.isInt()) return {};
    const std::optional<Value> email = valueOf(database.getTableByName(table), id.asInt(), "email");
    return email ? textOf(*email) : std::string();
}

}  // namespace

std::vector<std::int64_t> idsThroughJunction(Database& database, const std::string& cardTable,
                                             const std::string& junctionTable, const std::string& ownColumn,
                                             const std::string& otherColumn, std::int64_t otherId) {
    Table& junction = database.getTableByName(junctionTable);
    Table& card = database.getTableByName(cardTable);
    std::vector<std::int64_t> ids;
    std::unordered_set<std::int64_t> seen;
    for (std::int64_t link : junction.getIdList({Condition::equals(junctionTable, otherColumn, otherId)}, "id")) {
        const std::optional<Value> own = valueOf(junction, link, ownColumn);
        if (!own || !own->isInt() || seen.contains(own->asInt())) continue;
        // With no conditions this tests only whether the card exists. Links with own values 7, 7,
        // none and 9, where card 9 is gone, give just 7.
        if (!card.checkObjectWithConditions(own->asInt(), {})) continue;
        seen.insert(own->asInt());
        ids.push_back(own->asInt());
    }
    return ids;
}

std::vector<std::int64_t> linkedIds(Table& linked, const std::string& column, const std::vector<std::int64_t>& ids) {
    const std::string first = linked.getColumnNames().empty() ? std::string() : linked.getColumnNames().front();
    std::vector<std::int64_t> out;
    // One query per id, with the groups joined unmerged: if id 1 has records 10 and 12 and id 2
    // has 12, the result is 10, 12, 12.
    for (std::int64_t id : ids) {
        const std::vector<std::int64_t> group =
            linked.getIdList({Condition::equals(linked.getName(), column, id)}, first, true);
        out.insert(out.end(), group.begin(), group.end());
    }
    return out;
}

std::vector<std::int64_t> idsWithoutLinks(Table& linked, const std::string& column,
                                          const std::vector<std::int64_t>& ids) {
    std::vector<std::int64_t> out;
    for (std::int64_t id : ids)
        if (linked.getIdList({Condition::equals(linked.getName(), column, id)}).empty()) out.push_back(id);
    return out;
}

std::optional<std::string> firstFreeSelectionName(const std::string& word, const std::vector<std::string>& taken) {
    // Gaps are filled: with "Selection 1" and "Selection 3" taken the result is "Selection 2".
    // Names are compared exactly, including case.
    for (int n = 1; n <= 1000000; ++n) {
        std::string name = word + " " + std::to_string(n);
        if (std::find(taken.begin(), taken.end(), name) == taken.end()) return name;
    }
    return std::nullopt;
}

std::string emailAddressList(Table& table, const std::vector<std::int64_t>& ids) {
    std::string list;
    for (std::int64_t id : ids) {
        const std::optional<Value> email = valueOf(table, id, "email");
        if (!email) continue;
        const std::string address = textOf(*email);
        if (!address.empty()) list += address + "; ";
    }
    return list;
}

bool emailAddressListFits(const std::string& list) {
    // Counts characters rather than bytes, with the "; " after the last address included.
    const std::size_t length = vexa::utf8CharacterCount(list);
    return length >= 1 && length <= kLongestAddressList;
}

std::string positionEmailAddress(Database& database, DBObject& position, const std::string& emailPath) {
    std::string address = textOf(position.get("email"));
    if (!address.empty()) return address;
    // Only this exact text puts the person first; an empty or unknown setting means the
    // organisation first.
    const bool personFirst = emailPath == "Functie - Persoon - Instantie";
    const std::pair<const char*, const char*> order[] = {
        personFirst ? std::make_pair("id_persoon", "Persoon") : std::make_pair("id_instantie", "Instantie"),
        personFirst ? std::make_pair("id_instantie", "Instantie") : std::make_pair("id_persoon", "Persoon"),
    };
    // The second record is read only when the first gives no address.
    for (const auto& [column, table] : order) {
        address = referredEmail(database, position, column, table);
        if (!address.empty()) return address;
    }
    return {};
}

}  // namespace stdapp::selectie
