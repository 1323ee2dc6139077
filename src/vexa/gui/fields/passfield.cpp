#include "vexa/gui/fields/passfield.h"

namespace vexa::gui {

PassField::PassField(wxWindow* parent, std::shared_ptr<const persistence::Type> type, std::optional<long> style)
    : TextField(parent, std::move(type), style.value_or(wxBORDER_SIMPLE) | wxTE_PASSWORD, ExactStyle{}) {
    // Only the user's typing sends the text event (setValue does not).
    text_->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        event.Skip();
        touched_ = true;
    });
}

void PassField::setValue(const Value& value) {
    TextField::setValue(value);
    touched_ = false;
}

void PassField::clear() {
    TextField::clear();
    touched_ = false;
}

std::string PassField::textOf(const Value& value) const {
    getType()->validate(value);
    return value.isNone() ? std::string() : value.asText();
}

}  // namespace vexa::gui
