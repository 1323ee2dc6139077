/*
 * Runs the record commands of a view as fixed sequences over the view, its collection and the
 * table's locks. Each command first tests the collection's state, then the privilege where one is
 * needed, then the lock, and changes something only after these. The view is marked when an edit
 * begins and unmarked when store or abort ends it. A false answer usually means that nothing was
 * done, but store also gives it when only the release of the lock failed.
 */
#include "vexa/gui/tableview/recordcommands.h"

#include <memory>

#include <wx/window.h>

#include "vexa/core/logger.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace vexa::gui {

namespace {

// The window the view is, when it is one: its messages are shown as
// written; without one they are wrapped (messagebox.h).
wxWindow* parentOf(RecordCommandsView& view) { return dynamic_cast<wxWindow*>(&view); }

// The new state is told by its name; abort uses this because a record that was never stored has no
// lock to release.
bool isNewState(const model::Collection& collection) {
    return collection.getState().name() == std::string("StateEditNew");
}

}  // namespace

bool RecordCommands::checkPermission(const std::string& privilege) {
    if (view_->isAllowed(privilege)) return true;
    // Shown as written, in Dutch, whatever the catalogue.
    message(parentOf(*view_), "U heeft niet genoeg rechten om deze actie uit te voeren", "Actie geweigerd");
    return false;
}

// Tries an ordinary lock first. If that is refused, both questions must be answered with Yes
// before the lock is requested again with stealing on, and even then the table's answer decides.
bool RecordCommands::lockCurrent() {
    model::Collection& collection = view_->getCollection();
    const auto id = collection.getCurrentId();
    if (!id) return false;
    persistence::Table& table = collection.getTable();
    const persistence::LockAnswer answer = table.lockRecord(*id);
    if (answer.acquired) return true;
    const Button steal = questionmessageWithCancel(
        parentOf(*view_),
        format(_I("The record has been locked by %s , do you want to steal this lock? This may lead to data loss."),
               answer.holder),
        _I("Record locked"), false);  // Cancel is the default
    if (steal != Button::Yes) return false;
    const Button sure = questionmessage(
        parentOf(*view_),
        _I("Are you sure you want to steal the lock? if you do this and someone else is still editing this record "
           "errors may occur."),
        _I("Record locked"), false);
    if (sure != Button::Yes) return false;
    return table.lockRecord(*id, true).acquired;
}

bool RecordCommands::releaseEditLock() {
    model::Collection& collection = view_->getCollection();
    const auto id = collection.getEditedId();
    if (!id) return false;
    return collection.getTable().releaseRecord(*id);
}

bool RecordCommands::newRecord() {
    model::Collection& collection = view_->getCollection();
    if (collection.getState().isEditState()) return false;
    if (!checkPermission("TABLE_NEW_RECORD")) return false;
    // Refusals come before this line, so a refused command leaves the view unmarked and the
    // collection in its old state.
    view_->markEdit(true);
    collection.newRecord();
    return true;
}

bool RecordCommands::edit() {
    model::Collection& collection = view_->getCollection();
    if (collection.getState().isEditState() || collection.isEmpty()) return false;
    if (!checkPermission("TABLE_EDIT_RECORD")) return false;
    // The lock is the last condition: it is not requested when the state or the privilege already
    // forbids the edit, so those refusals leave no lock behind.
    if (!lockCurrent()) return false;
    view_->markEdit(true);
    collection.edit();
    return true;
}

bool RecordCommands::store() {
    model::Collection& collection = view_->getCollection();
    if (!collection.getState().isEditState()) return false;
    if (!view_->cardAllowsStore()) return false;
    std::shared_ptr<persistence::DBObject> stored;
    try {
        // Reading the card's values lies inside the try as well, so an exception from there also
        // keeps the edit and is shown.
        stored = collection.store(view_->cardValues());
    } catch (const std::exception& e) {
        // The edit goes on: nothing typed is lost.
        debug(format("%s: storing failed:", view_->getName()), e.what());
        errormessage(parentOf(*view_), e.what(), _I("Store"));
        return false;
    }
    view_->markEdit(false);
    // The id is taken from the stored object, which also serves a new record that had no edited id
    // before.
    const std::int64_t id = stored->getId();
    // The record is already stored and the view unmarked here, so a failed release can't bring the
    // edit back; it only skips the card's hook.
    if (!collection.getTable().releaseRecord(id)) {
        debug(format("%s: the lock of %i was not released", view_->getName(), id));
        return false;
    }
    view_->cardStored(id);
    return true;
}

bool RecordCommands::abort() {
    model::Collection& collection = view_->getCollection();
    if (!collection.getState().isEditState()) return false;
    if (questionmessage(parentOf(*view_), _I("Are you sure you want to abort?"), _I("Abort")) != Button::Yes)
        return false;
    // The state and the edited id are read before collection.abort() ends the edit. A failed
    // release is only logged, and the abort goes on.
    if (!isNewState(collection) && !releaseEditLock())
        debug(format("%s: the lock of the edited record was not released", view_->getName()));
    view_->markEdit(false);
    collection.abort();
    return true;
}

bool RecordCommands::deleteRecord(bool withQuestion) {
    model::Collection& collection = view_->getCollection();
    if (collection.getState().isEditState() || collection.isEmpty()) return false;
    if (!checkPermission("TABLE_DELETE_RECORD")) return false;
    // The id is copied before the deletion because the hook and the release still need it when the
    // record is no longer the current one.
    const auto id = collection.getCurrentId();
    if (!id || !lockCurrent()) return false;
    persistence::Table& table = collection.getTable();
    bool deleted = false;
    try {
        // The lock is already held while the question is open. Without a question the left side is
        // true and no dialog appears.
        const bool confirmed =
            !withQuestion || questionmessage(parentOf(*view_), _I("Are you sure you want to delete this record?"),
                                             _I("Delete record")) == Button::Yes;
        if (confirmed && view_->cardAllowsDelete()) {
            collection.deleteRecord();
            deleted = true;
            view_->cardDeleted(*id);
        }
    } catch (...) {
        // Gives the lock back before the exception travels on, since the release after the try
        // block is then not reached.
        table.releaseRecord(*id);
        throw;
    }
    // Only our own lock is released; a removed record has none left.
    table.releaseRecord(*id);
    return deleted;
}

}  // namespace vexa::gui
