#include "vexa/app/testscript.h"
#include "vexa/app/testscript_errors.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include <wx/event.h>
#include <wx/timer.h>

#include "vexa/core/logger.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/gui/fields/textbasedfield.h"
#include "vexa/gui/cards/formview.h"
#include "vexa/gui/shell/frame.h"
#include "vexa/gui/lists/mainlistview.h"
#include "vexa/gui/tableview/tableview.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/model/collection.h"
#include "vexa/persistence/database.h"
#include "vexa/users/usermanagement.h"
#include "vexa/users/usermanagementfile.h"

namespace vexa::app {

namespace {

constexpr int kStepMs = 50;
constexpr long kWaitLimitMs = 60000;

std::map<std::string, ScriptCommand>& commands() {
    static std::map<std::string, ScriptCommand> table;
    return table;
}

// Answers from the script, and logs every question.
class ScriptSeam : public gui::ScriptedDialogSeam {
public:
    gui::Button showMessageBox(const gui::MessageBoxRequest& request) override {
        const gui::Button answer = ScriptedDialogSeam::showMessageBox(request);
        debug("script: " + request.kind + " \"" + request.title + "\": " + request.message + " -> " +
              std::to_string(static_cast<int>(answer)));
        return answer;
    }
};

gui::TableView& shownTable(ScriptRunner& runner) {
    auto* table = dynamic_cast<gui::TableView*>(runner.frame().getCurrentView());
    if (!table) throw std::runtime_error("no table view is shown");
    return *table;
}

bool waitUntil(ScriptRunner& runner, const std::string& what, bool done) {
    if (done) {
        runner.log("seen " + what);
        return true;
    }
    if (runner.elapsedMs() < kWaitLimitMs) return false;
    runner.log("timeout waiting for " + what);
    return true;
}

void addStandardCommands() {
    addErrorReportCommands();
    auto record = [](bool (gui::TableView::*command)()) {
        return [command](ScriptRunner& runner, const std::string&) {
            const bool done = (shownTable(runner).*command)();
            runner.log(std::string("record command ") + (done ? "done" : "not done"));
            return true;
        };
    };
    addScriptCommand("new", record(&gui::TableView::newRecord));
    addScriptCommand("edit", record(&gui::TableView::edit));
    addScriptCommand("store", record(&gui::TableView::store));
    addScriptCommand("abort", record(&gui::TableView::abort));
    addScriptCommand("delete", [](ScriptRunner& runner, const std::string&) {
        runner.log(std::string("record command ") + (shownTable(runner).deleteRecord() ? "done" : "not done"));
        return true;
    });
    addScriptCommand("select", [](ScriptRunner& runner, const std::string& url) {
        runner.frame().select(url);
        return true;
    });
    addScriptCommand("set", [](ScriptRunner& runner, const std::string& arguments) {
        const auto space = arguments.find(' ');
        const std::string column = arguments.substr(0, space);
        const std::string text = space == std::string::npos ? std::string() : arguments.substr(space + 1);
        gui::FieldCtrl* field = shownTable(runner).getFormView().getField(column);
        if (!field) throw std::runtime_error("the card has no field " + column);
        if (auto* typed = dynamic_cast<gui::TextBasedField*>(field))
            typed->getTextCtrl()->SetValue(gui::toWx(text));
        else
            field->setValue(Value(text));
        return true;
    });
    addScriptCommand("answer", [](ScriptRunner&, const std::string& button) {
        static const std::map<std::string, gui::Button> buttons = {
            {"Yes", gui::Button::Yes}, {"No", gui::Button::No}, {"Ok", gui::Button::Ok}, {"Cancel", gui::Button::Cancel}};
        const auto found = buttons.find(button);
        if (found == buttons.end()) throw std::runtime_error("unknown answer " + button);
        auto* seam = dynamic_cast<gui::ScriptedDialogSeam*>(&gui::dialogSeam());
        if (!seam) throw std::runtime_error("no script seam");
        seam->answerNext(found->second);
        return true;
    });
    addScriptCommand("wait-row", [](ScriptRunner& runner, const std::string& text) {
        gui::MainListView& list = shownTable(runner).getListView();
        long found = -1;
        for (long row = 0; row < list.GetItemCount() && found < 0; ++row)
            for (int column = 0; column < list.GetColumnCount() && found < 0; ++column)
                if (list.getCellText(row, column) == text) found = row;
        if (found >= 0) list.setSelected(found);
        return waitUntil(runner, "row " + text, found >= 0);
    });
    addScriptCommand("wait-file", [](ScriptRunner& runner, const std::string& path) {
        return waitUntil(runner, "file " + path, std::filesystem::exists(path));
    });
    addScriptCommand("touch", [](ScriptRunner&, const std::string& path) {
        std::ofstream(path).flush();
        return true;
    });
    addScriptCommand("sleep", [](ScriptRunner& runner, const std::string& ms) {
        return runner.elapsedMs() >= std::stol(ms);
    });
    addScriptCommand("close", [](ScriptRunner& runner, const std::string&) {
        runner.frame().Close();
        return true;
    });
    addScriptCommand("kick", [](ScriptRunner& runner, const std::string& computer) {
        // A user management of its own that never logs in: it only kicks.
        users::UserManagement users(runner.frame().getDatabase(), users::readUserManagementFile());
        for (const persistence::SessionRow& session : users.getUsersWhoAreLoggedIn()) {
            if (session.computerName != computer) continue;
            users.kickUser(session.id);
            runner.log("kicked session " + std::to_string(session.id) + " of " + computer);
        }
        return true;
    });
}

class Runner : public ScriptRunner, public wxEvtHandler {
public:
    Runner(gui::Frame& frame, std::vector<std::string> lines)
        : frame_(frame), lines_(std::move(lines)), seamScope_(seam_), timer_(this) {
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { step(); });
        timer_.Start(kStepMs);
    }
    ~Runner() override { timer_.Stop(); }

    gui::Frame& frame() override { return frame_; }
    void log(const std::string& text) override { debug("script: " + text); }
    long elapsedMs() const override {
        return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - started_)
                                     .count());
    }

private:
    void step() {
        if (busy_) return;  // a command showed a window with its own event loop
        busy_ = true;
        while (next_ < lines_.size()) {
            const std::string& line = lines_[next_];
            if (line.empty() || line.front() == '#') {
                ++next_;
                continue;
            }
            const auto space = line.find(' ');
            const std::string name = line.substr(0, space);
            const std::string arguments = space == std::string::npos ? std::string() : line.substr(space + 1);
            if (!running_) {
                running_ = true;
                started_ = std::chrono::steady_clock::now();
                log(line);
            }
            bool done = true;
            try {
                const auto found = commands().find(name);
                if (found == commands().end()) throw std::runtime_error("unknown command " + name);
                done = found->second(*this, arguments);
            } catch (const std::exception& e) {
                log("failed: " + std::string(e.what()));
            }
            if (!done) break;
            running_ = false;
            ++next_;
            if (next_ == lines_.size()) log("end");
            break;  // one command per step, so that events run in between
        }
        busy_ = false;
    }

    gui::Frame& frame_;
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
    bool running_ = false;
    bool busy_ = false;
    std::chrono::steady_clock::time_point started_;
    ScriptSeam seam_;
    gui::ScopedDialogSeam seamScope_;
    wxTimer timer_;
};

}  // namespace

void addScriptCommand(const std::string& name, ScriptCommand command) { commands()[name] = std::move(command); }

void startScriptIfAsked(gui::Frame& frame) {
    const char* file = std::getenv("TESSIVO_SCRIPT");
    if (!file || !*file) return;
    std::ifstream in(file);
    if (!in) {
        debug("script: cannot read", std::string(file));
        return;
    }
    if (commands().find("select") == commands().end()) addStandardCommands();
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        lines.push_back(line);
    }
    debug("script: running", std::string(file));
    auto* runner = new Runner(frame, std::move(lines));
    frame.Bind(wxEVT_DESTROY, [runner, &frame](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == &frame) delete runner;
        event.Skip();
    });
}

}  // namespace vexa::app
