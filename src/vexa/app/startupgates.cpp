// The gates of the start-up sequence that belong to the start-up itself:
// the start-up windows, the settings, the description files and the main
// window. Gates of other subsystems live with those subsystems and are
// listed here in their place.
#include <filesystem>
#include <stdexcept>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "vexa/app/appregistry.h"
#include "vexa/app/databasegates.h"
#include "vexa/app/testscript.h"
#include "vexa/app/startupsequence.h"
#include "vexa/app/usergates.h"
#include "vexa/app/adminservices.h"
#include "vexa/app/userservices.h"
#include "vexa/core/dbsettings.h"
#include "vexa/core/globals.h"
#include "vexa/core/logger.h"
#include "vexa/core/paths.h"
#include "vexa/core/settings.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/shell/frame.h"
#include "vexa/gui/dialogs/icons.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"

namespace vexa::app {

namespace {

// Reads a description file; on a missing or malformed file tells the user
// and answers false.
bool readDescriptionFile(StartupState& state, const std::string& path, pugi::xml_document& doc) {
    // A missing file is tested for separately so that the user reads "not found" and not a parser
    // message.
    if (!std::filesystem::exists(path)) {
        gui::errormessage(format(_I("File not found: %s"), path), _I("Error"), state.dialogParent());
        debug(format("XML file not found: %s", path));
        return false;
    }
    pugi::xml_parse_result parsed = doc.load_file(path.c_str());
    // The parse result converts to true only for a complete, well-formed document; otherwise its
    // description goes into both the dialog and the log.
    if (!parsed) {
        gui::errormessage(format(_I("The file %s could not be read: %s"), path, parsed.description()), _I("Error"),
                          state.dialogParent());
        debug(format("XML file not readable: %s", path), parsed.description());
        return false;
    }
    return true;
}

// wxWidgets decodes image formats through registered handlers, so they are registered before a
// later gate loads images.
GateResult prepareToolkit(StartupState& state) {
    wxInitAllImageHandlers();
    state.madeBackup = false;
    return GateResult::GoOn;
}

// Creates the frame that serves as parent for the following dialogs, then the notice, which takes
// that frame as its own parent; the order matters.
GateResult showStartupWindows(StartupState& state) {
    state.startupFrame = new wxFrame(nullptr, wxID_ANY,
                                     wxString::FromUTF8(format(_I("%s - Starting up"), kAppName)));
    state.startupFrame->SetIcons(gui::getProgramIcons());
    state.showBusyNotice();
    // Lets waiting paint events through so that the notice is drawn before the next gates keep
    // this thread busy. With `true`, a call made while another yield is running is simply passed
    // over.
    if (wxTheApp) wxTheApp->Yield(true);
    return GateResult::GoOn;
}

GateResult readConnectionSettings(StartupState& state) {
    try {
        state.dbsettings = std::make_unique<DbSettings>();
    } catch (const std::exception& e) {
        state.removeBusyNotice();
        gui::errormessage(format(_I("The database settings could not be read: %s"), e.what()), _I("Error"),
                          state.dialogParent());
        // The user has been told by now; passing the error on lets StartupSequence::run log it
        // with the gate's name and stop the start-up.
        throw;
    }
    return GateResult::GoOn;
}

GateResult readSchemaDescription(StartupState& state) {
    if (!readDescriptionFile(state, getXmlfilePath("database.xml").string(), state.schemaDocument)) return GateResult::Stop;
    return GateResult::GoOn;
}

// Removes every "customerrequest" element wherever it stands.
void removeCustomerRequestElements(pugi::xml_node node) {
    for (pugi::xml_node child = node.first_child(); child;) {
        // The sibling is fetched first because removing `child` destroys it, and its links could
        // not be followed afterwards.
        pugi::xml_node next = child.next_sibling();
        if (child.type() == pugi::node_element && std::string(child.name()) == "customerrequest") {
            // The whole subtree goes with the element, so there is no descent into it: a table
            // inside a "customerrequest" disappears, while a table beside it stays.
            node.remove_child(child);
        } else {
            removeCustomerRequestElements(child);
        }
        child = next;
    }
}

// Removal comes first, so a "customerrequest" standing first under the root cannot be picked as
// the database element.
GateResult mergeCustomerSchema(StartupState& state) {
    removeCustomerRequestElements(state.schemaDocument);
    pugi::xml_node root = state.schemaDocument.document_element();
    // Passes over comments and text to the first real element. The result is a handle into
    // `schemaDocument`, not a copy: it is valid only while that document exists and is not loaded
    // again.
    state.databaseElement = root.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
    if (!state.databaseElement) {
        gui::errormessage(format(_I("The file %s describes no database."), getXmlfilePath("database.xml").string()),
                          _I("Error"), state.dialogParent());
        return GateResult::Stop;
    }
    return GateResult::GoOn;
}

GateResult removeBusyNotice(StartupState& state) {
    state.removeBusyNotice();
    return GateResult::GoOn;
}

// The document is kept in the state because the main window gate later hands its root element to
// the frame.
GateResult readPanelViews(StartupState& state) {
    if (!readDescriptionFile(state, getXmlfilePath("panelviews.xml").string(), state.panelviewsDocument))
        return GateResult::Stop;
    return GateResult::GoOn;
}

GateResult readSettingsFile(StartupState& state) {
    const std::string path = getXmlfilePath("settings-data.xml").string();
    if (!std::filesystem::exists(path)) {
        gui::errormessage(format(_I("File not found: %s"), path), _I("Error"), state.dialogParent());
        return GateResult::Stop;
    }
    // Only the exact text "True" turns this on; "true", another value or a missing setting leaves
    // the task-bar button in place.
    state.noTaskbar = getSetting("minmizedtask").value_or("") == "True";
    return GateResult::GoOn;
}

// Collects the services first, since the frame takes them in its constructor, and records the
// window in the state only after construction has succeeded. A failure is reported here and
// answered with Stop, leaving `mainWindow` null.
GateResult createMainWindow(StartupState& state, const std::vector<gui::MenuCommand>& applicationCommands,
                            const CompanyDataProvider& companyData) {
    if (state.startupFrame) {
        state.startupFrame->Destroy();
        // Clearing the pointer keeps the state's destructor from destroying the frame a second
        // time, and from here on dialogParent() answers null.
        state.startupFrame = nullptr;
    }
    if (!state.database) return GateResult::Stop;
    gui::Frame* frame = nullptr;
    gui::FrameServices services;
    // Without user management the window is built without the user and administration services;
    // the application's commands are added in both cases.
    if (state.usermanagement) {
        addUserManagementServices(services, *state.usermanagement, *state.database);
        addAdministrationServices(services, *state.usermanagement, *state.database);
    }
    // Appended at the end, so the entries added above keep their places ahead of the
    // application's.
    services.menuCommands.insert(services.menuCommands.end(), applicationCommands.begin(), applicationCommands.end());
    if (companyData) {
        // The closure holds a plain pointer, so it may be called only while the state's database
        // is alive.
        persistence::Database* database = state.database.get();
        services.companyData = [companyData, database] { return companyData(*database); };
    }
    try {
        // `services` is moved from here and must not be read below. The panel view document and
        // the task-bar flag were filled by gates 20 and 21.
        frame = new gui::Frame(*state.database, state.panelviewsDocument.document_element(), state.noTaskbar,
                               std::move(services));
    } catch (const std::exception& e) {
        debug("The main window could not be built:", e.what());
        // No parent is given, as the start-up frame has already been given up.
        gui::errormessage(format(_I("The main window could not be built: %s"), e.what()), _I("Error"));
        return GateResult::Stop;
    }
    state.mainWindow = frame;
    frame->Show();
    debug("Main window open");
    if (wxTheApp) wxTheApp->SetTopWindow(frame);
    // Comes last, when the window is shown and set as the top window, so a script finds it in
    // place.
    startScriptIfAsked(*frame);
    return GateResult::GoOn;
}

}  // namespace

// The order of these calls does not fix the running order, because add() sorts by number: the
// database gates 7 to 18 land between 6 and 19 wherever they are added.
StartupSequence standardStartupSequence(const AppRegistry& application) {
    StartupSequence s;
    s.add({1, "toolkit", prepareToolkit});
    s.add({2, "start-up windows", showStartupWindows});
    s.add({3, "connection settings", readConnectionSettings});
    s.add({5, "schema description", readSchemaDescription});
    s.add({6, "customer-specific schema", mergeCustomerSchema});
    addDatabaseGates(s);
    addUserGates(s);
    s.add({19, "busy notice", removeBusyNotice});
    s.add({20, "panel views", readPanelViews});
    s.add({21, "settings file", readSettingsFile});
    // The sequence may outlive the registry: the gate keeps its own copy.
    s.add({26, "main window", [commands = application.commands(),
                               companyData = application.companyDataProvider()](StartupState& state) {
               return createMainWindow(state, commands, companyData);
           }});
    for (const Gate& gate : application.gates()) {
        // add() would silently replace a gate of the same number, so the clash is caught before
        // it: an application gate 19 throws, while 20.5 runs between the panel views and the
        // settings file if no other gate has that number.
        if (s.has(gate.number))
            throw std::logic_error(format("the application's start-up gate %s takes the place of a framework gate",
                                          gate.name));
        s.add(gate);
    }
    return s;
}

}  // namespace vexa::app
