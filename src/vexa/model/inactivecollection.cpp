/*
 * Keeps the conditions, selection, sort and current record id of a saved collection. Code can set
 * them directly, or the three hooks copy them from an open collection as it changes. Conditions
 * have no hook, so following an open collection leaves them as they were.
 */
#include "vexa/model/inactivecollection.h"

#include "vexa/model/collection.h"
#include "vexa/model/model.h"
#include "vexa/persistence/table.h"

namespace vexa::model {

namespace {

// Turns an empty name into the table's first column. With a table that has no columns the name
// stays empty.
std::string sortColumnOf(const Model& model, std::string column) {
    const std::vector<std::string>& columns = model.getTable().getColumnNames();
    if (column.empty() && !columns.empty()) return columns.front();
    return column;
}

}  // namespace

InactiveCollection::InactiveCollection(Model& model, persistence::ConditionList conditions,
                                       std::vector<std::int64_t> selection, std::string sortColumn, bool ascending,
                                       std::int64_t currentId)
    : model_(&model),
      conditions_(std::move(conditions)),
      selection_(std::move(selection)),
      sortColumn_(sortColumnOf(model, std::move(sortColumn))),
      ascending_(ascending),
      currentId_(currentId) {}

void InactiveCollection::setSortColumnName(const std::string& column) { sortColumn_ = sortColumnOf(*model_, column); }

CollectionData InactiveCollection::getAllCollectionData() const {
    return {conditions_, selection_, sortColumn_, ascending_};
}

// Replaces four items together, but not the current record id, which CollectionData does not
// carry.
void InactiveCollection::setAllCollectionData(CollectionData data) {
    conditions_ = std::move(data.conditions);
    selection_ = std::move(data.selection);
    sortColumn_ = sortColumnOf(*model_, std::move(data.sortColumn));
    ascending_ = data.ascending;
}

// Without a current record the last known id stays, so emptying the open collection does not lose
// it.
void InactiveCollection::onCurrentIdChanged(const Collection& collection) {
    if (const std::optional<std::int64_t> id = collection.getCurrentId()) currentId_ = *id;
}

void InactiveCollection::onSelectionChanged(const Collection& collection) { selection_ = collection.getSelection(); }

void InactiveCollection::onSortingChanged(const Collection& collection) {
    sortColumn_ = collection.getSortColumnName();
    ascending_ = collection.getSortAscending();
}

}  // namespace vexa::model
