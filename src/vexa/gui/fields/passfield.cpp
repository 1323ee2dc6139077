/*
 * Switches between a value kept aside and the typed text, with touched_ deciding which of them
 * getValue and isValid use. A text event sets the flag; showStored, run by setValue and clear,
 * resets it.
 */
#include "vexa/gui/fields/passfield.h"

#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

PassField::PassField(wxWindow* parent, std::shared_ptr<const persistence::Type> type, std::optional<long> style)
    : TextField(parent, std::move(type), style.value_or(wxBORDER_SIMPLE) | wxTE_PASSWORD, ExactStyle{}) {
    // Only the user's typing sends the text event (setValue does not).
    text_->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        event.Skip();
        touched_ = true;
    });
}

Value PassField::getValue() const { return touched_ ? TextField::getValue() : stored_; }

void PassField::setValue(const Value& value) {
    // Comes first, so a refused value leaves the field as it was.
    getType()->validate(value);
    stored_ = value;
    showStored();
}

void PassField::clear() {
    stored_ = Value();
    showStored();
}

// An untouched field holds none or a value that passed validate in setValue.
bool PassField::isValid() const { return touched_ ? TextField::isValid() : true; }

void PassField::showStored() {
    replaceText("");
    // Reset only after the text was emptied, so the emptying cannot count as typing.
    touched_ = false;
    text_->SetHint(stored_.isNone() ? wxString() : toWx(_I("(unchanged)")));
}

}  // namespace vexa::gui
