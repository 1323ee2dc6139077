// A saved collection that is not open: the data a named collection of a
// table is rebuilt from (conditions, selection, sort and the record that was
// current), without an id list. The table's model holds its saved
// collections by name, writes them to "collection.xml" and reads them back.
//
// While a saved collection is open, its three hooks follow the open
// collection (Model::openSavedCollection registers them), so what the model
// writes is the selection, sort and current record the user left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vexa/persistence/conditions.h"

namespace vexa::model {

class Collection;
class Model;

// The four data items of a saved collection, as getAllCollectionData
// answers them.
struct CollectionData {
    persistence::ConditionList conditions;
    std::vector<std::int64_t> selection;
    std::string sortColumn;
    bool ascending = true;
};

class InactiveCollection {
public:
    // An empty `sortColumn` stands for the table's first column, as with an
    // open collection.
    explicit InactiveCollection(Model& model, persistence::ConditionList conditions = {},
                                std::vector<std::int64_t> selection = {}, std::string sortColumn = {},
                                bool ascending = true, std::int64_t currentId = 1);
    InactiveCollection(const InactiveCollection&) = delete;
    InactiveCollection& operator=(const InactiveCollection&) = delete;

    Model& getModel() const { return *model_; }

    persistence::ConditionList getConditions() const { return conditions_; }
    void setConditions(persistence::ConditionList conditions) { conditions_ = std::move(conditions); }
    std::vector<std::int64_t> getSelection() const { return selection_; }
    void setSelection(std::vector<std::int64_t> selection) { selection_ = std::move(selection); }
    const std::string& getSortColumnName() const { return sortColumn_; }
    void setSortColumnName(const std::string& column);
    bool getSortAscending() const { return ascending_; }
    void setSortAscending(bool ascending) { ascending_ = ascending; }
    // The record that is current when the collection opens; 1 when never set.
    std::int64_t getCurrentId() const { return currentId_; }
    void setCurrentId(std::int64_t id) { currentId_ = id; }

    CollectionData getAllCollectionData() const;
    void setAllCollectionData(CollectionData data);

    // Hooks for the open collection's listeners: each copies one item.
    // The current id (kept when the collection has no current record).
    void onCurrentIdChanged(const Collection& collection);
    void onSelectionChanged(const Collection& collection);
    // The sort column and direction.
    void onSortingChanged(const Collection& collection);

private:
    Model* model_;
    persistence::ConditionList conditions_;
    std::vector<std::int64_t> selection_;
    std::string sortColumn_;
    bool ascending_;
    std::int64_t currentId_;
};

}  // namespace vexa::model
