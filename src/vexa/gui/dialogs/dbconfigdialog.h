// The connection dialog of start-up: when the database cannot be reached it
// shows why, with the server, database path and database password from the
// settings, lets the user correct them (with a file chooser for the path)
// and, on Ok, writes them back to the settings file so that start-up can try
// again. Cancel ends the start-up.
//
// Start-up asks through askDatabaseConnection(), which tests (and batch
// work) answer with a handler instead of a window.
#pragma once

#include <functional>
#include <string>

#include <wx/dialog.h>

#include "vexa/gui/dialogs/button.h"

class wxTextCtrl;
class wxButton;
class wxStaticText;

namespace vexa::gui {

class DbConfigDialog : public wxDialog {
public:
    // Builds the dialog, centred on the screen, with the fields preset (the
    // password from the settings file) and `reason` (why connecting failed;
    // none when empty) under the message; it is not shown. 620 by 210 pixels
    // unless the desktop's font needs more.
    DbConfigDialog(wxWindow* parent, const std::string& server, const std::string& databasePath,
                   const std::string& reason = {});

    // Shows a dialog modally and answers Ok (the settings now hold the
    // fields' values) or Cancel.
    static Button ask(wxWindow* parent, const std::string& server, const std::string& databasePath,
                      const std::string& reason = {});

    std::string getServer() const;
    std::string getDatabasePath() const;
    std::string getPassword() const;

    wxTextCtrl* serverField() const { return server_; }
    wxTextCtrl* pathField() const { return path_; }
    wxTextCtrl* passwordField() const { return password_; }
    wxStaticText* messageText() const { return message_; }
    wxStaticText* reasonText() const { return reason_; }
    wxButton* helpButton() const { return help_; }
    wxButton* browseButton() const { return browse_; }

    // The page about the database connection that Help opens.
    static const char* helpAddress();

private:
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);
    // Ends a modal dialog, or only records the answer of one that is not.
    void finish(int answer);

    wxStaticText* message_ = nullptr;
    wxStaticText* reason_ = nullptr;
    wxTextCtrl* server_ = nullptr;
    wxTextCtrl* path_ = nullptr;
    wxTextCtrl* password_ = nullptr;
    wxButton* help_ = nullptr;
    wxButton* browse_ = nullptr;
};

// Answers the connection question instead of the dialog: gets the current
// server and path and the reason connecting failed, answers Ok (after
// writing new settings) or Cancel.
using DbConfigHandler = std::function<Button(const std::string& server, const std::string& databasePath,
                                             const std::string& reason)>;

// Asks the user through the installed handler, or with the dialog when
// none is installed.
Button askDatabaseConnection(const std::string& server, const std::string& databasePath, const std::string& reason,
                             wxWindow* parent);

// Installs a handler for its lifetime and restores the previous one after.
class ScopedDbConfigHandler {
public:
    explicit ScopedDbConfigHandler(DbConfigHandler handler);
    ~ScopedDbConfigHandler();
    ScopedDbConfigHandler(const ScopedDbConfigHandler&) = delete;
    ScopedDbConfigHandler& operator=(const ScopedDbConfigHandler&) = delete;

private:
    DbConfigHandler previous_;
};

}  // namespace vexa::gui
