// Search methods: the predefined searches that the find and collection
// dialogs offer for a table. A method fills the dialogs' three condition rows
// (column, kind of test, value) and their sort with one click.
//
// A row is a condition triple. Its kind is kept as an index into the column
// type's list of allowed kinds (dbtypes.h), which is how the dialogs' operator
// choices count, so a triple is only meaningful with its table. Every model
// offers the default method first; the others come from the templates of the
// table's description file.
#pragma once

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "vexa/core/value.h"
#include "vexa/persistence/conditions.h"

namespace vexa::persistence {
class Table;
}

namespace vexa::model {

// One condition row of a search method.
struct ConditionTriple {
    std::string columnName;
    // Position of the kind in the column type's list of allowed kinds.
    int conditionIndex = 0;
    // A program value of the column's type, or None.
    Value value;
    bool operator==(const ConditionTriple&) const = default;
};

class SearchMethod {
public:
    // A method has exactly three triples; any other number is a ValueError.
    SearchMethod(std::string name, std::vector<ConditionTriple> triples, std::string sortColumn, bool ascending);

    const std::string& getName() const { return name_; }
    // The three triples, in row order.
    const std::vector<ConditionTriple>& getTriples() const { return triples_; }
    const std::string& getSortColumnName() const { return sortColumn_; }
    bool getSortAscending() const { return ascending_; }

    // The three rows as conditions on `table`. ValueError for a column the
    // table does not have or an index outside its type's list.
    persistence::ConditionList toConditions(const persistence::Table& table) const;

    bool operator==(const SearchMethod&) const = default;

private:
    std::string name_;
    std::vector<ConditionTriple> triples_;
    std::string sortColumn_;
    bool ascending_;
};

// The kind a triple stands for on `table`. ValueError for a column the
// table does not have or an index outside its type's list.
persistence::ConditionKind conditionKindOf(const persistence::Table& table, const ConditionTriple& triple);

// The method every model offers first, named with the translation of
// "Default": the table's columns 0, 1 and 2 (the last one repeated when the
// table has fewer), each with the first kind its type allows and the type's
// default value, sorted by the first column ascending. ValueError for a
// table without columns.
SearchMethod defaultSearchMethod(const persistence::Table& table);

// Where the methods offered to the user begin in a model's list (default
// method first): the default method is offered only when it is the only
// one, so 0 for a list of one and 1 otherwise.
inline std::size_t firstOfferedMethod(const std::vector<SearchMethod>& methods) { return methods.size() == 1 ? 0 : 1; }

// A method from a template element of a table's description file: attribute
// "name", then a "sort" element and three condition elements (element
// names are not read). DescriptionError naming the template and the fault
// for a missing name, a sort or condition that does not fit the table, or a
// number of conditions other than three.
SearchMethod searchMethodFromTemplate(pugi::xml_node element, const persistence::Table& table);

}  // namespace vexa::model
