/*
 * Keeps a list of record ids in step with a table query and with the changes reported afterwards.
 * A query's answer fills the list and a matching set; later single changes edit both in place,
 * then re-fix the current record and trim the selection. Record commands go to a shared state
 * object, which calls back into the private steps here to do the work and switch state. Those
 * steps settle list, current record and state before firing their own listeners, so that a view
 * reading the collection from a listener finds them in agreement.
 */
#include "vexa/model/collection.h"

#include <algorithm>
#include <tuple>

#include "vexa/core/logger.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"
#include "vexa/model/model.h"
#include "vexa/model/selectionfile.h"
#include "vexa/persistence/table.h"

namespace vexa::model {

using persistence::ConditionList;
using persistence::DBObject;
using persistence::ValuesMap;

namespace {

// From this many changed ids on, one query for the whole list answers which
// of them meet the conditions faster than one query per id.
constexpr std::size_t kBatchQueryThreshold = 16;

// An empty name becomes the first column: with columns "id" and "name", "" gives "id". A table
// without columns leaves it empty.
std::string defaultSortColumn(const persistence::Table& table, std::string sortColumn) {
    if (sortColumn.empty() && !table.getColumnNames().empty()) return table.getColumnNames().front();
    return sortColumn;
}

}  // namespace

Collection::Collection(Model& model, ConditionList conditions, std::string sortColumn, bool ascending)
    : model_(&model),
      table_(&model.getTable()),
      conditions_(std::move(conditions)),
      sortColumn_(defaultSortColumn(model.getTable(), std::move(sortColumn))),
      ascending_(ascending),
      state_(&StateEmpty::instance()) {
    // The parameters were moved from in the initializer list, so the query must read the members.
    takeIdList(table_->getIdList(conditions_, sortColumn_, ascending_));
    if (!ids_.empty()) {
        currentNumber_ = 0;
        currentId_ = ids_.front();
        state_ = &StateView::instance();
    }
}

// Selection, edit state and listeners are not taken over, and the first record becomes current
// whatever record is current in `like`.
Collection::Collection(Model& model, const Collection& like)
    : model_(&model),
      table_(&model.getTable()),
      conditions_(like.conditions_),
      sortColumn_(like.sortColumn_),
      ascending_(like.ascending_),
      ids_(like.ids_),
      idSet_(like.idSet_),
      state_(&StateEmpty::instance()) {
    if (!ids_.empty()) {
        currentNumber_ = 0;
        currentId_ = ids_.front();
        state_ = &StateView::instance();
    }
}

std::string Collection::getName() const { return model_->getCollectionName(*this); }

// ---- ids and records -----------------------------------------------------------

std::optional<std::int64_t> Collection::getNumberOfId(std::int64_t id) const {
    // The set answers for absent ids without a scan. Because it holds the same ids as the list,
    // the search below cannot run to the end.
    if (!contains(id)) return std::nullopt;
    return std::find(ids_.begin(), ids_.end(), id) - ids_.begin();
}

std::shared_ptr<DBObject> Collection::getCurrentObject() const {
    return currentNumber_ ? getObjectByNumber(*currentNumber_) : nullptr;
}

std::shared_ptr<DBObject> Collection::getObjectByNumber(std::int64_t number) const {
    if (number < 0 || number >= getSize()) return nullptr;
    // Only GetError turns into nullptr; other errors reach the caller.
    try {
        return table_->getObjectById(ids_[static_cast<std::size_t>(number)]);
    } catch (const GetError& e) {
        debug("COLLECTION: record cannot be read", e);
        return nullptr;
    }
}

std::shared_ptr<DBObject> Collection::getObjectById(std::int64_t id) const {
    // An id outside the list is refused even when the table has such a record, so callers see just
    // what the conditions let through.
    if (!contains(id)) throw GetError(formatText(_I("No such id in collection: %i"), {id}));
    return table_->getObjectById(id);
}

void Collection::setCurrentNumber(std::int64_t number) {
    // With three records, number 3 is refused and the bounds shown are 0 and 2. In an empty list
    // every number is refused.
    if (number < 0 || number >= getSize())
        throw IndexError(formatText(_I("number %i out of bounds: 0, %i"), {number, getSize() - 1}));
    // Number and id change as a pair before the listeners run, since a listener may read either
    // one.
    currentNumber_ = number;
    currentId_ = ids_[static_cast<std::size_t>(number)];
    navigateListeners_.fire();
    currentIdChangedListeners_.fire(*this);
}

void Collection::setCurrentNumberById(std::int64_t id) {
    const std::optional<std::int64_t> number = getNumberOfId(id);
    if (!number) {
        debug("id not in idlist anymore: " + std::to_string(id));
        return;
    }
    setCurrentNumber(*number);
}

// ---- sort and conditions ---------------------------------------------------------

void Collection::setSortColumnName(const std::string& column) { setSort(column, ascending_); }

void Collection::setSortAscending(bool ascending) { setSort(sortColumn_, ascending); }

void Collection::setSort(const std::string& column, bool ascending) {
    checkNotEditing();
    // getSort answers a copy, which is what makes the restore below possible after the members are
    // overwritten.
    const auto previous = getSort();
    // `column` may refer to sortColumn_ itself (setSortAscending passes it). The helper takes its
    // argument by value, so the text is copied before the member is assigned.
    sortColumn_ = defaultSortColumn(*table_, column);
    ascending_ = ascending;
    try {
        _createIdList();
    } catch (...) {
        // A faulty column changes nothing.
        std::tie(sortColumn_, ascending_) = previous;
        throw;
    }
    // The listeners fire outside the try block: an error thrown by one of them does not undo a
    // sort that the list already follows.
    fireRefresh();
    sortingChangedListeners_.fire(*this);
}

void Collection::setConditions(ConditionList conditions) {
    checkNotEditing();
    // The query runs on the new conditions before any member changes, so an error leaves list,
    // conditions and current record as they were.
    std::vector<std::int64_t> ids = table_->getIdList(conditions, sortColumn_, ascending_);
    conditions_ = std::move(conditions);
    takeIdList(std::move(ids));
    // Unlike a new sort, new conditions do not try to keep the current record. If the new list is
    // empty, both stay unset and navigate does not fire.
    currentNumber_.reset();
    currentId_.reset();
    // The state must fit the new list before setCurrentNumber fires navigate.
    updateViewState();
    cutSelectionToList();
    if (!ids_.empty()) setCurrentNumber(0);
    fireRefresh();
}

void Collection::_createIdList() {
    // The query is evaluated before takeIdList touches anything, and setSort relies on this: when
    // it throws, the old ids are still in place.
    takeIdList(table_->getIdList(conditions_, sortColumn_, ascending_));
    _updateCurrentCardInfo();
    cutSelectionToList();
}

// The id is tried first, because an insertion at the front shifts positions: in 5, 7 with 7
// current at 1, adding 3 gives 3, 5, 7 and moves the number to 2.
void Collection::_updateCurrentCardInfo() {
    if (currentId_) {
        if (const auto number = getNumberOfId(*currentId_)) {
            currentNumber_ = number;
            return;
        }
    }
    // The id has left, so its old position decides. In 5, 7, 9 with 7 current at 1, removing 7
    // leaves 5, 9 and makes 9 current. Had 9 been current at 2, position 2 would be past the end
    // and the last record, 7, would follow.
    if (currentNumber_ && *currentNumber_ < getSize()) {
        currentId_ = ids_[static_cast<std::size_t>(*currentNumber_)];
    } else if (!ids_.empty()) {
        // The first id put into an empty list also arrives here, as no number was set: the size is
        // 1, so the number becomes 0.
        currentNumber_ = getSize() - 1;
        currentId_ = ids_.back();
    } else {
        currentNumber_.reset();
        currentId_.reset();
    }
}

// The list and its set are replaced together; contains, getNumberOfId and eraseId depend on their
// holding the same ids.
void Collection::takeIdList(std::vector<std::int64_t> ids) {
    ids_ = std::move(ids);
    idSet_ = std::unordered_set<std::int64_t>(ids_.begin(), ids_.end());
}

// The id must not be in the list yet, and the callers test this first. A second copy would stay
// behind in the list after eraseId, while the set no longer knew it.
void Collection::insertAtFront(std::int64_t id) {
    ids_.insert(ids_.begin(), id);
    idSet_.insert(id);
}

bool Collection::eraseId(std::int64_t id) {
    if (!idSet_.erase(id)) return false;
    // The set held the id, so the search finds it; erasing at the end position would be undefined.
    ids_.erase(std::find(ids_.begin(), ids_.end(), id));
    return true;
}

// ---- selection -------------------------------------------------------------------

bool Collection::getSelected(std::int64_t number) const {
    if (number < 0 || number >= getSize()) return false;
    return isSelected(ids_[static_cast<std::size_t>(number)]);
}

void Collection::setSelected(std::int64_t number, bool selected) {
    if (number < 0 || number >= getSize())
        throw IndexError(formatText(_I("number %i out of bounds: 0, %i"), {number, getSize() - 1}));
    const std::int64_t id = ids_[static_cast<std::size_t>(number)];
    // Selecting an id again keeps its place, as the selection is in the order of marking.
    if (selected && !isSelected(id)) {
        selection_.push_back(id);
        selectionSet_.insert(id);
    } else if (!selected && selectionSet_.erase(id)) {
        std::erase(selection_, id);
    }
    fireSelectionChanged();
}

void Collection::setSelection(const std::vector<std::int64_t>& ids) {
    std::vector<std::int64_t> kept;
    // Drops repeats while keeping the first place: 7, 7, 3 becomes 7, 3 when both are in the list.
    std::unordered_set<std::int64_t> seen;
    for (std::int64_t id : ids)
        if (contains(id) && seen.insert(id).second) kept.push_back(id);
    takeSelection(std::move(kept));
    fireSelectionChanged();
}

void Collection::selectAll() {
    takeSelection(ids_);
    fireSelectionChanged();
}

void Collection::selectNone() {
    takeSelection({});
    fireSelectionChanged();
}

// Collects the new ids while the old selection still answers isSelected: with 1, 2, 3 in the list
// and 2 selected, the result is 1, 3.
void Collection::selectInvert() {
    std::vector<std::int64_t> inverted;
    for (std::int64_t id : ids_)
        if (!isSelected(id)) inverted.push_back(id);
    takeSelection(std::move(inverted));
    fireSelectionChanged();
}

void Collection::takeSelection(std::vector<std::int64_t> ids) {
    selection_ = std::move(ids);
    selectionSet_ = std::unordered_set<std::int64_t>(selection_.begin(), selection_.end());
}

// Must run after the id list and its set have changed, since it tests against them. The selection
// set is rebuilt only when something was dropped.
bool Collection::cutSelectionToList() {
    const std::size_t before = selection_.size();
    std::erase_if(selection_, [this](std::int64_t id) { return !contains(id); });
    if (selection_.size() == before) return false;
    selectionSet_ = std::unordered_set<std::int64_t>(selection_.begin(), selection_.end());
    return true;
}

void Collection::saveSelectionToFile(const std::filesystem::path& path) const {
    writeSelectionFile(path, table_->getName(), selection_);
}

void Collection::readSelectionFromFile(const std::filesystem::path& path) {
    const SelectionFileContent content = readSelectionFile(path);
    // Checked before setSelection, so a file of another table leaves the selection alone. Ids of
    // the right table that are not in the list are dropped there.
    if (content.tableName != table_->getName()) throw WrongTableError(content.tableName);
    setSelection(content.ids);
}

// ---- the record life cycle -------------------------------------------------------

void Collection::newRecord() { state_->newRecord(*this); }
void Collection::edit() { state_->edit(*this); }
void Collection::abort() { state_->abort(*this); }
std::shared_ptr<DBObject> Collection::store(const ValuesMap& values) { return state_->store(*this, values); }
void Collection::deleteRecord() { state_->deleteRecord(*this); }
void Collection::begin() { state_->navigate(*this, Move::Begin); }
void Collection::prev() { state_->navigate(*this, Move::Prev); }
void Collection::next() { state_->navigate(*this, Move::Next); }
void Collection::end() { state_->navigate(*this, Move::End); }

// Throws while state_ is still an edit state. That is why the steps that end an edit put StateView
// in place first and then call this, which corrects it to StateEmpty for an empty list.
void Collection::updateViewState() {
    checkNotEditing();
    // The cast gives both branches one pointer type; the two state classes have no common type the
    // conditional would find by itself.
    state_ = ids_.empty() ? static_cast<const CollectionState*>(&StateEmpty::instance()) : &StateView::instance();
}

void Collection::checkNotEditing() const {
    if (state_->isEditState()) throw StateError(_I("can't call update state when in edit mode"));
}

// The current record is left as it is, so an abort returns to it.
void Collection::enterNew() {
    state_ = &StateEditNew::instance();
    inEditMode_ = true;
    editId_.reset();
    newListeners_.fire();
}

void Collection::enterEdit() {
    // A copy, because the current record may move during the edit while the store must still reach
    // this one.
    editId_ = currentId_;
    state_ = &StateEditCurrent::instance();
    inEditMode_ = true;
    editListeners_.fire();
}

void Collection::leaveEdit() {
    // The list may have emptied meanwhile (another workstation removed the
    // last record): StateView needs a current record.
    state_ = &StateView::instance();
    updateViewState();
    inEditMode_ = false;
    editId_.reset();
    abortListeners_.fire();
}

std::shared_ptr<DBObject> Collection::storeNew(const ValuesMap& values) {
    // Runs before any change of state: if it throws, the collection is still in StateEditNew and
    // the user's input can be stored again.
    std::shared_ptr<DBObject> object = table_->addObject(values);
    const std::int64_t id = object->id();
    // The model passes the new record to its collections; one that it does
    // not hold takes it in itself.
    if (!heldByModel()) onAddObject(id);
    state_ = &StateView::instance();
    updateViewState();
    inEditMode_ = false;
    storeListeners_.fire();
    // Navigate thus follows the store listeners. A record that does not meet the conditions is not
    // in the list, and the current record stays.
    if (contains(id)) setCurrentNumberById(id);
    return object;
}

std::shared_ptr<DBObject> Collection::storeCurrent(const ValuesMap& values) {
    // Only setState can enter StateEditCurrent without a record.
    if (!editId_) throw GetError(_I("no record is being edited"));
    std::shared_ptr<DBObject> object = table_->getObjectById(*editId_);
    // Every value is set before the update, so one that its type refuses stops the store with the
    // edit state intact.
    for (const auto& [column, value] : values) object->set(column, value);
    table_->updateObject(*object);
    if (!heldByModel()) onUpdateObject(object->id());
    state_ = &StateView::instance();
    updateViewState();
    inEditMode_ = false;
    editId_.reset();
    storeListeners_.fire();
    return object;
}

void Collection::deleteCurrent() {
    if (!currentId_) {
        debug("COLLECTION: can't delete record");
        return;
    }
    // Id and number are copied because taking the record out of the list re-fixes the current
    // record.
    const std::int64_t id = *currentId_;
    const std::int64_t number = *currentNumber_;
    table_->removeObjectById(id);
    // When the model has already passed the removal on, the id is gone and must not be handled
    // twice. Otherwise the collection takes it out itself.
    if (contains(id)) onRemoveObject(id);
    // The next record moved into the place of the removed one; without a
    // next one the previous (now last) record is current.
    if (number < getSize()) {
        currentNumber_ = number;
        currentId_ = ids_[static_cast<std::size_t>(number)];
    } else if (!ids_.empty()) {
        currentNumber_ = getSize() - 1;
        currentId_ = ids_.back();
    } else {
        currentNumber_.reset();
        currentId_.reset();
        state_ = &StateEmpty::instance();
    }
    deleteListeners_.fire();
}

void Collection::move(Move move) {
    // Without this, End would ask for position -1 and raise IndexError. Begin and End fire
    // navigate even when the record is already current.
    if (ids_.empty()) return;
    const std::int64_t current = currentNumber_.value_or(0);
    switch (move) {
        case Move::Begin: setCurrentNumber(0); break;
        case Move::End: setCurrentNumber(getSize() - 1); break;
        case Move::Next:
            if (current + 1 < getSize()) setCurrentNumber(current + 1);
            break;
        case Move::Prev:
            if (current > 0) setCurrentNumber(current - 1);
            break;
    }
}

// Both must hold for changes to arrive through the model: it holds this collection, and the table
// reports to that same model. The store steps use this to avoid missing their own change.
bool Collection::heldByModel() const { return model_->holds(*this) && table_->getModel() == model_; }

// ---- changes ---------------------------------------------------------------------

void Collection::onAddObject(std::int64_t id) { onAddObject(id, table_->checkObjectWithConditions(id, conditions_)); }

void Collection::onAddObject(std::int64_t id, bool meets) {
    if (contains(id)) {
        // Already here (told twice): only what it now is counts.
        updateWith(id, meets);
        return;
    }
    if (meets) addMeeting(id);
}

// Expects an id that is not in the list. Whether the list was empty is noted before the insertion,
// which would hide it.
void Collection::addMeeting(std::int64_t id) {
    const bool wasEmpty = ids_.empty();
    insertAtFront(id);
    _updateCurrentCardInfo();
    // In an edit state the card shows the record being edited: the new
    // record becomes current silently, so that the card is not reloaded.
    if (wasEmpty && !state_->isEditState()) setCurrentNumber(0);
    state_->onAddObject(*this);
    fireRefresh();
}

void Collection::onUpdateObject(std::int64_t id) { updateWith(id, table_->checkObjectWithConditions(id, conditions_)); }

void Collection::onUpdateObject(std::int64_t id, bool meets) { updateWith(id, meets); }

// A record that stays keeps its place even if its sort value changed, and refresh still fires so
// that views show its new values.
void Collection::updateWith(std::int64_t id, bool meets) {
    if (contains(id) && !meets) {
        eraseId(id);
        _updateCurrentCardInfo();
    } else if (!contains(id) && meets) {
        insertAtFront(id);
        _updateCurrentCardInfo();
    }
    cutSelectionToList();
    fireRefresh();
    state_->onUpdateObject(*this);
}

// An id that was not in the list is accepted: the list stays the same, but refresh fires and the
// state is told.
void Collection::onRemoveObject(std::int64_t id) {
    if (eraseId(id)) _updateCurrentCardInfo();
    cutSelectionToList();
    fireRefresh();
    state_->onRemoveObject(*this);
}

void Collection::onDBChanged(const std::vector<std::int64_t>& ids) {
    // Which changed records meet the conditions now: one query per record,
    // or one for the whole list when many changed.
    std::unordered_set<std::int64_t> meeting;
    // With 15 ids each is tested on its own; with 16 a single query answers for the batch.
    const bool oneQuery = ids.size() >= kBatchQueryThreshold;
    if (oneQuery) {
        // No sort column is passed, as only membership matters.
        const std::vector<std::int64_t> all = table_->getIdList(conditions_);
        meeting.insert(all.begin(), all.end());
    }
    // A listener may start a batch within a batch. The inner one restores the outer value and
    // leaves the refresh to the outer one.
    const bool wasBatching = batching_;
    batching_ = true;
    try {
        // Membership is tested anew for each id, so one listed twice is added first and updated
        // next. Each addition goes to the front: 3 then 8 ends as 8, 3.
        for (std::int64_t id : ids) {
            const bool meets = oneQuery ? meeting.contains(id) : table_->checkObjectWithConditions(id, conditions_);
            if (meets && !contains(id)) {
                addMeeting(id);
            } else if (meets) {
                updateWith(id, true);
            } else {
                onRemoveObject(id);
            }
        }
    } catch (...) {
        batching_ = wasBatching;
        throw;
    }
    batching_ = wasBatching;
    if (!batching_ && refreshPending_) {
        // Cleared before firing, so a request made by a listener in a new batch is not lost.
        refreshPending_ = false;
        refreshListeners_.fire();
    }
    // Fires for an empty batch as well.
    dbChangedListeners_.fire();
}

void Collection::fireRefresh() {
    if (batching_) {
        refreshPending_ = true;
        return;
    }
    refreshListeners_.fire();
}

void Collection::fireSelectionChanged() {
    fireRefresh();
    selectionChangedListeners_.fire(*this);
}

// ---- the table's columns ---------------------------------------------------------

const std::map<std::string, std::shared_ptr<const persistence::Type>>& Collection::getTypeMap() const {
    return table_->getTypeMap();
}

bool Collection::columnExists(const std::string& column) const { return table_->columnExists(column); }

const std::vector<std::string>& Collection::getColumnNames() const { return table_->getColumnNames(); }

const std::vector<std::shared_ptr<const persistence::Type>>& Collection::getColumnTypes() const {
    return table_->getColumnTypes();
}

std::vector<std::string> Collection::getAllColumnNames() const {
    // A copy, so appending leaves the table's own list unchanged.
    std::vector<std::string> names = table_->getColumnNames();
    for (const std::string& relation : table_->getRelationColumnNames()) {
        // A relation column "id_land" to a table with "id" and "landnaam" adds "id_land.id" and
        // "id_land.landnaam". Relations of that table are not followed further, and one without a
        // table is skipped.
        const persistence::Table* referenced = table_->getRelationTable(relation);
        if (!referenced) continue;
        for (const std::string& column : referenced->getColumnNames()) names.push_back(relation + "." + column);
    }
    return names;
}

}  // namespace vexa::model
