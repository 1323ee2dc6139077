// The start-up sequence: an ordered chain of gates that runs inside the
// toolkit's application initialisation, before any main window exists.
//
// Each gate either lets the start-up go on or stops it, after telling the
// user why through the dialog seam; a stop ends the program without a main
// window. Gates are numbered; the chain runs them in ascending order, so a
// gate added later takes its place by its number. The state the gates hand
// on to each other lives in StartupState.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "vexa/persistence/database.h"

class wxFrame;
class wxBusyInfo;
class wxWindow;

namespace vexa {
class DbSettings;
}
namespace vexa::users {
class UserManagement;
}

namespace vexa::app {

struct StartupState {
    StartupState();
    ~StartupState();
    StartupState(const StartupState&) = delete;
    StartupState& operator=(const StartupState&) = delete;

    bool madeBackup = false;                   // at most one start-up backup per start
    std::unique_ptr<DbSettings> dbsettings;    // server and database path
    std::unique_ptr<persistence::Database> database;  // once connected
    // Declared after the database, which it uses: it goes first.
    std::unique_ptr<users::UserManagement> usermanagement;
    pugi::xml_document schemaDocument;         // "database.xml" as read
    pugi::xml_node databaseElement;            // its first child element
    pugi::xml_document panelviewsDocument;     // "panelviews.xml"
    bool noTaskbar = false;                    // main window without a task-bar button

    wxFrame* startupFrame = nullptr;           // parent of start-up dialogs, never shown
    std::unique_ptr<wxBusyInfo> busyNotice;
    wxFrame* mainWindow = nullptr;             // created by the last gate

    // The parent for dialogs raised during start-up.
    wxWindow* dialogParent() const;
    void showBusyNotice();
    void removeBusyNotice();
};

enum class GateResult { GoOn, Stop };

struct Gate {
    double number;      // position in the chain
    std::string name;   // for the log
    std::function<GateResult(StartupState&)> run;
};

class StartupSequence {
public:
    // Adds a gate at its numbered place; a gate with the number of an
    // existing one replaces it.
    void add(Gate gate);
    bool has(double number) const;
    const std::vector<Gate>& gates() const { return gates_; }

    // Runs the gates in order; true when every gate let the start-up go on.
    // An error that escapes a gate ends the start-up: it is written to the
    // standard error stream and counts as a stop.
    bool run(StartupState& state) const;

private:
    std::vector<Gate> gates_;
};

class AppRegistry;

// The program's chain: every gate of the framework, and the application's
// gates from `application` at their numbers (std::logic_error for one that
// would take a framework gate's place). The main window gets the
// application's menu commands. Keeps nothing of `application`.
StartupSequence standardStartupSequence(const AppRegistry& application);

// The closing message: "%s will now be closed" titled "Closing %s".
void showClosingMessage(StartupState& state);

}  // namespace vexa::app
