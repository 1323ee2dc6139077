// What a list view shows in its columns, worked out without any window: the
// header of a shown column, its alignment, the text of a cell and the sort
// that a click on a header asks for.
//
// A shown column is a column of the collection's table or a one-level path
// "<relation column>.<column>" naming a column of the record the relation
// points at. Cells never fail: a row without a record and a related record
// that cannot be read show fixed texts instead, because a list is drawn
// while other workstations remove records under it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vexa/persistence/dbtypes.h"

namespace vexa::persistence {
class DBObject;
class Table;
}  // namespace vexa::persistence

namespace vexa::gui {

// Column name -> the header text the user gave it (possibly empty).
using UserColumnNames = std::map<std::string, std::string>;

enum class ColumnAlignment { Left, Right };

// The type of a shown column of `table`, or nullptr when `column` is neither
// a column nor a one-level path through a relation column.
std::shared_ptr<const persistence::Type> shownColumnType(const persistence::Table& table, const std::string& column);

// Right for date, integer (relation ids included) and currency columns; left
// for all others and for unknown names.
ColumnAlignment columnAlignment(const persistence::Table& table, const std::string& column);

// The table's display name of a column or path; the name itself when the
// table cannot name it.
std::string columnDisplayName(const persistence::Table& table, const std::string& column);

// The header of a shown column: the user's text when `userNames` holds one
// (an empty text too), else the display name.
std::string columnHeader(const persistence::Table& table, const std::string& column,
                         const UserColumnNames& userNames);

// The text of one cell of a row whose record is `record` (nullptr when the
// row has none): the text form of the column's value, or for a path the
// text form of the related record's column; "" when the relation is empty;
// the translated "Card does not exist" when the related record cannot be
// read; the translated "Non-existant record" for a row without a (live)
// record. Never throws.
std::string cellText(const std::shared_ptr<persistence::DBObject>& record, const std::string& column);

// The sort a click on the header of `clicked` asks for: descending when that
// column is sorted ascending now, ascending otherwise.
std::pair<std::string, bool> sortAfterHeaderClick(const std::string& sortColumn, bool ascending,
                                                  const std::string& clicked);

// The header image of a shown column: 0 ("down") when the collection is
// sorted ascending by it, 1 ("up") when descending, -1 when it is not the
// sort column.
int sortImage(const std::string& column, const std::string& sortColumn, bool ascending);

}  // namespace vexa::gui
