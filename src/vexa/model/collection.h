// A collection: what a table view, a list, a card and application code work
// on. It is an ordered list of record ids of one table, defined by a list of
// conditions (joined by AND) and a sort column, with a current record, a
// selection (a subset of the ids that the user marked) and an edit state
// (collectionstate.h) that decides which record commands are allowed. It is
// the one place where the record life cycle (new, edit, store, abort,
// delete) and navigation are enforced.
//
// A collection keeps itself up to date without re-querying: its model passes
// on every record this workstation adds, changes or removes through the
// table (onAddObject, onUpdateObject, onRemoveObject) and every batch of ids
// that other workstations changed (onDBChanged). Records that arrive that way
// stand at the front of the list until the next re-query sorts them in; a
// record that leaves takes the current record with it to the one that
// followed it (or the new last one). Changes that arrive in an edit state
// move the current record's position but never change the state.
//
// Views follow a collection through its listener lists (core/listenerlist.h):
// each registration answers a Subscription that removes that listener.
// Collections are used only on the GUI thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "vexa/core/errors.h"
#include "vexa/persistence/conditions.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/dbtypes.h"
#include "vexa/persistence/recordtypes.h"
#include "vexa/model/collectionstate.h"
#include "vexa/core/listenerlist.h"

namespace vexa::persistence {
class Table;
}

namespace vexa::model {

class Model;

// A position outside the id list: "number %i out of bounds: 0, %i".
class IndexError : public VexaError {
public:
    explicit IndexError(const std::string& message = {}) : VexaError(message) {}
};

class Collection {
public:
    using Listener = vexa::ListenerList<>::Function;
    using CollectionListener = vexa::ListenerList<Collection&>::Function;

    // Queries the id list at once and takes StateEmpty or StateView, with the
    // first record current when there is one. An empty `sortColumn` stands
    // for the table's first column; a one-level path ("id_land.landnaam")
    // sorts by a referenced column. The query's errors (unknown column,
    // invalid condition value) are thrown.
    explicit Collection(Model& model, persistence::ConditionList conditions = {}, std::string sortColumn = {},
                        bool ascending = true);
    // A fresh collection of `model` with the conditions, sort and records of
    // `like` (a collection of the same model), taken without a query: the
    // model's system collections all start over the whole table.
    Collection(Model& model, const Collection& like);
    Collection(const Collection&) = delete;
    Collection& operator=(const Collection&) = delete;

    // The name under which its model holds it; "" when the model does not.
    std::string getName() const;

    // ---- ids and records ----------------------------------------------------

    std::vector<std::int64_t> getIdList() const { return ids_; }
    std::int64_t getSize() const { return static_cast<std::int64_t>(ids_.size()); }
    bool isEmpty() const { return ids_.empty(); }
    bool contains(std::int64_t id) const { return idSet_.contains(id); }
    // The position of `id` in the list, or nothing.
    std::optional<std::int64_t> getNumberOfId(std::int64_t id) const;

    // Position and id of the current record; both nothing when the list is
    // empty.
    std::optional<std::int64_t> getCurrentId() const { return currentId_; }
    std::optional<std::int64_t> getCurrentNumber() const { return currentNumber_; }
    // The current record, or nullptr (none, or it cannot be read).
    std::shared_ptr<persistence::DBObject> getCurrentObject() const;
    // The record at `number`, or nullptr when the position is outside the
    // list or the record cannot be read.
    std::shared_ptr<persistence::DBObject> getObjectByNumber(std::int64_t number) const;
    // The record of `id` through the table. GetError "No such id in
    // collection: %i" when the id is not in the list; the table's GetError
    // when it cannot be read.
    std::shared_ptr<persistence::DBObject> getObjectById(std::int64_t id) const;

    // Makes the record at `number` current and fires navigate, then current
    // id changed. IndexError outside 0 to size - 1.
    void setCurrentNumber(std::int64_t number);
    // The same by id; an id that is not in the list changes nothing (logged).
    void setCurrentNumberById(std::int64_t id);

    // ---- sort and conditions --------------------------------------------------

    // Each sets, re-queries, keeps the current record current when it stays
    // in the list, and fires refresh, then sorting changed. In an edit state
    // they raise StateError and change nothing; a faulty column raises the
    // query's error and changes nothing.
    void setSortColumnName(const std::string& column);
    void setSortAscending(bool ascending);
    void setSort(const std::string& column, bool ascending);
    const std::string& getSortColumnName() const { return sortColumn_; }
    bool getSortAscending() const { return ascending_; }
    std::pair<std::string, bool> getSort() const { return {sortColumn_, ascending_}; }

    // Sets the conditions and re-queries; the first record becomes current
    // (navigate fires) and selected ids that left the list are dropped;
    // fires refresh. In an edit state StateError and nothing changes.
    void setConditions(persistence::ConditionList conditions);
    persistence::ConditionList getConditions() const { return conditions_; }

    // ---- selection ----------------------------------------------------------

    // Whether the record at `number` is selected (false outside the list).
    bool getSelected(std::int64_t number) const;
    bool isSelected(std::int64_t id) const { return selectionSet_.contains(id); }
    // Selects or unselects the record at `number`. IndexError outside the list.
    void setSelected(std::int64_t number, bool selected);
    // Selects exactly the given ids that are in the list, in the given order.
    void setSelection(const std::vector<std::int64_t>& ids);
    std::vector<std::int64_t> getSelection() const { return selection_; }
    void selectAll();
    void selectNone();
    // Selects exactly the ids of the list that were not selected, in list order.
    void selectInvert();
    // Each selection operation fires refresh, then selection changed.

    // Writes the selection as a selection file (selectionfile.h); IOError.
    void saveSelectionToFile(const std::filesystem::path& path) const;
    // Reads a selection file and applies it with setSelection. IOError for a
    // file that cannot be read or is no selection file, WrongTableError
    // (message: the file's table name) for one of another table; then
    // nothing changes.
    void readSelectionFromFile(const std::filesystem::path& path);

    // ---- the record life cycle ----------------------------------------------
    // Each asks the state first (collectionstate.h); a command it does not
    // allow raises StateError and changes nothing.

    // `new`: enter StateEditNew for a record that does not exist yet.
    void newRecord();
    // Enter StateEditCurrent for the current record, whose id is remembered.
    void edit();
    // Leave the edit state without storing.
    void abort();
    // In StateEditNew: adds a record with `values` (column -> program value)
    // through the table and makes it current when it belongs here. In
    // StateEditCurrent: sets the values on the record whose edit began (each
    // validated by its type) and stores it through the table. Answers the
    // stored object. On failure (the type's error, AddError, GetError when
    // another workstation removed the record) the edit state stays.
    std::shared_ptr<persistence::DBObject> store(const persistence::ValuesMap& values);
    // `delete`: removes the current record through the table; the next
    // record becomes current, else the previous one, else none.
    void deleteRecord();

    // Navigation in StateView; next and prev do nothing at the ends.
    void begin();
    void prev();
    void next();
    void end();

    const CollectionState& getState() const { return *state_; }
    // Sets the state as it stands, without listeners or checks.
    void setState(const CollectionState& state) { state_ = &state; }
    // True from an accepted new or edit until a successful store or abort.
    bool inEditMode() const { return inEditMode_; }
    // The record whose edit began (StateEditCurrent); nothing outside that
    // state. It stays the edited record when the current record moves
    // meanwhile (another view navigating this collection).
    std::optional<std::int64_t> getEditedId() const { return editId_; }
    // Outside the edit states: StateEmpty for an empty list, else StateView.
    // In an edit state StateError "can't call update state when in edit mode".
    void updateViewState();

    // ---- changes from the model ---------------------------------------------

    // A record this workstation added: when it meets the conditions its id
    // goes to the front of the list (becoming current if the list was empty)
    // and refresh fires; otherwise nothing happens at all.
    void onAddObject(std::int64_t id);
    // The same when it is known already whether the record meets the
    // collection's conditions (the model tests each list of conditions once
    // for all its collections).
    void onAddObject(std::int64_t id, bool meets);
    // A record this workstation changed: it enters or leaves the list as it
    // now meets the conditions or not; fires refresh.
    void onUpdateObject(std::int64_t id);
    void onUpdateObject(std::int64_t id, bool meets);
    // A record this workstation removed: it leaves the list and the
    // selection; fires refresh.
    void onRemoveObject(std::int64_t id);
    // Records other workstations changed, in order: each is taken in as
    // added, changed or removed by whether it now meets the conditions and
    // is in the list. Refresh fires once for the batch (when anything
    // fired it), then DB changed once. Navigate is not fired for a current
    // record that left.
    void onDBChanged(const std::vector<std::int64_t>& ids);

    // ---- the table's columns ------------------------------------------------

    persistence::Table& getTable() const { return *table_; }
    Model& getModel() const { return *model_; }
    const std::map<std::string, std::shared_ptr<const persistence::Type>>& getTypeMap() const;
    bool columnExists(const std::string& column) const;
    const std::vector<std::string>& getColumnNames() const;
    const std::vector<std::shared_ptr<const persistence::Type>>& getColumnTypes() const;
    // The table's columns, then for each relation column in order
    // "<relation column>.<column>" for every column of the table it points at.
    std::vector<std::string> getAllColumnNames() const;

    // ---- listeners ------------------------------------------------------------
    // Each add answers the Subscription that removes that listener.

    Subscription addNewListener(Listener f) { return newListeners_.add(std::move(f)); }
    Subscription addEditListener(Listener f) { return editListeners_.add(std::move(f)); }
    Subscription addAbortListener(Listener f) { return abortListeners_.add(std::move(f)); }
    // After the state change of a store.
    Subscription addStoreListener(Listener f) { return storeListeners_.add(std::move(f)); }
    Subscription addDeleteListener(Listener f) { return deleteListeners_.add(std::move(f)); }
    // Every setCurrentNumber.
    Subscription addNavigateListener(Listener f) { return navigateListeners_.add(std::move(f)); }
    // Any change of the id list, the sort or the selection.
    Subscription addRefreshListener(Listener f) { return refreshListeners_.add(std::move(f)); }
    Subscription addSelectionChangedListener(CollectionListener f) {
        return selectionChangedListeners_.add(std::move(f));
    }
    Subscription addSortingChangedListener(CollectionListener f) { return sortingChangedListeners_.add(std::move(f)); }
    // The end of taking in other workstations' changes.
    Subscription addDBChangedListener(Listener f) { return dbChangedListeners_.add(std::move(f)); }
    // Every setCurrentNumber, after the navigate listeners.
    Subscription addCurrentIdChangedListener(CollectionListener f) {
        return currentIdChangedListeners_.add(std::move(f));
    }

private:
    friend class CollectionState;

    // Re-query: the ids that meet the conditions in the sort order, then the
    // current record re-fixed and the selection cut to the list.
    void _createIdList();
    // Re-fixes the current record after the id list changed, without firing:
    // the current id keeps its record when it is still there, else the record
    // that moved into its place becomes current, else the last, else none.
    void _updateCurrentCardInfo();
    // Puts a query's answer in place as the id list.
    void takeIdList(std::vector<std::int64_t> ids);
    void insertAtFront(std::int64_t id);
    // Takes `id` out of the list; false when it was not there.
    bool eraseId(std::int64_t id);
    // Drops selected ids that are no longer in the list; true when any left.
    bool cutSelectionToList();
    void takeSelection(std::vector<std::int64_t> ids);
    void checkNotEditing() const;
    void fireRefresh();
    void fireSelectionChanged();
    // Whether the model passes the table's changes to this collection.
    bool heldByModel() const;
    // The parts of onAddObject / onUpdateObject after the condition test.
    void addMeeting(std::int64_t id);
    void updateWith(std::int64_t id, bool meets);

    // The steps the states take (collectionstate.h).
    void enterNew();
    void enterEdit();
    void leaveEdit();
    std::shared_ptr<persistence::DBObject> storeNew(const persistence::ValuesMap& values);
    std::shared_ptr<persistence::DBObject> storeCurrent(const persistence::ValuesMap& values);
    void deleteCurrent();
    void move(Move move);

    Model* model_;
    persistence::Table* table_;
    persistence::ConditionList conditions_;
    std::string sortColumn_;
    bool ascending_ = true;

    std::vector<std::int64_t> ids_;
    std::unordered_set<std::int64_t> idSet_;  // the same ids, for membership
    std::optional<std::int64_t> currentNumber_;
    std::optional<std::int64_t> currentId_;
    std::vector<std::int64_t> selection_;
    std::unordered_set<std::int64_t> selectionSet_;

    const CollectionState* state_;
    bool inEditMode_ = false;
    // The record whose edit began (StateEditCurrent).
    std::optional<std::int64_t> editId_;
    // While taking in a batch of changes, refresh fires once at the end.
    bool batching_ = false;
    bool refreshPending_ = false;

    vexa::ListenerList<> newListeners_;
    vexa::ListenerList<> editListeners_;
    vexa::ListenerList<> abortListeners_;
    vexa::ListenerList<> storeListeners_;
    vexa::ListenerList<> deleteListeners_;
    vexa::ListenerList<> navigateListeners_;
    vexa::ListenerList<> refreshListeners_;
    vexa::ListenerList<Collection&> selectionChangedListeners_;
    vexa::ListenerList<Collection&> sortingChangedListeners_;
    vexa::ListenerList<> dbChangedListeners_;
    vexa::ListenerList<Collection&> currentIdChangedListeners_;
};

}  // namespace vexa::model
