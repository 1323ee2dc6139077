/*
 * Runs a card as a modal dialog and stores its values through the collection. Ok and the
 * non-interactive ShowModal share tryStore, which asks onPreStore, stores the card's values and
 * then calls onPostStore. Because the collection outlives the dialog, Cancel and a failed
 * non-interactive store abort an edit that is still open.
 */
#include "vexa/gui/cards/formviewdialog.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include "vexa/core/errors.h"
#include "vexa/core/logger.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/cards/cardfactory.h"
#include "vexa/gui/cards/formview.h"
#include "vexa/gui/dialogs/interactive.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/model.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace vexa::gui {

FormViewDialog::FormViewDialog(wxWindow* parent, model::Model& model)
    : FormViewDialog(parent, model, readViewDescriptionFile(model.getTable().getName())) {}

FormViewDialog::FormViewDialog(wxWindow* parent, model::Model& model, const ViewDescription& view)
    : wxDialog(parent, wxID_ANY, toWx(model.getTable().getName())),
      collection_(model.getCollectionByName("dialog-temp")) {
    // The test comes before createCard, which is handed this collection.
    if (!collection_) throw ValueError(format("table %s has no collection dialog-temp", model.getTable().getName()));
    card_ = createCard(this, collection_, view);
    // The card's full virtual size becomes its minimum, so that it fits without scrolling. The
    // client area below adds 30 to the height for the buttons: a card of 400 by 300 gives 400 by
    // 330.
    const wxSize cardSize = card_->GetVirtualSize();
    card_->SetMinSize(cardSize);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(card_, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, toWx(_I("Ok")), wxDefaultPosition, wxSize(100, -1));
    auto* cancel = new wxButton(this, wxID_CANCEL, toWx(_I("Cancel")), wxDefaultPosition, wxSize(100, -1));
    buttons->Add(ok, 0, wxLEFT, 5);
    buttons->AddStretchSpacer();
    buttons->Add(cancel, 0, wxRIGHT, 5);
    sizer->Add(buttons, 0, wxEXPAND | wxTOP | wxBOTTOM, 2);
    SetSizer(sizer);
    ok->SetDefault();
    SetClientSize(wxSize(cardSize.GetWidth(), cardSize.GetHeight() + 30));
    Centre(wxBOTH);
    // These handlers do not skip the event, so wxDialog's own closing for the two ids does not run
    // and a refused store can leave the dialog open.
    ok->Bind(wxEVT_BUTTON, &FormViewDialog::onOk, this);
    cancel->Bind(wxEVT_BUTTON, &FormViewDialog::onCancel, this);
}

FormViewDialog::~FormViewDialog() {
    // The card goes before the dialog's other windows.
    if (card_) card_->Destroy();
    card_ = nullptr;
}

model::Collection& FormViewDialog::getCollection() const { return *collection_; }

bool FormViewDialog::tryStore() {
    if (!card_->onPreStore()) return false;
    // Outside an edit state there is nothing to store: the dialog may close, and onPostStore is
    // not called.
    if (!collection_->getState().isEditState()) return true;
    std::shared_ptr<persistence::DBObject> stored = collection_->store(card_->getFieldValues());
    // When store returns no object, the id of the collection's current record is used, which must
    // then exist.
    card_->onPostStore(stored ? stored->getId() : *collection_->getCurrentId());
    return true;
}

void FormViewDialog::onOk(wxCommandEvent&) {
    try {
        // After a refusal or an exception EndModal is not reached, so the input stays for
        // correction.
        if (tryStore()) EndModal(wxID_OK);
    } catch (const std::exception& e) {
        debug("Storing from the record dialog failed:", e.what());
        errormessage(this, e.what(), _I("Store"));
    }
}

void FormViewDialog::onCancel(wxCommandEvent&) {
    if (collection_->getState().isEditState()) collection_->abort();
    EndModal(wxID_CANCEL);
}

int FormViewDialog::ShowModal() {
    if (!isInteractive()) {
        bool stored = false;
        try {
            stored = tryStore();
        } catch (const std::exception& e) {
            debug("Storing from the record dialog failed:", e.what());
        }
        // A refused store must not leave the shared collection in its edit
        // state: the next record dialog of this table could not begin.
        if (!stored && collection_->getState().isEditState()) collection_->abort();
        // The answer is Ok even after a refused or failed store, so it does not tell whether a
        // record was written.
        return wxID_OK;
    }
    return wxDialog::ShowModal();
}

std::pair<int, std::optional<std::int64_t>> FormViewDialog::ShowModalWithId() {
    const int button = ShowModal();
    if (button != wxID_OK) return {button, std::nullopt};
    return {button, collection_->getCurrentId()};
}

}  // namespace vexa::gui
