/*
 * Routes record commands through the collection's edit state. The base class refuses each command
 * by throwing; a state that allows one overrides it and calls a static forward here, which takes
 * the matching step on the collection passed in. The states keep no data, so one shared object per
 * state serves every collection.
 */
#include "vexa/model/collectionstate.h"

#include "vexa/core/errors.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"

namespace vexa::model {

using persistence::DBObject;
using persistence::ValuesMap;

// name() is virtual, so the message shows the class of the state that refused, for example
// "StateEmpty" for an edit on an empty collection.
void CollectionState::refuse() const {
    throw StateError(formatText(_I("invalid state (current state is %s)"), {name()}));
}

void CollectionState::newRecord(Collection&) const { refuse(); }
void CollectionState::edit(Collection&) const { refuse(); }
void CollectionState::abort(Collection&) const { refuse(); }
// No return value is needed, because refuse() is declared [[noreturn]] and leaves by exception.
std::shared_ptr<DBObject> CollectionState::store(Collection&, const ValuesMap&) const { refuse(); }
void CollectionState::deleteRecord(Collection&) const { refuse(); }
void CollectionState::navigate(Collection&, Move) const { refuse(); }

void CollectionState::enterNew(Collection& c) { c.enterNew(); }
void CollectionState::enterEdit(Collection& c) { c.enterEdit(); }
void CollectionState::leaveEdit(Collection& c) { c.leaveEdit(); }
std::shared_ptr<DBObject> CollectionState::storeNew(Collection& c, const ValuesMap& values) {
    return c.storeNew(values);
}
std::shared_ptr<DBObject> CollectionState::storeCurrent(Collection& c, const ValuesMap& values) {
    return c.storeCurrent(values);
}
void CollectionState::deleteCurrent(Collection& c) { c.deleteCurrent(); }
void CollectionState::move(Collection& c, Move m) { c.move(m); }
void CollectionState::retakeViewState(Collection& c) { c.updateViewState(); }

void StateView::edit(Collection& collection) const {
    // StateView always has a current record; without one there is nothing
    // to edit.
    if (!collection.getCurrentId()) refuse();
    enterEdit(collection);
}

// The local static is built on the first call and lives until the program ends, so references to
// it stay valid.
const StateEmpty& StateEmpty::instance() {
    static const StateEmpty state;
    return state;
}

const StateView& StateView::instance() {
    static const StateView state;
    return state;
}

const StateEditNew& StateEditNew::instance() {
    static const StateEditNew state;
    return state;
}

const StateEditCurrent& StateEditCurrent::instance() {
    static const StateEditCurrent state;
    return state;
}

}  // namespace vexa::model
