// The XML pieces that saved collections ("collection.xml") and the
// search-method templates of a table's description file share: the "sort"
// element, the "condition" element and the selection text. Values travel in
// the text form of their column's type, booleans as "True" and "False", so
// the files read back the same in every language.
//
// Readers check what they read against the table (the column exists, the
// operator is one the column's type allows, the value is a valid text form)
// and raise ValueError naming what is wrong; callers add which file and
// which entry it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "vexa/core/value.h"
#include "vexa/persistence/conditions.h"

namespace vexa::persistence {
class Table;
class Type;
}  // namespace vexa::persistence

namespace vexa::model {

// "True" or "False".
const char* boolText(bool value);
// Reads "True" or "False"; ValueError for any other text. `what` names the
// attribute in the message.
bool boolFromText(std::string_view text, std::string_view what);

// The ids as "[12, 40]"; "[]" for none.
std::string selectionToText(const std::vector<std::int64_t>& ids);
// Reads that form back (blanks around the parts are allowed); the empty
// text is no selection. ValueError for anything else.
std::vector<std::int64_t> selectionFromText(std::string_view text);

// The type of a column that conditions may test: a described column of the
// table, or "id". nullptr for any other name.
const persistence::Type* conditionColumnType(const persistence::Table& table, const std::string& column);

// Whether `column` may sort the table's records: a described column, "id",
// or "<relation column>.<column of the referenced table>".
bool isSortColumn(const persistence::Table& table, const std::string& column);

struct SortSpec {
    std::string column;
    bool ascending = true;
};

// Appends <sort columnname=".." ascending="True|False"/> to `parent`.
void writeSort(pugi::xml_node parent, const std::string& column, bool ascending);
// Reads a sort element. ValueError when the column cannot sort `table` or
// "ascending" is not "True" or "False".
SortSpec readSort(pugi::xml_node element, const persistence::Table& table);

// One condition as a file writes it, checked against the table.
struct ConditionSpec {
    std::string column;
    persistence::ConditionKind kind;
    // The kind's position in the column type's list of allowed kinds.
    std::size_t index = 0;
    // The program value; None for the emptiness tests.
    Value value;
};

// Appends <condition columnname=".." operator=".." value=".."/> for a
// condition on a column of `table`; the value in its type's text form ("" for
// none). ValueError for a column the table does not have, or a value that
// has no text form in that type.
void writeCondition(pugi::xml_node parent, const persistence::Table& table, const persistence::ConditionBase& condition);
// Reads a condition element. ValueError for an unknown column, an unknown
// operator, an operator the column's type does not allow, or a value that is
// not a valid text form of the type (the emptiness tests ignore the value).
ConditionSpec readCondition(pugi::xml_node element, const persistence::Table& table);
// The condition a spec stands for, on `table`.
persistence::ConditionPtr makeCondition(const persistence::Table& table, const ConditionSpec& spec);

// The element children of `node`, skipping comments and text.
std::vector<pugi::xml_node> childElements(pugi::xml_node node);

}  // namespace vexa::model
