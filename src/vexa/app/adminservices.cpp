/*
 * Fills the main window's services with the privilege check, access to the settings and two
 * commands in the Extra menu. The handlers run long after this function has returned, so they
 * share ownership of the Security and RunSettings objects made here, while the database is only
 * pointed to. Security is made first, because the choice of hidden settings pages depends on it.
 */
#include "vexa/app/adminservices.h"

#include <memory>

#include "vexa/core/errors.h"
#include "vexa/core/logger.h"
#include "vexa/core/paths.h"
#include "vexa/core/settings.h"
#include "vexa/gui/admin/privilegesdialog.h"
#include "vexa/gui/admin/settingsdialog.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/shell/commandids.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/table.h"
#include "vexa/users/security.h"
#include "vexa/users/settingsmodel.h"
#include "vexa/users/usermanagement.h"

namespace vexa::app {

namespace {

// The settings of the run: the view description, the model over the file,
// and the pages this user may not see (decided once, now).
struct RunSettings {
    // Declared before `model`, which is built from it, and therefore destroyed after it.
    users::SettingsView view;
    std::unique_ptr<users::SettingsModel> model;
    std::string error;  // why there is no model
    std::vector<std::string> hiddenPages;
};

}  // namespace

void addAdministrationServices(gui::FrameServices& services, users::UserManagement& userManagement,
                               persistence::Database& database) {
    auto security = std::make_shared<users::Security>(database, userManagement);
    services.isAllowed = [security](const std::string& privilege, const std::string& argument) {
        return security->hasPermission(privilege, argument);
    };

    auto settings = std::make_shared<RunSettings>();
    // A failure does not stop the start-up. It leaves `model` null, and each user of the model
    // tests for that: getSettings gives an empty map, setSetting throws, and the Settings command
    // shows the kept error text.
    try {
        users::readSettingsView(settings->view, getXmlfilePath("settings-view.xml"));
        settings->model = std::make_unique<users::SettingsModel>(settings->view, settingsFilePath());
    } catch (const std::exception& e) {
        debug("The settings could not be read:", e.what());
        settings->error = e.what();
    }
    // Worked out even when the settings could not be read. The list is not renewed, so a privilege
    // that changes during the run does not alter it.
    settings->hiddenPages =
        users::hiddenSettingsPages([security](const char* name) { return security->hasPermission(name); });
    services.getSettings = [settings] {
        return settings->model ? settings->model->getData() : std::map<std::string, std::string>{};
    };
    services.setSetting = [settings](const std::string& name, const std::string& value) {
        if (!settings->model) throw ValueError(_I("Only existing settings can be set."));
        settings->model->setSetting(name, value);
    };

    persistence::Database* db = &database;
    services.menuCommands.push_back({"Extra", "Settings", gui::ID_SETTINGS, "MENU_CHANGESETTINGS",
                                     [settings, db](gui::Frame& mainWindow) {
        gui::Frame* frame = &mainWindow;
        if (!settings->model) {
            gui::errormessage(frame, settings->error, _I("Error"));
            return;
        }
        persistence::Table* table = nullptr;
        try {
            // Looked up each time the command is chosen, so a missing table does not hinder the
            // start-up.
            table = &db->getTableByName("Settings");
        } catch (const std::exception&) {
            // A schema without the Settings table: the database buttons stay off.
        }
        gui::SettingsDialog dialog(frame, *settings->model, *db, table, settings->hiddenPages);
        dialog.ShowModal();
    }, {}});
    // The handler keeps a copy of this description. Inside it `users::` still means the namespace,
    // because a name before `::` is looked up among namespaces and types, not variables.
    const persistence::UserTable users = userManagement.getUserTable();
    services.menuCommands.push_back({"Extra", "Privileges management", gui::ID_PRIVILEGES, "",
                                     [security, db, users](gui::Frame& mainWindow) {
        gui::openPrivilegesManagement(&mainWindow, *db, users,
                                      security->hasPermission(users::MENU_SECURITYMANAGEMENT));
    }, {}});
}

}  // namespace vexa::app
