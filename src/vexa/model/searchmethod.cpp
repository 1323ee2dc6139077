/*
 * Builds the three-condition searches and turns them into queryable conditions. A search starts
 * either from a table's own columns or from a template element, and both ways end in the
 * constructor, which checks the count. Each condition is kept as a column name, a position in the
 * list of kinds that the column's type allows, and a value. The position is resolved against a
 * table only when the conditions are made, so a bad column or position can surface as late as
 * that.
 */
#include "vexa/model/searchmethod.h"

#include <algorithm>
#include <cstdint>

#include "vexa/core/errors.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collectionxml.h"
#include "vexa/persistence/dbtypes.h"
#include "vexa/persistence/table.h"

namespace vexa::model {

SearchMethod::SearchMethod(std::string name, std::vector<ConditionTriple> triples, std::string sortColumn,
                           bool ascending)
    : name_(std::move(name)), triples_(std::move(triples)), sortColumn_(std::move(sortColumn)), ascending_(ascending) {
    // The parameters have been moved from by now, so the check and its message read the members.
    if (triples_.size() != 3)
        throw ValueError(formatText(_I("search method %s has %i conditions instead of three"),
                                    {name_, static_cast<std::int64_t>(triples_.size())}));
}

// Keeps the order of the triples; one that cannot be resolved throws, and no partial list is
// returned.
persistence::ConditionList SearchMethod::toConditions(const persistence::Table& table) const {
    persistence::ConditionList out;
    for (const ConditionTriple& triple : triples_)
        out.push_back(persistence::Condition::create(conditionKindOf(table, triple), table.getName(),
                                                     triple.columnName, triple.value));
    return out;
}

persistence::ConditionKind conditionKindOf(const persistence::Table& table, const ConditionTriple& triple) {
    const persistence::Type* type = conditionColumnType(table, triple.columnName);
    if (!type)
        throw ValueError(formatText(_I("table %s has no column \"%s\""), {table.getName(), triple.columnName}));
    const std::vector<persistence::ConditionKind>& allowed = type->conditions();
    // With four allowed kinds, 0 to 3 pass, while -1 and 4 throw.
    if (triple.conditionIndex < 0 || static_cast<std::size_t>(triple.conditionIndex) >= allowed.size())
        throw ValueError(formatText(_I("column %s allows no condition number %i"),
                                    {triple.columnName, static_cast<std::int64_t>(triple.conditionIndex)}));
    return allowed[static_cast<std::size_t>(triple.conditionIndex)];
}

SearchMethod defaultSearchMethod(const persistence::Table& table) {
    const std::vector<std::string>& columns = table.getColumnNames();
    if (columns.empty()) throw ValueError(formatText(_I("table %s describes no columns"), {table.getName()}));
    std::vector<ConditionTriple> triples;
    for (std::size_t i = 0; i < 3; ++i) {
        // A table with fewer than three columns repeats its last one: columns a and b give a, b,
        // b. The check for no columns above keeps the subtraction from wrapping around.
        const std::size_t at = std::min(i, columns.size() - 1);
        triples.push_back({columns[at], 0, table.getColumnTypes()[at]->defaultValue()});
    }
    return SearchMethod(_I("Default"), std::move(triples), columns.front(), true);
}

SearchMethod searchMethodFromTemplate(pugi::xml_node element, const persistence::Table& table) {
    const std::string name = element.attribute("name").as_string();
    const auto fault = [&](const std::string& what) {
        return DescriptionError(formatText(_I("search template \"%s\" of table %s: %s"), {name, table.getName(), what}));
    };
    if (name.empty()) throw fault(_I("the template has no name"));
    const std::vector<pugi::xml_node> children = childElements(element);
    if (children.empty()) throw fault(_I("the sort element is missing"));
    // The sort element counts as a child too, so six children are reported as five conditions.
    if (children.size() != 4)
        throw fault(formatText(_I("a search method has exactly three conditions, not %i"),
                               {static_cast<std::int64_t>(children.size() - 1)}));
    try {
        const SortSpec sort = readSort(children[0], table);
        std::vector<ConditionTriple> triples;
        for (std::size_t i = 1; i < children.size(); ++i) {
            ConditionSpec spec = readCondition(children[i], table);
            // The value is not checked against the column's type, unlike a saved collection's,
            // because a template's row may be empty.
            triples.push_back({spec.column, static_cast<int>(spec.index), std::move(spec.value)});
        }
        return SearchMethod(name, std::move(triples), sort.column, sort.ascending);
    } catch (const ValueError& e) {
        // Adds the template's and table's names, which the readers' messages may lack.
        throw fault(e.what());
    }
}

}  // namespace vexa::model
