/*
 * Pairs an address text with a button that hands the address to the desktop. The text is read when
 * the button is pressed, so openMail works on what the field shows at that moment.
 */
#include "vexa/gui/fields/emailfield.h"

#include <wx/bmpbuttn.h>
#include <wx/sizer.h>

#include "vexa/core/platform.h"
#include "vexa/gui/dialogs/icons.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

EmailField::EmailField(wxWindow* parent, std::shared_ptr<const persistence::Type> type, std::optional<long> style)
    : TextBasedField(parent, std::move(type)) {
    auto* text = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                style.value_or(wxBORDER_SIMPLE));
    button_ = new wxBitmapButton(this, wxID_ANY, getIconBitmap("email", 16, 16), wxDefaultPosition, wxSize(20, 16));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(text, 1, wxEXPAND);
    sizer->Add(button_, 0, wxALIGN_CENTER_VERTICAL);
    SetSizer(sizer);
    useTextCtrl(text, false);
    button_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { openMail(); });
    // Runs after useTextCtrl, once the text is in place, and sets the first colour from whether
    // the empty text is valid.
    setEnabled(true);
}

void EmailField::openMail() {
    const std::string address = getText();
    // Without this return an empty field would open a bare "mailto:".
    if (address.empty()) return;
    if (!openWithDesktop("mailto:" + address)) errormessage(this, _N("Can't find email client"), _I("Error"));
}

}  // namespace vexa::gui
