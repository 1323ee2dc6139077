/*
 * Connects the main window's services to the user management and the database through callbacks.
 * The user name is read once, when the services are filled, while the id and the short name are
 * asked for at each call. The logout callback undoes the memo fields' link before it destroys the
 * user management. Compressing passes a privilege check and a question before the database is
 * touched.
 */
#include "vexa/app/userservices.h"

#include "vexa/core/globals.h"
#include "vexa/core/logger.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/shell/commandids.h"
#include "vexa/gui/admin/kickuserdialog.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/fields/memofield.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/database.h"
#include "vexa/users/usermanagement.h"

namespace vexa::app {

void addUserManagementServices(gui::FrameServices& services, users::UserManagement& userManagement,
                               persistence::Database& database) {
    // The callbacks copy this pointer, not the object, so they work after this function returns
    // for as long as the object lives.
    users::UserManagement* um = &userManagement;
    services.userName = userManagement.getUsername();
    services.employeeId = [um] { return um->getUserId(); };
    services.addKickListener = [um](std::function<void()> listener) { return um->addKickListener(std::move(listener)); };
    // The memo fields' date line names the logged-in employee.
    gui::MemoField::setShortNameSource([um] { return um->getUserShortName(); });
    services.logout = [um] {
        // Comes first because the source set above calls into the user management, which is
        // destroyed below. That destroy runs with or without a session.
        gui::MemoField::setShortNameSource({});
        // A kicked session has no row left to delete.
        if (um->getSessionId()) um->logout();
        um->destroy();
    };
    // Commands of the framework's own entries, given by their identifiers.
    services.menuCommands.push_back({"Extra", "Usermanagement", gui::ID_USERS, "", [um](gui::Frame& frame) {
                                         gui::KickUserDialog dialog(&frame, *um);
                                         dialog.ShowModal();
                                     }, {}});
    persistence::Database* db = &database;
    services.menuCommands.push_back({"File/Database management", "Compress Database", gui::ID_COMPRESS_DB, "",
                                     [db](gui::Frame& frame) { compressDatabaseCommand(frame, *db); }, {}});
}

void compressDatabaseCommand(gui::Frame& mainWindow, persistence::Database& database) {
    // The check sits in the command itself, so every caller passes it, not just the menu entry.
    if (!mainWindow.isAllowed("MENU_COMPRESSDATABASE")) {
        gui::errormessage(&mainWindow, format(_I("You don't have enough rights to perform '%s'"), _I("Compress Database")),
                          _I("Action denied"));
        return;
    }
    // Only Yes goes on; any other answer returns with the database untouched.
    if (gui::questionmessage(&mainWindow, _I("Are you sure you want to compress the database? All deleted cards will be lost."),
                             _I("Warning")) != gui::Button::Yes)
        return;
    gui::BusyWait busy(mainWindow, format(_I("Please wait while %s is compressing the database..."), kAppName));
    try {
        database.compressDatabase();
    } catch (const std::exception& e) {
        // Ended by hand because `busy` lives until the function returns, and the error box would
        // otherwise open during the busy notice. The exception stops here and does not reach the
        // caller.
        busy.end();
        debug("Compressing the database failed", e.what());
        gui::errormessage(&mainWindow, e.what(), _I("Error"));
    }
}

}  // namespace vexa::app
