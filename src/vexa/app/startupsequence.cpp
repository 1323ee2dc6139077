/*
 * Keeps the gates sorted by number and runs them one after another on a shared StartupState, until
 * one answers Stop or throws. Each gate may rely on what earlier ones left in the state. When a
 * start breaks off, a session already opened is logged out, and the state's destructor later takes
 * down what is left.
 */
#include "vexa/app/startupsequence.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include <wx/busyinfo.h>
#include <wx/frame.h>

#include "vexa/core/globals.h"
#include "vexa/core/logger.h"
#include "vexa/core/settings.h"
#include "vexa/core/dbsettings.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/changelistener.h"
#include "vexa/persistence/database.h"
#include "vexa/users/usermanagement.h"

namespace vexa::app {

StartupState::StartupState() = default;

StartupState::~StartupState() {
    // The kick check of the user management runs on the change listener's
    // thread: the listener stops before the user management goes.
    if (database) database->changes().stop();
    usermanagement.reset();
    removeBusyNotice();
    // Still set only when the main window gate, which destroys the frame and clears the pointer,
    // was not reached.
    if (startupFrame) startupFrame->Destroy();
}

wxWindow* StartupState::dialogParent() const { return startupFrame; }

void StartupState::showBusyNotice() {
    // A second call keeps the notice already on screen, so gates need not know whether one is
    // showing.
    if (busyNotice) return;
    const std::string text = format(
        _I("%s is initializing...\n\nIf you are updating, this could take a few minutes.\n\nPlease wait"), kAppName);
    busyNotice = std::make_unique<wxBusyInfo>(wxString::FromUTF8(text), startupFrame);
}

void StartupState::removeBusyNotice() { busyNotice.reset(); }

namespace {

// A start that stops after the login ends the session it made: its row
// would otherwise stay behind as a workstation that is not there.
void endSessionOfStoppedStart(StartupState& state) {
    if (!state.usermanagement) return;
    try {
        // A logout error is only logged, so it cannot hide the reason for which the start-up
        // stopped.
        state.usermanagement->logout();
    } catch (const std::exception& e) {
        debug("The session of the stopped start could not be ended", e.what());
    }
}

}  // namespace

void StartupSequence::add(Gate gate) {
    auto same = std::find_if(gates_.begin(), gates_.end(), [&](const Gate& g) { return g.number == gate.number; });
    if (same != gates_.end()) {
        *same = std::move(gate);
        return;
    }
    // Inserting before the first larger number keeps the chain ascending: 6 added to 5 and 7 goes
    // before 7, and a number larger than all others goes to the end.
    auto at = std::find_if(gates_.begin(), gates_.end(), [&](const Gate& g) { return g.number > gate.number; });
    gates_.insert(at, std::move(gate));
}

bool StartupSequence::has(double number) const {
    return std::any_of(gates_.begin(), gates_.end(), [&](const Gate& g) { return g.number == number; });
}

bool StartupSequence::run(StartupState& state) const {
    for (const Gate& gate : gates_) {
        try {
            if (gate.run(state) == GateResult::Stop) {
                debug("Start-up stopped at: " + gate.name);
                endSessionOfStoppedStart(state);
                return false;
            }
        } catch (const std::exception& e) {
            // Covers exceptions derived from std::exception; the gate's name shows where the chain
            // broke, and the remaining gates are not run.
            std::fprintf(stderr, "Start-up failed at %s: %s\n", gate.name.c_str(), e.what());
            std::fflush(stderr);
            debug("Start-up failed at: " + gate.name, e.what());
            endSessionOfStoppedStart(state);
            return false;
        }
    }
    return true;
}

void showClosingMessage(StartupState& state) {
    gui::infomessage(format(_I("%s will now be closed"), kAppName), format(_I("Closing %s"), kAppName),
                     state.dialogParent());
}

}  // namespace vexa::app
