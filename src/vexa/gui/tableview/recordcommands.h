// The record commands of a table view without its windows: New, Edit,
// Store, Abort and Delete on the view's collection, each with its privilege
// check, the lock of the edited record (two questions before another
// workstation's lock is stolen) and the lock's release. They speak to the
// user only through the dialog seam (dialogseam.h) and to the view only
// through RecordCommandsView, so tests drive them on a real database without
// a main window.
//
// The edited record is the one whose edit began (Collection::getEditedId),
// never simply the current one: another view may move the collection's
// current record while it is in an edit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "vexa/persistence/recordtypes.h"

namespace vexa::model {
class Collection;
}

namespace vexa::gui {

// What the record commands need of the view that shows the collection.
class RecordCommandsView {
public:
    virtual ~RecordCommandsView() = default;
    // The collection the commands work on.
    virtual model::Collection& getCollection() const = 0;
    // The name log lines carry (the table's).
    virtual std::string getName() const = 0;
    // Whether the user holds `privilege`; asked only by checkPermission.
    virtual bool isAllowed(const std::string& privilege) const = 0;
    // Marks the view as being edited (the tree's marking), or unmarks it.
    virtual void markEdit(bool editing) = 0;
    // The card's checks and hooks: whether it allows storing (it tells the
    // user why not), the values to store, after a store; whether it allows
    // deleting, after a delete.
    virtual bool cardAllowsStore() = 0;
    virtual persistence::ValuesMap cardValues() const = 0;
    virtual void cardStored(std::int64_t id) = 0;
    virtual bool cardAllowsDelete() = 0;
    virtual void cardDeleted(std::int64_t id) = 0;
};

class RecordCommands {
public:
    // `view` must outlive the commands.
    explicit RecordCommands(RecordCommandsView& view) : view_(&view) {}

    // Each runs only in the states its command allows and answers whether it
    // did its work.

    // Outside an edit: checks TABLE_NEW_RECORD, marks the view, enters the
    // new state.
    bool newRecord();
    // Outside an edit on a non-empty collection: checks TABLE_EDIT_RECORD,
    // locks the current record (asking before stealing), marks the view,
    // enters the edit state.
    bool edit();
    // In an edit: the card's check, then the card's values stored through
    // the collection; a refused or failed store keeps the edit (a failure is
    // shown). Then unmarks, releases the stored record's lock and runs the
    // card's hook; false when the release fails.
    bool store();
    // In an edit, after "Are you sure you want to abort?": releases the
    // edited record's lock (none in the new state), unmarks, aborts.
    bool abort();
    // Outside an edit on a non-empty collection: checks TABLE_DELETE_RECORD,
    // locks the current record, asks (when `withQuestion`), runs the card's
    // check, deletes, runs the card's hook; releases this workstation's lock
    // in every case.
    bool deleteRecord(bool withQuestion = true);

    // The one refusal for lack of privilege: answers whether the view allows
    // `privilege`, telling the user when not.
    bool checkPermission(const std::string& privilege);
    // Releases the lock of the record being edited; false when there is none
    // (no edit, or a new record) or the release fails.
    bool releaseEditLock();

private:
    // Takes the current record's lock, asking twice before stealing it.
    bool lockCurrent();

    RecordCommandsView* view_;
};

}  // namespace vexa::gui
