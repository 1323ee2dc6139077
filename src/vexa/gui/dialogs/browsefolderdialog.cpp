/*
 * Asks for a folder in a small dialog and hands back the text of its field. The constructor builds
 * the controls and sizers, the browse button fills the field through the directory chooser, and
 * getFolder reads the field whichever way it was filled. Whether the folder exists is left to the
 * caller.
 */
#include "vexa/gui/dialogs/browsefolderdialog.h"

#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

BrowseFolderDialog::BrowseFolderDialog(wxWindow* parent, const std::string& msg, const std::string& title,
                                       const std::string& folderText, const std::string& defaultValue)
    : wxDialog(parent, wxID_ANY, toWx(title), wxDefaultPosition, wxSize(400, 205)) {
    auto* message = new wxTextCtrl(this, wxID_ANY, toWx(msg), wxDefaultPosition, wxSize(350, 80),
                                   wxTE_MULTILINE | wxTE_READONLY | wxBORDER_NONE);
    message->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_MENU));

    auto* label = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(125, -1));
    // SetLabelText escapes ampersands, so a "&" in the folder text is shown instead of marking a
    // shortcut key, as it would when passed to the constructor.
    label->SetLabelText(toWx(folderText));
    folder_ = new wxTextCtrl(this, wxID_ANY, toWx(defaultValue), wxDefaultPosition, wxSize(200, -1));
    browse_ = new wxButton(this, wxID_ANY, "...", wxDefaultPosition, wxSize(21, 21), wxBU_EXACTFIT);
    browse_->Bind(wxEVT_BUTTON, &BrowseFolderDialog::OnBrowse, this);

    // With the stock ids wxID_CANCEL and wxID_OK, wxDialog closes itself and answers that id, so
    // these two buttons need no handlers here.
    auto* cancel = new wxButton(this, wxID_CANCEL, toWx(_I("&Cancel")));
    auto* ok = new wxButton(this, wxID_OK, toWx(_I("&Ok")));
    ok->SetDefault();

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(folder_, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(browse_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 3);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(cancel, 0, wxALL, 5);
    buttons->Add(ok, 0, wxALL, 5);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(message, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 10);
    top->Add(row, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_HORIZONTAL, 10);
    top->AddStretchSpacer();
    top->Add(buttons, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    SetSizer(top);
    SetSize(wxSize(400, 205));
    Layout();
    CentreOnScreen();
    folder_->SetFocus();
}

std::string BrowseFolderDialog::getFolder() const { return fromWx(folder_->GetValue()); }

void BrowseFolderDialog::OnBrowse(wxCommandEvent&) {
    // The chooser starts at the folder now in the field, typed or chosen before; cancelling it
    // leaves that text as it was.
    wxDirDialog chooser(this, toWx(_I("Select your Folder")), folder_->GetValue(), wxDD_DEFAULT_STYLE);
    if (chooser.ShowModal() == wxID_OK) folder_->SetValue(chooser.GetPath());
}

}  // namespace vexa::gui
