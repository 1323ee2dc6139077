// The application object: its initialisation is the start-up sequence, its
// run is the toolkit's event loop.
#pragma once

#include <memory>

#include <wx/app.h>
#include <wx/timer.h>

#include "vexa/app/appregistry.h"
#include "vexa/app/commandline.h"
#include "vexa/app/startupsequence.h"

namespace vexa::app {

class App : public wxApp {
public:
    // `application` is what the application registered; it outlives the
    // application object.
    explicit App(const AppRegistry& application);
    ~App() override;

    void setCommandLine(CommandLine commandLine) { commandLine_ = std::move(commandLine); }
    StartupState& state() { return *state_; }

    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;
    // An error escaping an event handler: shown or logged by the bound
    // handler (exceptionhandler.h); the program goes on.
    bool OnExceptionInMainLoop() override;
    void OnUnhandledException() override;

    // Makes SIGTERM and SIGINT close the main window as the user would. The
    // database client installs its own handlers when it first connects, so
    // this is called again after connecting.
    static void installTerminationHandlers();

private:
    void onTerminationPoll(wxTimerEvent&);
    // Runs the application's test data generator with a progress gauge.
    void fillWithTestData(int count);

    const AppRegistry& application_;
    CommandLine commandLine_;
    std::unique_ptr<StartupState> state_;
    wxTimer terminationPoll_;
};

}  // namespace vexa::app

