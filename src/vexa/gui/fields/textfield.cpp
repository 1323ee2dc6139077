/*
 * Builds one text control that fills the panel and hands it to the base with edit reporting
 * switched on.
 */
#include "vexa/gui/fields/textfield.h"

#include <wx/sizer.h>

namespace vexa::gui {

// The tag argument selects the protected constructor, which does the work; without a given style
// the simple border is passed on.
TextField::TextField(wxWindow* parent, std::shared_ptr<const persistence::Type> type, std::optional<long> style)
    : TextField(parent, std::move(type), style.value_or(wxBORDER_SIMPLE), ExactStyle{}) {}

TextField::TextField(wxWindow* parent, std::shared_ptr<const persistence::Type> type, long textStyle, ExactStyle)
    : TextBasedField(parent, std::move(type)) {
    auto* text = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, textStyle);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(text, 1, wxEXPAND);
    SetSizer(sizer);
    useTextCtrl(text, true);
    setEnabled(true);
}

}  // namespace vexa::gui
