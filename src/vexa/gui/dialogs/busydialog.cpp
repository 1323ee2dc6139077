/*
 * Shows a line of text while the program works, and lets that line be replaced and repainted
 * during the work. The window has a caption but no close box.
 */
#include "vexa/gui/dialogs/busydialog.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

BusyDialog::BusyDialog(wxWindow* parent) : BusyDialog(parent, _I("Please wait...")) {}

BusyDialog::BusyDialog(wxWindow* parent, const std::string& message)
    : wxDialog(parent, wxID_ANY, toWx(_I("Busy Dialog")), wxDefaultPosition, wxSize(600, 70),
               wxCAPTION | wxDIALOG_NO_PARENT) {
    label_ = new wxStaticText(this, wxID_ANY, wxString());
    label_->SetLabelText(toWx(message));
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(label_, 0, wxALL, 25);
    SetSizer(top);
    SetSize(wxSize(600, 70));
    CentreOnScreen();
}

void BusyDialog::setText(const std::string& message) {
    label_->SetLabelText(toWx(message));
    Layout();
    // Repaints at once; while the program is busy, the event loop may not get round to painting
    // the new text.
    Update();
}

// GetLabelText undoes the ampersand escaping of SetLabelText, so the message comes back as it was
// set.
std::string BusyDialog::text() const { return fromWx(label_->GetLabelText()); }

}  // namespace vexa::gui
