/*
 * Lets the import run fill in a card as a user would: start a record, set its fields, then store
 * or abort it. A card that belongs to a table view starts through the view and keeps its edit
 * marks in step; a card on its own works on the collection directly. Refusals and exceptions while
 * setting or storing become false or nullopt. FrameImportCards creates the cards per table and
 * keeps them.
 */
#include "vexa/gui/exchange/importcards.h"

#include "vexa/core/logger.h"
#include "vexa/gui/cards/formview.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/gui/shell/frame.h"
#include "vexa/gui/tableview/tableview.h"
#include "vexa/model/collection.h"
#include "vexa/model/collectionstate.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace vexa::gui {

// Does nothing when no edit is open, so it may be called more than once. The edited id is read and
// its lock released before abort() ends the edit; a new record has no lock, hence the test for
// StateEditCurrent.
void abortEditQuietly(TableView& view) {
    model::Collection& collection = view.getCollection();
    if (!collection.getState().isEditState()) return;
    if (&collection.getState() == &model::StateEditCurrent::instance())
        if (auto id = collection.getEditedId()) collection.getTable().releaseRecord(*id);
    view.markEdit(false);
    collection.abort();
}

CardImportCard::CardImportCard(TableView& view) : card_(view.getFormView()), view_(&view) {}

bool CardImportCard::isEditing() const { return card_.getCollection().getState().isEditState(); }

bool CardImportCard::startNew() {
    // The view decides whether a new record may start; without a view the edit state is checked
    // here, so an open edit isn't overwritten.
    if (view_) return view_->newRecord();
    model::Collection& collection = card_.getCollection();
    if (collection.getState().isEditState()) return false;
    collection.newRecord();
    return true;
}

bool CardImportCard::setField(const std::string& field, const std::string& value) {
    try {
        card_.setFieldValueFromString(field, value);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The id goes into the control as a number and not as text. An unknown column answers false.
bool CardImportCard::setLink(const std::string& column, std::int64_t id) {
    FieldCtrl* field = card_.getField(column);
    if (!field) return false;
    try {
        field->setValue(Value(id));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<std::int64_t> CardImportCard::store() {
    model::Collection& collection = card_.getCollection();
    if (!collection.getState().isEditState()) return std::nullopt;
    // The card's rules come before the store. A refusal leaves the edit open, and abort() has to
    // end it.
    if (!card_.onPreStore()) {
        debug("IMPORT:", collection.getTable().getName(), "refused a record by its rules");
        return std::nullopt;
    }
    std::shared_ptr<persistence::DBObject> stored;
    try {
        stored = collection.store(card_.getFieldValues());
    } catch (const std::exception& e) {
        debug("IMPORT:", collection.getTable().getName(), "refused a record:", e.what());
        return std::nullopt;
    }
    // The marks go after the store has succeeded, so a refused record is still marked as being
    // edited.
    if (view_) view_->markEdit(false);
    // A new record holds no lock: nothing to release.
    const std::int64_t id = stored->getId();
    card_.onPostStore(id);
    return id;
}

void CardImportCard::abort() {
    if (view_) {
        abortEditQuietly(*view_);
        return;
    }
    model::Collection& collection = card_.getCollection();
    if (collection.getState().isEditState()) collection.abort();
}

// The map owns the card, so the pointer holds as long as this object lives. If the table has no
// view the entry stays empty, and the next call looks again.
exchange::ImportCard* FrameImportCards::operator()(const std::string& table) {
    auto& card = cards_[table];
    if (!card) {
        TableView* view = frame_.getTableView(table);
        if (!view) return nullptr;
        card = std::make_unique<CardImportCard>(*view);
    }
    return card.get();
}

}  // namespace vexa::gui
