// Database: id queries from conditions, the test of one record against
// conditions, and the change queries of the change notification.
//
// Every table and column name that reaches the SQL text is checked against
// the registry first (the registry's names come from the checked schema
// description), so a condition, sort column or join pair can never carry
// SQL of its own; every value, the deleted mark included, is a parameter.
//
// An id list is one statement whatever the table's size: the server filters,
// joins and sorts, and the ids are read in one pass. Joins always go to the
// primary key of the referenced table, so a record appears at most once and
// no DISTINCT is needed (which would also forbid sorting by a column that is
// not selected).
#include <algorithm>
#include <set>

#include "vexa/core/errors.h"
#include "vexa/core/globals.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/firebird/resultset.h"
#include "vexa/persistence/firebird/statement.h"
#include "vexa/persistence/firebird/transaction.h"

namespace vexa::persistence {

namespace {

// The `deleted` mark of the records the program sees now.
std::int64_t currentMode() { return runState().reverseDelete ? 1 : 0; }

// Query statements are kept like the record store's; with many shapes of
// condition lists the kept set is emptied now and then rather than grown
// without end.
constexpr std::size_t maxKeptStatements = 500;

// The type of a column that conditions and sorting may name: a described
// column, or the meta column id (a whole number).
const Type* queryColumnType(const Table& table, const std::string& column) {
    if (column == "id") return intType().get();
    auto it = table.getTypeMap().find(column);
    return it == table.getTypeMap().end() ? nullptr : it->second.get();
}

ValueError unknownColumn(const std::string& table, const std::string& column) {
    return ValueError(formatText(_I("unknown column in query: %s.%s"), {table, column}));
}

// One joined table, checked.
struct Join {
    std::string leftTable;
    std::string leftColumn;
    std::string rightTable;
    std::string alias;  // empty: the table's own name
    const std::string& name() const { return alias.empty() ? rightTable : alias; }
};

std::pair<std::string, std::string> splitQualified(const std::string& text) {
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos) return {text, {}};
    return {text.substr(0, dot), text.substr(dot + 1)};
}

}  // namespace

Value Database::getSqlValueFromCondition(const ConditionBase& condition) const {
    const Table& table = getTableByName(condition.getTableName());
    const Type* type = queryColumnType(table, condition.getColumnName());
    if (!type) throw unknownColumn(table.getName(), condition.getColumnName());
    if (!condition.hasParameter()) return Value();
    return condition.formatSqlValue(type->toSql(condition.getValue()));
}

SqlQuery Database::idListQuery(const std::string& table, const ConditionList& conditions,
                               const std::string& sortColumn, bool ascending,
                               const std::vector<JoinPair>& joinPairs) const {
    const Table& t = getTableByName(table);
    const std::string& name = t.getName();
    const Value mode = currentMode();

    // The joins: each one a relation column of the queried table or of a
    // table joined before it, to the id of the table that column points at.
    std::vector<Join> joins;
    std::set<std::string> joined{name};
    for (const JoinPair& pair : joinPairs) {
        const auto [leftTable, leftColumn] = splitQualified(pair.left);
        const auto [rightTable, rightColumn] = splitQualified(pair.right);
        const ValueError faulty(formatText(_I("invalid join: %s = %s"), {pair.left, pair.right}));
        if (!tableMap_.contains(leftTable) || !joined.contains(leftTable)) throw faulty;
        const Table* target = getTableByName(leftTable).getRelationTable(leftColumn);
        if (!target || target->getName() != rightTable || rightColumn != "id") throw faulty;
        // Named again for the lambda: structured bindings cannot be captured
        // by every compiler the fuzz targets are built with.
        const bool same =
            std::any_of(joins.begin(), joins.end(), [&table = leftTable, &column = leftColumn](const Join& j) {
                return j.leftTable == table && j.leftColumn == column;
            });
        if (same) continue;
        // One table joined twice (or the queried table joined to itself)
        // would make the names that conditions use ambiguous.
        if (joined.contains(rightTable)) throw faulty;
        joins.push_back({leftTable, leftColumn, rightTable, {}});
        joined.insert(rightTable);
    }

    // The sort, which may add a join of its own.
    std::string order;
    if (!sortColumn.empty()) {
        const std::string direction = ascending ? "ASC" : "DESC";
        const ValueError faulty(formatText(_I("unknown sort column of table %s: %s"), {name, sortColumn}));
        const auto [first, second] = splitQualified(sortColumn);
        if (second.empty()) {
            if (!queryColumnType(t, first)) throw faulty;
            order = "ORDER BY " + name + "." + first + " " + direction;
        } else {
            const Table* target = t.getRelationTable(first);
            if (!target || second.find('.') != std::string::npos || !queryColumnType(*target, second)) throw faulty;
            auto existing = std::find_if(joins.begin(), joins.end(), [&name, &column = first](const Join& j) {
                return j.leftTable == name && j.leftColumn == column;
            });
            std::string sortTable;
            if (existing != joins.end()) {
                sortTable = existing->name();
            } else {
                // A table that is already in the statement under its own
                // name (the queried one, for a relation to itself) is
                // joined once more under another name, which no condition
                // can use.
                Join join{name, first, target->getName(), {}};
                if (joined.contains(join.rightTable)) join.alias = "vexa_sortref";
                sortTable = join.name();
                joins.push_back(std::move(join));
            }
            order = "ORDER BY " + sortTable + "." + second + " " + direction;
        }
        order += ", " + name + ".id " + direction;
    }

    SqlQuery query;
    std::string from = name;
    for (const Join& j : joins) {
        from += " LEFT JOIN " + j.rightTable + (j.alias.empty() ? "" : " " + j.alias) + " ON " + j.name() +
                ".deleted = ? AND " + j.leftTable + "." + j.leftColumn + " = " + j.name() + ".id";
        query.params.push_back(mode);
    }

    std::string where;
    for (const ConditionPtr& condition : conditions) {
        if (!condition) continue;
        const std::string& conditionTable = condition->getTableName();
        if (!tableMap_.contains(conditionTable))
            throw InvalidTableError(formatText(_I("unknown table: %s"), {conditionTable}));
        if (!joined.contains(conditionTable))
            throw ValueError(formatText(_I("a condition on table %s needs that table joined to %s"),
                                        {conditionTable, name}));
        if (condition->hasParameter())
            query.params.push_back(getSqlValueFromCondition(*condition));
        else
            getSqlValueFromCondition(*condition);  // checks the column
        where += condition->sqlCode() + " AND ";
    }
    where += name + ".deleted = ?";
    query.params.push_back(mode);

    query.sql = "SELECT " + name + ".id FROM " + from + " WHERE " + where;
    if (!order.empty()) query.sql += " " + order;
    return query;
}

std::vector<std::int64_t> Database::getIdList(const std::string& table, const ConditionList& conditions,
                                              const std::string& sortColumn, bool ascending,
                                              const std::vector<JoinPair>& joins) {
    const SqlQuery query = idListQuery(table, conditions, sortColumn, ascending, joins);
    std::vector<std::int64_t> ids;
    inReadTransaction([&](fb::Transaction& tr) {
        if (statements_.size() >= maxKeptStatements) dropPreparedStatements();
        fb::ResultSet rows = prepared(tr, query.sql).open(tr, query.params);
        while (rows.next()) ids.push_back(rows[0].asInt());
    });
    return ids;
}

bool Database::checkRecordWithConditions(const std::string& table, std::int64_t id,
                                         const ConditionList& conditions) {
    const Table& t = getTableByName(table);
    const std::string& name = t.getName();
    ValueList params;
    std::string where;
    for (const ConditionPtr& condition : conditions) {
        if (!condition) continue;
        if (condition->getTableName() != name)
            throw ValueError(formatText(_I("a condition on table %s needs that table joined to %s"),
                                        {condition->getTableName(), name}));
        const Value parameter = getSqlValueFromCondition(*condition);
        if (condition->hasParameter()) params.push_back(parameter);
        where += condition->sqlCode() + " AND ";
    }
    where += name + ".deleted = ? AND " + name + ".id = ?";
    params.emplace_back(currentMode());
    params.emplace_back(id);
    const std::string sql = "SELECT " + name + ".id FROM " + name + " WHERE " + where;
    bool found = false;
    inReadTransaction([&](fb::Transaction& tr) {
        if (statements_.size() >= maxKeptStatements) dropPreparedStatements();
        fb::ResultSet rows = prepared(tr, sql).open(tr, params);
        found = rows.next();
        rows.close();
    });
    return found;
}

std::vector<std::int64_t> Database::getChangedIdList(const std::string& table) {
    std::vector<std::int64_t> ids;
    for (const RecordVersion& r : getRecordVersionsFrom(table, getTableByName(table).getLastVersion(), true))
        ids.push_back(r.id);
    return ids;
}

std::vector<RecordVersion> Database::getRecordVersionsFrom(const std::string& table, std::int64_t version,
                                                           bool strictly) {
    const Table& t = getTableByName(table);
    const std::string sql = "SELECT id, version FROM " + t.getName() + " WHERE version " + (strictly ? ">" : ">=") +
                            " ? ORDER BY version, id";
    std::vector<RecordVersion> out;
    inReadTransaction([&](fb::Transaction& tr) {
        fb::ResultSet rows = prepared(tr, sql).open(tr, {version});
        while (rows.next()) out.push_back({rows[0].asInt(), rows[1].isInt() ? rows[1].asInt() : 0});
    });
    return out;
}

}  // namespace vexa::persistence
