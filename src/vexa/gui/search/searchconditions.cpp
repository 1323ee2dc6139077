/*
 * Sorts the row contents in one pass into conditions, failed column names or nothing, then words
 * the failures for the user. The text function takes the failed columns that the first one
 * collected, so it runs second.
 */
#include "vexa/gui/search/searchconditions.h"

#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/table.h"

namespace vexa::gui {

using persistence::ConditionKind;

SearchConditions buildSearchConditions(const persistence::Table& table, const persistence::ConditionList& initial,
                                       const std::vector<SearchRow>& rows) {
    SearchConditions out;
    out.conditions = initial;
    for (const SearchRow& row : rows) {
        // This test comes before the one for a kind, so invalid content is reported even for a
        // column without kinds.
        if (!row.value) {
            out.failedColumns.push_back(row.columnName);
            continue;
        }
        if (!row.kind) continue;
        const bool emptiness = *row.kind == ConditionKind::isEmpty || *row.kind == ConditionKind::isNotEmpty;
        // An empty field sets no restriction: "equals" with None is dropped here, while an
        // emptiness test with None goes on.
        if (row.value->isNone() && !emptiness) continue;
        out.conditions.push_back(persistence::Condition::create(*row.kind, table.getName(), row.columnName,
                                                                emptiness ? Value() : *row.value));
    }
    return out;
}

std::string searchErrorText(const std::vector<std::string>& failedColumns) {
    if (failedColumns.empty()) return {};
    if (failedColumns.size() == 1) return format(_I("Invalid field: %s"), failedColumns.front());
    std::string joined;
    for (const std::string& column : failedColumns) joined += (joined.empty() ? "" : ", ") + column;
    return format(_I("Invalid fields: %s"), joined);
}

}  // namespace vexa::gui
