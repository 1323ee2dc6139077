/*
 * Works out headers, alignment, cell texts and sort order from a table's column types and a
 * record's values. A column name is first split at its dot, and a relation part leads to the
 * related table, whose type then decides alignment and text form. The functions keep no state, so
 * a list can call them in any order while drawing.
 */
#include "vexa/gui/lists/listcolumns.h"

#include <exception>

#include "vexa/core/logger.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace vexa::gui {

namespace {

// Splits "<relation>.<column>"; the relation part is empty for a plain column.
std::pair<std::string, std::string> splitPath(const std::string& column) {
    // Only the first dot counts: "a.b.c" gives "a" and "b.c". A name without a dot, or with one in
    // front, has an empty relation part and is looked up in the table itself.
    const std::size_t dot = column.find('.');
    if (dot == std::string::npos) return {std::string(), column};
    return {column.substr(0, dot), column.substr(dot + 1)};
}

}  // namespace

std::shared_ptr<const persistence::Type> shownColumnType(const persistence::Table& table,
                                                         const std::string& column) {
    const auto [relation, name] = splitPath(column);
    const persistence::Table* owner = &table;
    if (!relation.empty()) {
        owner = table.getRelationTable(relation);
        if (!owner) return nullptr;
    }
    auto it = owner->getTypeMap().find(name);
    return it == owner->getTypeMap().end() ? nullptr : it->second;
}

ColumnAlignment columnAlignment(const persistence::Table& table, const std::string& column) {
    // For a path this is the type of the column at its end, not of the relation. An unknown column
    // gives a null pointer, which fails each cast and so ends up left-aligned.
    const auto type = shownColumnType(table, column);
    if (dynamic_cast<const persistence::IntType*>(type.get()) ||
        dynamic_cast<const persistence::DateType*>(type.get()) ||
        dynamic_cast<const persistence::CurrencyType*>(type.get()))
        return ColumnAlignment::Right;
    return ColumnAlignment::Left;
}

std::string columnDisplayName(const persistence::Table& table, const std::string& column) {
    try {
        return table.getExternalColumnName(column);
    } catch (const std::exception&) {
        return column;
    }
}

std::string columnHeader(const persistence::Table& table, const std::string& column,
                         const UserColumnNames& userNames) {
    // Presence decides, not content, so a header the user emptied stays empty.
    auto it = userNames.find(column);
    return it != userNames.end() ? it->second : columnDisplayName(table, column);
}

std::string cellText(const std::shared_ptr<persistence::DBObject>& record, const std::string& column) {
    // Checked before anything is read from the record, as the code below relies on a live one.
    if (!record || record->isDeleted()) return _I("Non-existant record");
    const auto [relation, name] = splitPath(column);
    try {
        persistence::Table& table = record->getTable();
        if (relation.empty()) return table.getColumnType(name)->toString(record->get(name));
        const Value& reference = record->get(relation);
        if (reference.isNone()) return {};
        persistence::Table* related = table.getRelationTable(relation);
        if (!related) return {};
        std::shared_ptr<persistence::DBObject> target;
        try {
            // The inner catch keeps a failed lookup apart from other errors: it gives the fixed
            // text, while a failure outside it gives an empty cell.
            target = related->getObjectById(reference.asInt());
        } catch (const std::exception&) {
            return _I("Card does not exist");
        }
        if (!target || target->isDeleted()) return _I("Card does not exist");
        return related->getColumnType(name)->toString(target->get(name));
    } catch (const std::exception& e) {
        // A faulty column name or a value its type refuses: the cell stays
        // empty rather than breaking the drawing of the whole list.
        debug("LISTVIEW: no cell text", record->getTable().getName(), column, e);
        return {};
    }
}

std::pair<std::string, bool> sortAfterHeaderClick(const std::string& sortColumn, bool ascending,
                                                  const std::string& clicked) {
    // With "name" sorted ascending, a click on "name" gives descending and the next click
    // ascending again. A click on "date" starts ascending, whatever the direction was before.
    return {clicked, !(clicked == sortColumn && ascending)};
}

int sortImage(const std::string& column, const std::string& sortColumn, bool ascending) {
    if (column != sortColumn) return -1;
    return ascending ? 0 : 1;
}

}  // namespace vexa::gui
