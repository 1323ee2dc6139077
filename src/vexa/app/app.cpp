#include "vexa/app/app.h"

#include <atomic>
#include <csignal>
#include <optional>

#include <wx/frame.h>
#include <wx/window.h>
#include <wx/wupdlock.h>

#include "vexa/core/exceptionlogger.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/dialogs/interactive.h"
#include "vexa/gui/dialogs/simplegaugedialog.h"
#include "vexa/gui/reporting/exceptionhandler.h"
#include "vexa/users/usermanagement.h"
#include "vexa/languages/languages.h"
#include "vexa/core/logger.h"


namespace vexa::app {

namespace {
std::atomic<bool> g_terminationRequested{false};

extern "C" void onTerminationSignal(int) { g_terminationRequested.store(true); }
}  // namespace

App::App(const AppRegistry& application) : application_(application), state_(std::make_unique<StartupState>()) {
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
    return standardStartupSequence(application_).run(*state_);
}

int App::OnRun() {
    // From here on an unhandled error shows the exception dialog; the main
    // window switches to the exception log while it closes.
    gui::bindExceptionDialog([this] {
        return gui::ReportSender{state_ && state_->usermanagement ? state_->usermanagement->getUsername() : "", ""};
    });
    try {
        if (commandLine_.fill) fillWithTestData(*commandLine_.fill);
        return wxApp::OnRun();
    } catch (...) {
        // Nothing handled it, not even the main loop: the program ends, but
        // first the main window releases this workstation's locks and session.
        bindExceptionLogger();
        logCurrentException();
        if (wxWindow* top = GetTopWindow()) top->Close(true);
        return 1;
    }
}

bool App::OnExceptionInMainLoop() {
    gui::handleUnhandledError();
    return true;
}

void App::OnUnhandledException() {
    bindExceptionLogger();
    try {
        throw;
    } catch (...) {
        logCurrentException();
    }
}

void App::fillWithTestData(int count) {
    const TestDataGenerator& generate = application_.testDataGenerator();
    if (!generate || !state_->database) {
        debug("No test data generator: -fill ignored");
        return;
    }
    // Batch work: the choice and record dialogs answer with their defaults.
    gui::ScopedNonInteractive batch;
    // The main window's views follow every record; drawing each of those
    // steps would cost far more than writing the records.
    std::optional<wxWindowUpdateLocker> frozen;
    if (state_->mainWindow) frozen.emplace(state_->mainWindow);
    gui::SimpleGaugeDialog gauge(state_->mainWindow, _I("Generating test data"), _I("Generating test data"), 100);
    gauge.Show();
    int lastPercent = -1;
    generate(*state_->database, count, [&](int done, int total, const std::string& what) {
        const int percent = total > 0 ? done * 100 / total : 100;
        if (percent != lastPercent) {
            lastPercent = percent;
            gauge.setValue(percent);
            gauge.SetTitle(wxString::FromUTF8(format(_I("%s: %i of %i records"), what, done, total)));
            Yield(true);
        }
        return !g_terminationRequested.load();
    });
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
