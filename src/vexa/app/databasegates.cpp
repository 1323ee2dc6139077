// The database gates of the start-up sequence. The connection is tried in a
// loop: the settings are read again on every round, because the connection
// dialog of the previous round may have changed them.
#include "vexa/app/databasegates.h"

#include <cstdio>
#include <ctime>

#include "vexa/app/app.h"
#include "vexa/app/versioncheck.h"
#include "vexa/core/dbsettings.h"
#include "vexa/core/globals.h"
#include "vexa/core/logger.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/dialogs/dbconfigdialog.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/connectionfailure.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/schemasync.h"

namespace vexa::app {

namespace {

using persistence::Database;

// A round ends in one of three ways: GoOn with `state.database` filled, Stop for an unsupported
// server or a dialog left without Ok, or a failed attempt that shows the dialog and, after Ok,
// starts again. Nothing limits the number of rounds; the user ends them.
GateResult connectToDatabase(StartupState& state, const DatabaseGateHooks& hooks) {
    for (;;) {
        state.dbsettings->readSettings();
        const std::string server = state.dbsettings->getDbServer();
        const std::string path = state.dbsettings->getDbName();
        const std::string password = persistence::databasePassword();
        std::string reason;
        try {
            // Before the first call into the database client, which reads
            // its configuration only once.
            if (server.empty()) persistence::prepareLocalDatabaseMode();

            // A failing question is no reason to stop: connecting decides.
            std::optional<std::string> version;
            try {
                version = hooks.serverVersion(server, password);
                debug(format("Database server version: %s", *version));
            } catch (const std::exception& e) {
                // `version` stays without a value here, so the support check below is skipped and
                // the connection attempt gives the verdict.
                debug("Could not ask the database server for its version", e.what());
            }
            if (version && !persistence::serverVersionIsSupported(*version)) {
                state.removeBusyNotice();
                gui::errormessage("You are working with a old Firebird version. Install a new version on the server.",
                                  _I("Error"), state.dialogParent());
                return GateResult::Stop;
            }

            // The assignment happens only when the constructor succeeds; if it throws, the state
            // holds no half-built database. The description element comes from gate 6, which
            // therefore has to run before this one.
            state.database = std::make_unique<Database>(state.databaseElement, server, path, password);
            // The database client installs its own signal handlers when it
            // first connects.
            App::installTerminationHandlers();
            return GateResult::GoOn;
        } catch (const std::exception& e) {
            std::printf("%s\n", e.what());
            std::fflush(stdout);
            debug("Could not connect to the database", e.what());
            // The reason is worked out while the exception still exists, and the dialog opens only
            // after the handler has ended.
            reason = persistence::connectionFailureReason(e);
        }
        state.removeBusyNotice();
        if (gui::askDatabaseConnection(server, path, reason, state.dialogParent()) != gui::Button::Ok)
            return GateResult::Stop;
        // The notice was taken down for the dialog and comes back for the next attempt, which may
        // block for a while.
        state.showBusyNotice();
    }
}

// Uses `state.database` without a test: this gate is reached only after the connect gate answered
// GoOn, which it does only with a connection in place.
GateResult ensureSystemTables(StartupState& state) {
    state.database->schema().ensureSystemTables();
    return GateResult::GoOn;
}

// Writes the starting version over an empty value only; a database that already carries a version
// keeps it for the version gate to compare.
GateResult defaultDatabaseVersion(StartupState& state) {
    const std::optional<std::string> version = state.database->getDatabaseInfo("version");
    if (version && version->empty()) {
        const std::string initial = "0.0.0000";
        debug(format("No DB version found, setting it to: '%s'", initial));
        state.database->setDatabaseInfo("version", initial);
    }
    return GateResult::GoOn;
}

// A database last used by a newer program must not be opened by this one;
// an older one is converted by the gates that follow.
GateResult checkDatabaseVersion(StartupState& state, const DatabaseGateHooks& hooks) {
    const std::string version = state.database->getDatabaseInfo("version").value_or("");
    // The database's own version appears twice in the text, as what was found and as the least
    // version the program needs, since a program at least that new is required.
    if (!databaseVersionIsOk(version, kProgramVersion)) {
        state.removeBusyNotice();
        const gui::Button answer = gui::questionmessageError(
            format(_I("You are working with an older version of %s.\n\nDatabase version:  '%s'\nYour version:  "
                      "'%s'\n\nYou need version '%s' or higher to continue.\n\nDo you want the program to check "
                      "if there's an update available?\n The program will terminate with either choice"),
                   kAppName, version, kProgramVersion, version),
            _I("Version conflict"), true, state.dialogParent());
        // The answer decides only whether the update hook is called; the start-up stops either
        // way.
        if (answer == gui::Button::Yes) {
            // The hook is optional, and calling an empty std::function would throw.
            if (hooks.onlineUpdateCheck) {
                hooks.onlineUpdateCheck(state);
            } else {
                debug("No online update check in this build");
            }
        }
        return GateResult::Stop;
    }
    // Reached only when the version was accepted, so a difference is merely logged and does not
    // hold up the start.
    if (version != kProgramVersion) debug(format("Database version %s is older than the program's %s", version,
                                                 kProgramVersion));
    return GateResult::GoOn;
}

// Handles the failure itself instead of letting it escape to StartupSequence::run, which would
// write it to the log and standard error but show the user no dialog.
GateResult synchroniseSchema(StartupState& state) {
    try {
        state.database->initialize();
    } catch (const std::exception& e) {
        // A faulty description or a changed column type: the program cannot
        // work on this database, and the user is told why.
        debug("Database initialisation failed", e.what());
        std::fprintf(stderr, "Database initialisation failed: %s\n", e.what());
        state.removeBusyNotice();
        gui::errormessage(e.what(), _I("Error"), state.dialogParent());
        return GateResult::Stop;
    }
    return GateResult::GoOn;
}

// The clock is read once, so on a database's first start both entries get the same text. Later
// starts leave "firststartup" alone and overwrite "lastlogin".
GateResult writeTimeStamps(StartupState& state) {
    const std::string now = startupTimeStamp();
    const std::optional<std::string> first = state.database->getDatabaseInfo("firststartup");
    if (!first || first->empty()) state.database->setDatabaseInfo("firststartup", now);
    state.database->setDatabaseInfo("lastlogin", now);
    return GateResult::GoOn;
}

}  // namespace

// Leaves `onlineUpdateCheck` empty, so the version gate logs a line where it would otherwise call
// the hook.
DatabaseGateHooks standardDatabaseGateHooks() {
    DatabaseGateHooks hooks;
    hooks.serverVersion = persistence::getFirebirdVersion;
    return hooks;
}

std::string startupTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char text[64];
    // The C library counts years from 1900 and months from 0: tm_year 124, tm_mon 2 and tm_mday 5
    // give "2024/03/05". The zero padding keeps the fields at fixed widths, so the texts sort in
    // order of time.
    std::snprintf(text, sizeof text, "%04d/%02d/%02d-%02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

// The hooks are captured by value because the gates run long after this function has returned. The
// version gate has a lower number than schema synchronisation so that a database from a newer
// program is turned away before its schema is worked on.
void addDatabaseGates(StartupSequence& sequence, DatabaseGateHooks hooks) {
    sequence.add({7, "connect", [hooks](StartupState& s) { return connectToDatabase(s, hooks); }});
    sequence.add({8, "domains and system tables", ensureSystemTables});
    sequence.add({9, "database version", defaultDatabaseVersion});
    sequence.add({15, "version gate", [hooks](StartupState& s) { return checkDatabaseVersion(s, hooks); }});
    sequence.add({17, "schema synchronisation", synchroniseSchema});
    sequence.add({18, "time stamps", writeTimeStamps});
}

}  // namespace vexa::app
