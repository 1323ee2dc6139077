/*
 * Asks for a login name and a password and hands them to the user management. askLogin() either
 * lets the handler in g_handler answer or shows a LoginDialog modally and returns its loggedIn_
 * flag. In the dialog only OnOk() sets that flag, and finish() closes the window for both Ok and
 * Cancel. ScopedLoginHandler swaps g_handler in and out, so nested scopes must end in reverse
 * order.
 */
#include "vexa/gui/admin/logindialog.h"

#include <utility>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "vexa/gui/dialogs/helpfile.h"
#include "vexa/core/logger.h"
#include "vexa/core/paths.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"
#include "vexa/users/loginchoice.h"
#include "vexa/users/usermanagement.h"

namespace vexa::gui {

namespace {
LoginHandler g_handler;  // GUI thread only
}  // namespace

LoginDialog::LoginDialog(wxWindow* parent, users::UserManagement& userManagement)
    : wxDialog(parent, wxID_ANY, toWx(_I("Login screen"))), userManagement_(userManagement) {
    std::vector<std::string> names;
    // When the users cannot be read the dialog still opens, with an empty choice from which no
    // login can succeed.
    try {
        for (const users::UserEntry& user : userManagement_.getUsers()) names.push_back(user.loginName);
    } catch (const std::exception& e) {
        debug("The users could not be read for the login dialog", e.what());
    }

    auto* grid = new wxFlexGridSizer(2, 2, 5, 5);
    grid->Add(new wxStaticText(this, wxID_ANY, toWx(_I("Username"))), 0, wxALIGN_CENTER_VERTICAL);
    users_ = new wxChoice(this, wxID_ANY);
    for (const std::string& name : names) users_->Append(toWx(name));
    // The choice was filled in the order of `names`, so an index into one fits the other; a
    // negative index leaves nothing selected.
    const int selected = users::preselectedIndex(names, users::lastUserName(getXmlfilePath("configuration.xml")));
    if (selected >= 0) users_->SetSelection(selected);
    grid->Add(users_, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, toWx(_I("Password"))), 0, wxALIGN_CENTER_VERTICAL);
    password_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(160, -1),
                               wxTE_PASSWORD | wxTE_PROCESS_ENTER);
    grid->Add(password_, 1, wxEXPAND);
    grid->AddGrowableCol(1);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    ok_ = new wxButton(this, wxID_OK, toWx(_I("&Ok")));
    ok_->SetDefault();
    buttons->Add(ok_, 0, wxRIGHT, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, toWx(_I("&Cancel"))), 0);
    buttons->AddSpacer(10);
    buttons->Add(new wxButton(this, wxID_HELP, toWx(_I("&Help"))), 0);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, toWx(_I("Please choose an username and enter the password."))), 0,
             wxALL, 7);
    top->Add(grid, 0, wxLEFT | wxRIGHT | wxEXPAND, 7);
    top->Add(buttons, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 7);
    SetSizerAndFit(top);
    CentreOnScreen();
    password_->SetFocus();

    // These handlers do not skip the event, so wxDialog's own closing on wxID_OK does not run and
    // a failed login keeps the dialog open.
    Bind(wxEVT_BUTTON, &LoginDialog::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &LoginDialog::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_BUTTON, &LoginDialog::OnHelp, this, wxID_HELP);
    // With wxTE_PROCESS_ENTER the Enter key arrives as this event instead of pressing the default
    // button, so it needs its own binding.
    password_->Bind(wxEVT_TEXT_ENTER, &LoginDialog::OnOk, this);
}

void LoginDialog::finish(int answer) {
    // EndModal may be called only while ShowModal() runs; otherwise the window is hidden but not
    // destroyed.
    if (IsModal()) {
        EndModal(answer);
    } else {
        SetReturnCode(answer);
        Hide();
    }
}

void LoginDialog::OnOk(wxCommandEvent&) {
    const std::string name = fromWx(users_->GetStringSelection());
    const std::string entry = fromWx(password_->GetValue());
    // No selection, an empty answer and an exception all leave this false and give the same
    // message; only the exception is logged as well.
    bool ok = false;
    if (users_->GetSelection() != wxNOT_FOUND) {
        try {
            ok = userManagement_.loginWithEntry(name, entry).has_value();
        } catch (const std::exception& e) {
            debug(format("Login of '%s' failed", name), e.what());
        }
    }
    if (!ok) {
        errormessage(this, _I("Incorrect password."), _I("Error"));
        password_->Clear();
        password_->SetFocus();
        return;
    }
    loggedIn_ = true;
    finish(wxID_OK);
}

void LoginDialog::OnCancel(wxCommandEvent&) { finish(wxID_CANCEL); }

void LoginDialog::OnHelp(wxCommandEvent&) { vexaHelp("logindialog"); }

bool askLogin(wxWindow* parent, users::UserManagement& userManagement) {
    if (g_handler) return g_handler(userManagement);
    LoginDialog dialog(parent, userManagement);
    dialog.ShowModal();
    return dialog.getLoggedin();
}

// std::exchange installs the new handler and yields the old one in one step. An empty handler
// brings the real dialog back for the scope.
ScopedLoginHandler::ScopedLoginHandler(LoginHandler handler) : previous_(std::exchange(g_handler, std::move(handler))) {}

ScopedLoginHandler::~ScopedLoginHandler() { g_handler = std::move(previous_); }

}  // namespace vexa::gui
