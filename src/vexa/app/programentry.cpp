/*
 * Brings the process up in a fixed order and then hands control to wxWidgets: log directory,
 * language, output streams, single-instance guard, application object, event loop. The settings
 * made before wxEntry are in force when the start-up runs inside it. The result is 1 without a log
 * directory, 0 when another copy is running, and otherwise what wxEntry returns.
 */
#include "vexa/app/programentry.h"

#include <cstdio>
#include <iostream>

#include <wx/app.h>

#include "vexa/app/app.h"
#include "vexa/app/commandline.h"
#include "vexa/core/checkrunning.h"
#include "vexa/core/globals.h"
#include "vexa/core/streamredirect.h"
#include "vexa/core/logger.h"
#include "vexa/core/paths.h"
#include "vexa/languages/languagechoice.h"

namespace vexa::app {

int runProgram(int argc, char** argv, const AppRegistry& application) {
    CommandLine commandLine = CommandLine::parse(argc, argv);

    // The framework's root first: the log directory, then the catalogue,
    // whose choice on a first run is logged there.
    try {
        createLogDirectory();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    chooseLanguageAtStart();

    if (commandLine.verbose) {
        setVerbose(true);
    } else {
        redirectStandardStreams();
    }
    debug("******************** START VEXA ********************");
    for (const std::string& problem : commandLine.problems) debug("Command line: " + problem);

    if (commandLine.reverseDelete) {
        runState().reverseDelete = true;
        debug("Reverse delete mode activated.");
    }

    if (!commandLine.noCheckRunning) {
        std::unique_ptr<RunningCopy> copy = checkRunning();
        if (!copy) return 0;  // the running copy has been woken up
        // The guard object is handed over rather than kept in this block, where it would be
        // destroyed at the closing brace.
        setRunningCopy(std::move(copy));
        debug("Checking for other running instances of TVO...");
    }

    auto* app = new App(application);
    app->setCommandLine(commandLine);
    // wxEntry uses an instance set beforehand, and wxWidgets deletes it during its cleanup, so
    // `app` must not be used afterwards.
    wxApp::SetInstance(app);
    int rc = wxEntry(argc, argv);

    std::cout << std::endl;
    debug("******************** END VEXA ********************");
    return rc;
}

}  // namespace vexa::app
