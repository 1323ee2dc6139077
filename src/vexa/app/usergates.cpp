/*
 * Puts the user management's steps into the start-up sequence. They share the StartupState: the
 * first gate creates the user management there, and the later ones use it without a check, so they
 * must run after it. A gate answers GoOn to pass control on or Stop to end the start-up.
 */
#include "vexa/app/usergates.h"

#include "vexa/core/errors.h"
#include "vexa/core/globals.h"
#include "vexa/core/logger.h"
#include "vexa/core/settings.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/admin/logindialog.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"
#include "vexa/users/usermanagement.h"
#include "vexa/users/usermanagementfile.h"

namespace vexa::app {

namespace {

// Only a DescriptionError becomes a message and a Stop; any other exception passes through to the
// caller.
GateResult createUserManagement(StartupState& state) {
    try {
        state.usermanagement =
            std::make_unique<users::UserManagement>(*state.database, users::readUserManagementFile());
    } catch (const DescriptionError& e) {
        debug("The user management could not be created", e.what());
        state.removeBusyNotice();
        gui::errormessage(format(_I("%s cannot start without a valid usermanagement.xml: %s"), kAppName,
                                 std::string(e.what())),
                          _I("Error"), state.dialogParent());
        return GateResult::Stop;
    }
    return GateResult::GoOn;
}

GateResult kickSessionsOfThisComputer(StartupState& state) {
    // The setting is a negative, so the value "False" turns the kicking on. Unset, empty, "True"
    // or "false" in small letters all leave the sessions alone. Running before the login gate
    // keeps it from ending a session that login opens.
    if (getSetting("dontkickusersonthispc").value_or("") == "False") {
        debug("Ending the sessions left on this computer");
        state.usermanagement->kickUsersOnThisComputer();
    }
    return GateResult::GoOn;
}

GateResult login(StartupState& state) {
    if (state.usermanagement->automaticLogin()) return GateResult::GoOn;
    // Reached only when the automatic login did not succeed; the notice comes down before the
    // dialog asks for input.
    state.removeBusyNotice();
    if (gui::askLogin(state.dialogParent(), *state.usermanagement)) return GateResult::GoOn;
    debug("No login: the start-up ends");
    return GateResult::Stop;
}

GateResult disablePrivilegesForFewUsers(StartupState& state) {
    // With 0 or 1 users the flag is set; from 2 on it is left as it was, not cleared.
    if (state.usermanagement->getUserCount() < 2) runState().privilegesDisabled = true;
    return GateResult::GoOn;
}

}  // namespace

void addUserGates(StartupSequence& sequence) {
    sequence.add({12, "user management", createUserManagement});
    sequence.add({22, "sessions of this computer", kickSessionsOfThisComputer});
    sequence.add({23, "login", login});
    sequence.add({24, "privileges for few users", disablePrivilegesForFewUsers});
}

}  // namespace vexa::app
