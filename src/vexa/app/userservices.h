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

// Fills those parts of `services`. `mainWindow` answers the main window once
// it exists (the commands run only then). Both objects outlive the window.
void addUserManagementServices(gui::FrameServices& services, users::UserManagement& userManagement,
                               persistence::Database& database, std::function<gui::Frame*()> mainWindow);

// The command "Compress Database": refused without the privilege, asked
// first, run behind the main window's busy notice.
void compressDatabaseCommand(gui::Frame& mainWindow, persistence::Database& database);

}  // namespace vexa::app
