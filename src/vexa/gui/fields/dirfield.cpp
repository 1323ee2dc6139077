/*
 * Shows a folder path and acts on it through buttons that open, choose or clear it. The text is
 * the only store of the path: openFolder reads it, chooseFolder offers it as the starting
 * directory, and chooseFolder and clearFolder write it through replaceText. isEnabled is fixed at
 * false while applyEnabled still switches two buttons, so code that asks isEnabled cannot tell
 * whether the path may be changed.
 */
#include "vexa/gui/fields/dirfield.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/sizer.h>

#include "vexa/core/platform.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/gui/fields/fieldcolours.h"
#include "vexa/gui/fields/fieldrules.h"
#include "vexa/gui/dialogs/icons.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

DirField::DirField(wxWindow* parent, std::shared_ptr<const persistence::Type> type)
    : TextBasedField(parent, std::move(type)) {
    openButton_ = new wxBitmapButton(this, wxID_ANY, getIconBitmap("map", 16, 16), wxDefaultPosition, wxSize(20, 16));
    auto* text = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE | wxTE_READONLY);
    chooseButton_ = new wxButton(this, wxID_ANY, "...", wxDefaultPosition, wxSize(16, 16), wxBU_EXACTFIT);
    clearButton_ = new wxButton(this, wxID_ANY, "X", wxDefaultPosition, wxSize(16, 16), wxBU_EXACTFIT);
    clearButton_->SetForegroundColour(*wxRED);
    clearButton_->SetFont(wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(openButton_, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(text, 1, wxEXPAND);
    sizer->Add(chooseButton_, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(clearButton_, 0, wxALIGN_CENTER_VERTICAL);
    SetSizer(sizer);
    useTextCtrl(text, false);
    openButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { openFolder(); });
    chooseButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { chooseFolder(); });
    clearButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { clearFolder(); });
    setEnabled(true);
}

// FieldCtrl::setEnabled asks for the valid or invalid colour when enabling; dropping the argument
// here keeps the field grey even then.
void DirField::setBackgroundColour(const wxColour&) { TextBasedField::setBackgroundColour(COLOR_DISABLED); }

// Does not call the base version, unlike DateField: the text is created read-only and stays so in
// both states.
void DirField::applyEnabled(bool enabled) {
    chooseButton_->Enable(enabled);
    clearButton_->Enable(enabled);
}

void DirField::openFolder() {
    const std::string path = getText();
    if (path.empty()) return;
    // The ASCII test comes first, so a path that fails it is never handed to the desktop.
    if (!isAscii(path) || !openWithDesktop(path))
        errormessage(this, _N("Invalid path specified. Can't open folder."), _I("Error"));
}

void DirField::chooseFolder() {
    DirectoryRequest request;
    request.message = _I("Choose a directory:");
    request.defaultPath = getText();
    request.parent = this;
    const DirectoryAnswer answer = dialogSeam().chooseDirectory(request);
    // Cancelling or an empty answer keeps the old path; emptying it is left to clearFolder.
    if (answer.button == Button::Ok && !answer.path.empty()) replaceText(answer.path);
}

void DirField::clearFolder() { replaceText(""); }

}  // namespace vexa::gui
