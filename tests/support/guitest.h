// Helpers of the window tests: pumping events until something holds, and
// answering modal dialogs from inside their own event loop.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include "vexa/gui/dialogs/icons.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"

namespace tessivo::test {

// Handles pending events until `done` holds or `timeoutMs` passed; answers
// whether it holds.
inline bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
        wxMilliSleep(5);
    }
    return true;
}

inline bool hasFocusInside(wxWindow* top) {
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        if (w == top) return true;
    return false;
}

// Every descendant of `w` of type T, in child order.
template <class T>
void collect(wxWindow* w, std::vector<T*>& out) {
    for (wxWindow* child : w->GetChildren()) {
        if (auto* t = dynamic_cast<T*>(child)) out.push_back(t);
        collect(child, out);
    }
}
template <class T>
std::vector<T*> descendants(wxWindow* w) {
    std::vector<T*> out;
    collect(w, out);
    return out;
}

inline std::string labelOf(wxWindow* w) { return w ? vexa::gui::fromWx(w->GetLabel()) : std::string("<none>"); }

// Clicks the button `id` of `dialog` the way the toolkit reports a click.
inline void press(wxWindow* dialog, int id) {
    wxWindow* button = dialog->FindWindow(id);
    if (!button) {
        ADD_FAILURE() << "no button " << id;
        return;
    }
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

// Answers the next modal dialogs, one action each, in the order they open.
// An action runs inside the dialog's own event loop once the dialog is shown
// (and has the focus, when it takes any). A dialog still open 15 seconds
// after its action, or one for which no action is left, fails the test and
// is closed so that the run goes on. Each dialog is watched by a timer of
// its own: the toolkit does not deliver a timer's events again while its
// handler runs, and an action may open a further dialog from there.
class ModalDriver : public wxModalDialogHook {
public:
    using Action = std::function<void(wxDialog*)>;

    explicit ModalDriver(std::vector<Action> actions) : actions_(std::move(actions)) { Register(); }
    ~ModalDriver() override { Unregister(); }
    // The number of dialogs that opened.
    std::size_t opened() const { return next_; }

protected:
    int Enter(wxDialog* dialog) override {
        if (next_ >= actions_.size()) {
            ADD_FAILURE() << "unexpected modal dialog \"" << vexa::gui::fromWx(dialog->GetTitle()) << "\"";
            ++next_;
            return wxID_CANCEL;
        }
        auto open = std::make_unique<Open>();
        open->dialog = dialog;
        open->action = actions_[next_++];
        open->since = std::chrono::steady_clock::now();
        Open* o = open.get();
        open->timer.Bind(wxEVT_TIMER, [o](wxTimerEvent&) { tick(*o); });
        open->timer.Start(20);
        open_.push_back(std::move(open));
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override {
        std::erase_if(open_, [dialog](const std::unique_ptr<Open>& o) { return o->dialog == dialog; });
    }

private:
    struct Open {
        wxDialog* dialog = nullptr;
        Action action;
        bool acted = false;
        std::chrono::steady_clock::time_point since;
        wxTimer timer;
    };

    static void tick(Open& o) {
        const auto age = std::chrono::steady_clock::now() - o.since;
        if (!o.acted) {
            const bool ready =
                o.dialog->IsShown() && (hasFocusInside(o.dialog) || age > std::chrono::milliseconds(1500));
            if (!ready) return;
            o.acted = true;
            o.since = std::chrono::steady_clock::now();
            o.action(o.dialog);
        } else if (age > std::chrono::seconds(15)) {
            ADD_FAILURE() << "dialog \"" << vexa::gui::fromWx(o.dialog->GetTitle()) << "\" stayed open";
            o.timer.Stop();
            o.dialog->EndModal(wxID_ABORT);
        }
    }

    std::vector<Action> actions_;
    std::size_t next_ = 0;
    std::vector<std::unique_ptr<Open>> open_;
};

// Answers every modal dialog at once with `answer`, without showing it, and
// records the dialogs' titles.
class ModalAnswerer : public wxModalDialogHook {
public:
    explicit ModalAnswerer(int answer, std::function<void(wxDialog*)> inspect = {})
        : answer_(answer), inspect_(std::move(inspect)) {
        Register();
    }
    ~ModalAnswerer() override { Unregister(); }
    const std::vector<std::string>& titles() const { return titles_; }

protected:
    int Enter(wxDialog* dialog) override {
        titles_.push_back(vexa::gui::fromWx(dialog->GetTitle()));
        if (inspect_) inspect_(dialog);
        return answer_;
    }
    void Exit(wxDialog*) override {}

private:
    int answer_;
    std::function<void(wxDialog*)> inspect_;
    std::vector<std::string> titles_;
};

// English texts, and the icons staged beside the test binary.
class GuiTest : public testing::Test {
protected:
    void SetUp() override {
        vexa::setActiveLanguage(vexa::Language::English);
        ASSERT_TRUE(std::filesystem::exists(vexa::gui::iconPath("question")))
            << "No icons in " << vexa::gui::iconDirectory() << ": build the stage_files target first";
    }
};

}  // namespace tessivo::test
