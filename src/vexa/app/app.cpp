#include "vexa/app/app.h"

#include <atomic>
#include <csignal>

#include <wx/window.h>

#include "vexa/core/exceptionlogger.h"
#include "vexa/core/logger.h"


namespace vexa::app {

namespace {
std::atomic<bool> g_terminationRequested{false};

extern "C" void onTerminationSignal(int) { g_terminationRequested.store(true); }
}  // namespace

App::App() : state_(std::make_unique<StartupState>()) {
    terminationPoll_.SetOwner(this);
    Bind(wxEVT_TIMER, &App::onTerminationPoll, this);
}

App::~App() = default;

void App::installTerminationHandlers() {
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool App::OnInit() {
    installTerminationHandlers();
    terminationPoll_.Start(250);
    return standardStartupSequence().run(*state_);
}

int App::OnRun() {
    // Uncaught errors from here on are written to the exception log.
    bindExceptionLogger();
    if (commandLine_.fill) {
        debug("Test data requested: " + std::to_string(*commandLine_.fill) + " records");
    }
    return wxApp::OnRun();
}

int App::OnExit() {
    terminationPoll_.Stop();
    state_.reset();
    return wxApp::OnExit();
}

void App::onTerminationPoll(wxTimerEvent&) {
    if (!g_terminationRequested.exchange(false)) return;
    debug("Termination requested by signal, closing");
    if (wxWindow* top = GetTopWindow()) {
        top->Close(true);
    } else {
        ExitMainLoop();
    }
}

}  // namespace vexa::app
