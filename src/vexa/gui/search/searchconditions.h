// The query of the search dialogs without their windows: the conditions
// that the three condition rows add to the dialog's initial conditions, and
// the status text that names the rows left out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vexa/core/value.h"
#include "vexa/persistence/conditions.h"

namespace vexa::persistence {
class Table;
}

namespace vexa::gui {

// What one condition row holds when the dialog queries.
struct SearchRow {
    std::string columnName;
    // The kind chosen in the row's operator choice; none for a column whose
    // type allows no kinds.
    std::optional<persistence::ConditionKind> kind;
    // The value field's value (None for an empty field); none when the
    // field's content is not valid.
    std::optional<Value> value;
};

struct SearchConditions {
    persistence::ConditionList conditions;
    // The columns of the rows left out for an invalid value, in row order.
    std::vector<std::string> failedColumns;
};

// The initial conditions followed by one condition per row that says
// something: a row with a valid value adds (table, column, value) with its
// kind when the value is not None, or whatever the value when the kind is
// an emptiness test. A row with an invalid value is left out and its column
// noted; a row without a kind adds nothing.
SearchConditions buildSearchConditions(const persistence::Table& table, const persistence::ConditionList& initial,
                                       const std::vector<SearchRow>& rows);

// "" without failures, "Invalid field: %s" for one column, "Invalid fields:
// %s" with the columns joined by ", " for more (translated).
std::string searchErrorText(const std::vector<std::string>& failedColumns);

}  // namespace vexa::gui
