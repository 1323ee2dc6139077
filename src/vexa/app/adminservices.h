// What the main window gets from the administration after the login: the
// privilege check (one Security, loaded now, for the whole run), the
// settings ("settings-view.xml" over "settings-data.xml") with the Settings
// command, and the Privileges management command.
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

// Fills those parts of `services`. The user must be logged in through
// `userManagement`; both objects outlive the window. A malformed
// "settings-view.xml" is logged and reported when Settings is chosen.
void addAdministrationServices(gui::FrameServices& services, users::UserManagement& userManagement,
                               persistence::Database& database);

}  // namespace vexa::app
