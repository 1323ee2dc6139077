/*
 * Lets the user correct the database connection and saves the result to the settings file. A
 * caller enters through askDatabaseConnection, which passes the question to the installed handler
 * or else to DbConfigDialog::ask. The dialog presets its fields from the arguments and the stored
 * password; OnOk writes them back and closes the window through finish only when that worked, so
 * an answer of Ok from the dialog means the settings were saved. The installed handler is shared
 * by the whole process and guarded by a mutex.
 */
#include "vexa/gui/dialogs/dbconfigdialog.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "vexa/core/dbsettings.h"
#include "vexa/core/errors.h"
#include "vexa/core/globals.h"
#include "vexa/core/logger.h"
#include "vexa/core/platform.h"
#include "vexa/core/settings.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/dialogs/icons.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"

#ifndef TESSIVO_DATABASE_HELP_ADDRESS
// Used only when the build does not define the macro itself.
#define TESSIVO_DATABASE_HELP_ADDRESS "https://www.tessivo.nl/help/databaseverbinding"
#endif

namespace vexa::gui {

namespace {

// The password of the settings file; none when it has none or cannot be read.
std::optional<std::string> storedPasswordEntry() {
    // A failed read counts as having no password, so the dialog can still open when the settings
    // file is missing or damaged, which is when it may be needed.
    try {
        return getSetting("databasepassword");
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Treats a missing entry and an empty one alike, which is enough to preset the field; OnOk needs
// the difference and asks storedPasswordEntry instead.
std::string storedPassword() { return storedPasswordEntry().value_or(""); }

// Guards g_handler; hold it for each read or exchange, but not while a handler runs.
std::mutex g_handlerMutex;
DbConfigHandler g_handler;

}  // namespace

const char* DbConfigDialog::helpAddress() { return TESSIVO_DATABASE_HELP_ADDRESS; }

DbConfigDialog::DbConfigDialog(wxWindow* parent, const std::string& server, const std::string& databasePath,
                               const std::string& reason)
    : wxDialog(parent, wxID_ANY, toWx(format(_I("%s - Database Configuration"), kAppName)), wxDefaultPosition,
               wxSize(620, 210), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
    SetIcon(getIcon("logo", 32, 32));

    message_ = new wxStaticText(this, wxID_ANY,
                                toWx(_I("Could not connect to Database ") + "\"" + databasePath + "\"" +
                                     _I(" at location ") + "\"" + server + "\"" +
                                     _I(". Please set the correct Database server location and Database name.")));
    message_->Wrap(590);
    // Without a reason reason_ stays null, so the layout below tests it and users of reasonText()
    // must expect null.
    if (!reason.empty()) {
        reason_ = new wxStaticText(this, wxID_ANY, toWx(format(_I("Reason: %s"), reason)));
        reason_->SetForegroundColour(wxColour(176, 0, 0));
        reason_->Wrap(590);
    }

    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, toWx(_I("Settings")));
    // Controls inside the frame take the static box as their parent, not the dialog, as wxWidgets
    // advises for a wxStaticBoxSizer.
    wxWindow* boxWindow = box->GetStaticBox();
    auto* grid = new wxFlexGridSizer(3, 3, 5, 5);
    grid->Add(new wxStaticText(boxWindow, wxID_ANY, toWx(_I("Database Server location:"))), 0, wxALIGN_CENTER_VERTICAL);
    server_ = new wxTextCtrl(boxWindow, wxID_ANY, toWx(server), wxDefaultPosition, wxSize(90, -1));
    grid->Add(server_, 0, wxALIGN_CENTER_VERTICAL);
    // Fills the third cell of the server row. The grid places items in order, three to a row, so
    // without this the "Database name:" label would end up in the first row and shift all that
    // follows.
    grid->AddSpacer(0);
    grid->Add(new wxStaticText(boxWindow, wxID_ANY, toWx(_I("Database name:"))), 0, wxALIGN_CENTER_VERTICAL);
    path_ = new wxTextCtrl(boxWindow, wxID_ANY, toWx(databasePath), wxDefaultPosition, wxSize(420, -1));
    grid->Add(path_, 0, wxALIGN_CENTER_VERTICAL);
    browse_ = new wxButton(boxWindow, wxID_ANY, "....", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    auto* browse = browse_;
    grid->Add(browse, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(boxWindow, wxID_ANY, toWx(_I("Database password:"))), 0, wxALIGN_CENTER_VERTICAL);
    password_ = new wxTextCtrl(boxWindow, wxID_ANY, toWx(storedPassword()), wxDefaultPosition, wxSize(160, -1), wxTE_PASSWORD);
    grid->Add(password_, 0, wxALIGN_CENTER_VERTICAL);
    grid->AddSpacer(0);
    box->Add(grid, 0, wxALL, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, toWx(_I("Ok"))), 0, wxRIGHT, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, toWx(_I("Cancel"))), 0);
    buttons->AddStretchSpacer();
    help_ = new wxButton(this, wxID_HELP, toWx(_I("Help")));
    help_->SetBackgroundColour(wxColour(144, 238, 144));
    buttons->Add(help_, 0);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(message_, 0, wxALL | wxEXPAND, 7);
    if (reason_) top->Add(reason_, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 7);
    top->Add(box, 0, wxLEFT | wxRIGHT | wxEXPAND, 7);
    top->Add(buttons, 0, wxALL | wxEXPAND, 7);
    SetSizer(top);
    // 620 by 210 pixels, or more where the desktop's font needs it: the
    // browse button must stay visible beside the 420-pixel path field.
    const wxSize best = GetBestSize();
    // Each side takes the larger value: a best size of 700 by 190 gives a window of 700 by 210.
    SetSize(wxSize(std::max(620, best.GetWidth()), std::max(210, best.GetHeight())));
    Layout();
    CentreOnScreen();

    // These handlers run before wxDialog's own and do not skip the event, so Ok closes the window
    // only through finish. That is what keeps it open after a failed save.
    Bind(wxEVT_BUTTON, &DbConfigDialog::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &DbConfigDialog::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_BUTTON, &DbConfigDialog::OnHelp, this, wxID_HELP);
    browse->Bind(wxEVT_BUTTON, &DbConfigDialog::OnBrowse, this);
}

std::string DbConfigDialog::getServer() const { return fromWx(server_->GetValue()); }
std::string DbConfigDialog::getDatabasePath() const { return fromWx(path_->GetValue()); }
std::string DbConfigDialog::getPassword() const { return fromWx(password_->GetValue()); }

// EndModal may be called only while a modal loop runs. A dialog opened with Show is hidden
// instead, and its answer is left in the return code.
void DbConfigDialog::finish(int answer) {
    if (IsModal()) {
        EndModal(answer);
    } else {
        SetReturnCode(answer);
        Hide();
    }
}

void DbConfigDialog::OnOk(wxCommandEvent&) {
    // The file is read again: the settings may have changed since start-up
    // read them, and every other entry must survive the rewrite.
    try {
        DbSettings settings;
        // A file without a password keeps the program's default until one is typed.
        const bool keepDefault = getPassword().empty() && !storedPasswordEntry();
        // The call without a password is used only when the field is empty and the file has no
        // entry. If the file does have one, emptying the field passes an empty password on to be
        // written.
        if (!(keepDefault ? settings.writeSettings(getServer(), getDatabasePath())
                          : settings.writeSettings(getServer(), getDatabasePath(), getPassword())))
            throw IOError(format(_I("The settings could not be written to %s"), settings.file().string()));
    } catch (const std::exception& e) {
        debug("DbConfigDialog: the settings could not be saved", e.what());
        errormessage(e.what(), _I("Error"), this);
        // Returns without finish, so the typed values stay on screen for another try.
        return;
    }
    finish(wxID_OK);
}

void DbConfigDialog::OnCancel(wxCommandEvent&) { finish(wxID_CANCEL); }

void DbConfigDialog::OnHelp(wxCommandEvent&) { openWithDesktop(helpAddress()); }

void DbConfigDialog::OnBrowse(wxCommandEvent&) {
    // With an error code, absolute reports failure by an empty path instead of throwing; the
    // chooser then gets no starting folder. Normally a relative "data/x.fdb" under "/srv" opens
    // the chooser in "/srv/data".
    std::error_code ec;
    const std::filesystem::path current = std::filesystem::absolute(getDatabasePath(), ec);
    wxFileDialog chooser(this, toWx(_I("Choose file")), toWx(current.parent_path().string()), wxEmptyString,
                         toWx(_I("Database File") + " (*.fdb)|*.fdb"), wxFD_OPEN);
    if (chooser.ShowModal() == wxID_OK) path_->SetValue(chooser.GetPath());
}

Button DbConfigDialog::ask(wxWindow* parent, const std::string& server, const std::string& databasePath,
                          const std::string& reason) {
    DbConfigDialog dialog(parent, server, databasePath, reason);
    // Any result other than wxID_OK counts as Cancel, including closing the window by its title
    // bar.
    return dialog.ShowModal() == wxID_OK ? Button::Ok : Button::Cancel;
}

Button askDatabaseConnection(const std::string& server, const std::string& databasePath, const std::string& reason,
                             wxWindow* parent) {
    // The handler is copied under the lock and called after its release. The mutex is not
    // recursive, so a handler that installs another one or asks again would otherwise deadlock.
    DbConfigHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_handlerMutex);
        handler = g_handler;
    }
    if (handler) return handler(server, databasePath, reason);
    return DbConfigDialog::ask(parent, server, databasePath, reason);
}

ScopedDbConfigHandler::ScopedDbConfigHandler(DbConfigHandler handler) {
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    // Keeps the replaced handler for the destructor. Nested objects must end in reverse order:
    // with A installed and then B, ending B brings A back, and ending A brings back what was there
    // before.
    previous_ = std::exchange(g_handler, std::move(handler));
}

ScopedDbConfigHandler::~ScopedDbConfigHandler() {
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    g_handler = std::move(previous_);
}

}  // namespace vexa::gui
