// The login dialog of start-up: a choice of all login names (the last user
// of this installation selected) and a password field. Ok logs in through
// the user management and closes only when that succeeded; a wrong password
// gives "Incorrect password." and the dialog stays. Cancel leaves nobody
// logged in, which ends the start-up.
//
// Start-up asks through askLogin(), which tests answer with a handler.
#pragma once

#include <functional>

#include <wx/dialog.h>

class wxButton;
class wxChoice;
class wxTextCtrl;

namespace vexa::users {
class UserManagement;
}

namespace vexa::gui {

class LoginDialog : public wxDialog {
public:
    // Builds the dialog, sized to its content and centred on the screen;
    // it is not shown.
    LoginDialog(wxWindow* parent, users::UserManagement& userManagement);

    // Whether Ok logged somebody in.
    bool getLoggedin() const { return loggedIn_; }

    wxChoice* userChoice() const { return users_; }
    wxTextCtrl* passwordField() const { return password_; }
    wxButton* okButton() const { return ok_; }

private:
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    // Ends a modal dialog, or only records the answer of one that is not.
    void finish(int answer);

    users::UserManagement& userManagement_;
    wxChoice* users_ = nullptr;
    wxTextCtrl* password_ = nullptr;
    wxButton* ok_ = nullptr;
    bool loggedIn_ = false;
};

// Answers the login question instead of the dialog: true when it logged
// somebody in through the user management.
using LoginHandler = std::function<bool(users::UserManagement& userManagement)>;

// Shows the login dialog modally (or asks the installed handler); true when
// somebody is logged in afterwards.
bool askLogin(wxWindow* parent, users::UserManagement& userManagement);

// Installs a handler for its lifetime and restores the previous one after.
class ScopedLoginHandler {
public:
    explicit ScopedLoginHandler(LoginHandler handler);
    ~ScopedLoginHandler();
    ScopedLoginHandler(const ScopedLoginHandler&) = delete;
    ScopedLoginHandler& operator=(const ScopedLoginHandler&) = delete;

private:
    LoginHandler previous_;
};

}  // namespace vexa::gui
