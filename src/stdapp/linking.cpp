/*
 * Adds, counts and removes records through the persistence tables, for cards that show linked
 * records. The counting and removing functions find their records with one "equals" condition on a
 * column. Bulk linking builds each junction record from defaultValues, overwrites the link's own
 * columns, and reports to the caller's LinkProgress after each holder, which is also where the
 * user can stop it.
 */
#include "stdapp/linking.h"

#include "vexa/core/logger.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/conditions.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp {

namespace {

// The column's own type turns the value into text, so a display text can be built from columns
// that are not text.
std::string textOf(const vexa::persistence::Table& table, const std::string& column, const vexa::Value& value) {
    return table.getColumnType(column)->toString(value);
}

}  // namespace

vexa::persistence::ValuesMap defaultValues(const vexa::persistence::Table& table) {
    vexa::persistence::ValuesMap values;
    // The names and the types are parallel lists: index i must mean the same column in both.
    for (std::size_t i = 0; i < table.getColumnNames().size(); ++i)
        values[table.getColumnNames()[i]] = table.getColumnTypes()[i]->defaultValue();
    return values;
}

std::int64_t getRefereeCount(vexa::persistence::Database& database, const std::string& table, std::int64_t id,
                             const std::string& column) {
    vexa::persistence::Table& t = database.getTableByName(table);
    return static_cast<std::int64_t>(
        t.getIdList({vexa::persistence::Condition::create("equals", table, column, id)}).size());
}

std::int64_t deleteAllRecordsWithValueFromTable(vexa::persistence::Database& database, const std::string& table,
                                                const std::string& column, const vexa::Value& value) {
    vexa::persistence::Table& t = database.getTableByName(table);
    // The ids are collected before the first removal, so the search never runs over a table that
    // is changing. An exception from a removal goes to the caller and leaves the remaining ids
    // untouched.
    const std::vector<std::int64_t> ids = t.getIdList({vexa::persistence::Condition::create("equals", table, column, value)});
    for (std::int64_t id : ids) t.removeObjectById(id);
    return static_cast<std::int64_t>(ids.size());
}

LinkCount linkCharacteristics(vexa::persistence::Database& database, const CharacteristicLink& link,
                              std::int64_t characteristicId, const std::vector<std::int64_t>& holderIds,
                              const vexa::Value& comment, const vexa::Value& memo, LinkProgress& progress) {
    vexa::persistence::Table& junction = database.getTableByName(link.junctionTable);
    vexa::persistence::Table& holders = database.getTableByName(link.holderTable);
    vexa::persistence::Table& characteristics = database.getTableByName(link.characteristicTable);
    // Read once, outside the loop's try: a characteristic that cannot be read throws to the caller
    // before anything is added, instead of counting as a failure for every holder.
    const std::string characteristicName =
        textOf(characteristics, "naam", characteristics.getObjectById(characteristicId)->get("naam"));

    LinkCount count;
    const int total = static_cast<int>(holderIds.size());
    for (std::int64_t holderId : holderIds) {
        try {
            auto holder = holders.getObjectById(holderId);
            // Defaults come first so that columns the link does not mention also have a value; the
            // assignments below then replace some of them.
            vexa::persistence::ValuesMap values = defaultValues(junction);
            values[link.characteristicColumn] = characteristicId;
            values[link.holderColumn] = holderId;
            // Not every junction table need have these two columns, so each is set only where it
            // exists.
            if (junction.hasColumn("opmerking")) values["opmerking"] = comment;
            if (junction.hasColumn("memo")) values["memo"] = memo;
            values[link.junctionDisplayColumn] = vexa::format(
                _I("%s - %s"), textOf(holders, link.holderDisplayColumn, holder->get(link.holderDisplayColumn)),
                characteristicName);
            junction.addObject(values);
            ++count.added;
        } catch (const std::exception& e) {
            vexa::debug(vexa::format("Linking characteristic %i to %s %i failed:", characteristicId, link.holderTable,
                                     holderId),
                        e.what());
            ++count.failed;
        }
        // Failures count as done too: with 5 holders of which 1 fails, the last update still gets
        // 5.
        const int done = count.added + count.failed;
        if (!progress.update(done, vexa::format(_I("Total Characteristics: %i \nExported: %i"), total, done))) {
            count.aborted = true;
            break;
        }
    }
    return count;
}

}  // namespace stdapp
