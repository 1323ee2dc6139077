/*
 * Keeps a drop-down and a read-only text in step and shows one of them at a time. getValue reads
 * the text alone, so each change has to reach both controls: select does this for program changes,
 * the choice handler for the user's.
 */
#include "vexa/gui/fields/enumfield.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "vexa/gui/dialogs/wxtext.h"

namespace vexa::gui {

// The type is copied to the base, not moved, because `*type` is still needed afterwards. The
// base's shared pointer keeps the object behind enumType_ alive.
EnumField::EnumField(wxWindow* parent, std::shared_ptr<const persistence::EnumType> type)
    : FieldCtrl(parent, type, wxBORDER_SIMPLE), enumType_(*type) {
    choice_ = new wxChoice(this, wxID_ANY);
    for (const std::string& c : enumType_.getChoices()) choice_->Append(toWx(c));
    text_ = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTE_READONLY);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(choice_, 1, wxEXPAND);
    sizer->Add(text_, 1, wxEXPAND);
    SetSizer(sizer);
    addColouredWindow(this);
    addColouredWindow(text_);
    followFocus(choice_);
    choice_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        text_->ChangeValue(choice_->GetStringSelection());
        fireEdit();
    });
    clear();
    setEnabled(true);
}

Value EnumField::getValue() const { return fromWx(text_->GetValue()); }

void EnumField::setValue(const Value& value) {
    if (value.isNone()) {
        clear();
        return;
    }
    // Throws before either control is touched, so a rejected value leaves the old choice.
    enumType_.validate(value);
    select(value.asText());
}

void EnumField::clear() { select(enumType_.getDefaultChoice()); }

void EnumField::select(const std::string& choice) {
    // Setting the selection from code sends no wxEVT_CHOICE, so select does not reach the edit
    // listeners.
    choice_->SetStringSelection(toWx(choice));
    text_->ChangeValue(toWx(choice));
}

void EnumField::applyEnabled(bool enabled) {
    choice_->Show(enabled);
    text_->Show(!enabled);
    // The sizer skips hidden windows; a new layout gives the shown control the whole width.
    Layout();
}

wxWindow* EnumField::focusTarget() { return choice_; }

}  // namespace vexa::gui
