#include "vexa/gui/fields/boolfield.h"

#include <wx/checkbox.h>

namespace vexa::gui {

BoolField::BoolField(wxWindow* parent, std::shared_ptr<const persistence::Type> type)
    : FieldCtrl(parent, std::move(type)) {
    check_ = new wxCheckBox(this, wxID_ANY, "");
    SetInitialSize(check_->GetBestSize());
    addColouredWindow(this);
    addColouredWindow(check_);
    followFocus(check_);
    check_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { fireEdit(); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        centreCheckBox();
    });
    setEnabled(true);
}

Value BoolField::getValue() const { return check_->GetValue(); }

void BoolField::setValue(const Value& value) {
    if (value.isNone()) {
        clear();
        return;
    }
    getType()->validate(value);
    check_->SetValue(value.asBool());
}

void BoolField::clear() { check_->SetValue(false); }

void BoolField::applyEnabled(bool enabled) { check_->Enable(enabled); }

wxWindow* BoolField::focusTarget() { return check_; }

void BoolField::centreCheckBox() {
    const wxSize area = GetClientSize();
    const wxSize box = check_->GetBestSize();
    check_->SetSize((area.x - box.x) / 2, (area.y - box.y) / 2, box.x, box.y);
}

}  // namespace vexa::gui
