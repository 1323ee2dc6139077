// What the main window gets from the user management: the logged-in name,
// the kick listener registration, the logout at close, and the commands of
// the user management dialog and of the database compression.
#pragma once

#include <functional>

#include "vexa/gui/shell/frame.h"

namespace vexa::persistence {
class Database;
}
namespace vexa::users {
class UserManagement;
}

namespace vexa::app {

// Fills those parts of `services`; the two commands are given for the
// framework's entries ID_USERS and ID_COMPRESS_DB, and run with the main
// window. Both objects outlive the window.
void addUserManagementServices(gui::FrameServices& services, users::UserManagement& userManagement,
                               persistence::Database& database);

// The command "Compress Database": refused without the privilege, asked
// first, run behind the main window's busy notice.
void compressDatabaseCommand(gui::Frame& mainWindow, persistence::Database& database);

}  // namespace vexa::app
