/*
 * Plays a text file of user actions, one command per line, against the main window.
 * startScriptIfAsked reads the file, fills the shared command table on first use and creates a
 * Runner, whose timer tries the current line again until its command returns true. Commands find
 * windows by name or label and post their presses instead of running them, so the next lines can
 * work on a modal dialog that a press opened. Popup answers wait in a queue, so their line must
 * come before the one that opens the menu. A command that throws is logged and the script goes on.
 */
#include "vexa/app/testscript.h"
#include "vexa/app/testscript_errors.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include <wx/accel.h>
#include <wx/anybutton.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "vexa/core/logger.h"
#include "vexa/gui/reporting/tableprint.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/gui/dialogs/filechooser.h"
#include "vexa/gui/dialogs/popupmenu.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/gui/fields/textbasedfield.h"
#include "vexa/gui/cards/formview.h"
#include "vexa/gui/cards/genbutton.h"
#include "vexa/gui/shell/frame.h"
#include "vexa/gui/shell/view.h"
#include "vexa/gui/shell/viewframe.h"
#include "vexa/gui/lists/mainlistview.h"
#include "vexa/gui/tableview/tableview.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/model/collection.h"
#include "vexa/persistence/database.h"
#include "vexa/users/usermanagement.h"
#include "vexa/users/usermanagementfile.h"

namespace vexa::app {

namespace {

// A tick runs at most one command, so this is also the usual gap between two commands and between
// two tries of a waiting one.
constexpr int kStepMs = 50;
// Counted from the first try of the waiting command: at 50 ms a tick, about 1200 tries before it
// gives up.
constexpr long kWaitLimitMs = 60000;

// The table is created on the first call, so a command can be registered even while other static
// objects are still being set up.
std::map<std::string, ScriptCommand>& commands() {
    static std::map<std::string, ScriptCommand> table;
    return table;
}

// Answers from the script, and logs every question: message boxes, file
// choosers and popup menus.
class ScriptSeam : public gui::ScriptedFileSeam, public gui::PopupMenuSeam {
public:
    // The base class picks the answer; this override adds the log line, in which the answer
    // appears as the number of its enum value.
    gui::Button showMessageBox(const gui::MessageBoxRequest& request) override {
        const gui::Button answer = ScriptedDialogSeam::showMessageBox(request);
        debug("script: " + request.kind + " \"" + request.title + "\": " + request.message + " -> " +
              std::to_string(static_cast<int>(answer)));
        return answer;
    }
    gui::OpenFilesAnswer chooseFilesToOpen(const gui::OpenFilesRequest& request) override {
        const gui::OpenFilesAnswer answer = ScriptedFileSeam::chooseFilesToOpen(request);
        std::string chosen;
        for (const std::string& path : answer.paths) chosen += " \"" + path + "\"";
        debug("script: file chooser \"" + request.title + "\" ->" + (chosen.empty() ? std::string(" none") : chosen));
        return answer;
    }
    // Takes the oldest queued answer, one per menu. With "Delete" and "Open" queued, the first
    // menu gets "Delete" and the second "Open"; with nothing queued the menu counts as dismissed.
    std::optional<std::string> choosePopupEntry(const std::vector<std::string>& labels) override {
        std::string shown;
        for (const std::string& label : labels) shown += " \"" + label + "\"";
        std::optional<std::string> picked;
        if (!popupAnswers_.empty()) {
            picked = popupAnswers_.front();
            popupAnswers_.erase(popupAnswers_.begin());
        }
        // An answer that the menu does not offer has already left the queue, so it cannot slip
        // into the next menu; this one is then dismissed.
        if (picked && std::find(labels.begin(), labels.end(), *picked) == labels.end()) {
            debug("script: failed: no popup entry \"" + *picked + "\" among" + shown);
            picked.reset();
        }
        debug("script: popup menu" + shown + " -> " + (picked ? *picked : std::string("dismissed")));
        return picked;
    }
    void answerPopup(std::string label) { popupAnswers_.push_back(std::move(label)); }

private:
    std::vector<std::string> popupAnswers_;
};

// Works only while a ScriptSeam is the installed dialog seam. The exception ends up in
// Runner::step, which logs it as a failed command.
ScriptSeam& scriptSeam() {
    auto* seam = dynamic_cast<ScriptSeam*>(&gui::dialogSeam());
    if (!seam) throw std::runtime_error("no script seam");
    return *seam;
}

// Looks up the view afresh on each call, because an earlier command may have switched it. Commands
// that work on a record or a list throw here when another kind of view is shown.
gui::TableView& shownTable(ScriptRunner& runner) {
    auto* table = dynamic_cast<gui::TableView*>(runner.frame().getCurrentView());
    if (!table) throw std::runtime_error("no table view is shown");
    return *table;
}

// The result means "go on", not "seen": a timeout also returns true, so a script never hangs on
// one line and the log tells the two apart. False makes the runner try the same command again on
// the next tick.
bool waitUntil(ScriptRunner& runner, const std::string& what, bool done) {
    if (done) {
        runner.log("seen " + what);
        return true;
    }
    if (runner.elapsedMs() < kWaitLimitMs) return false;
    runner.log("timeout waiting for " + what);
    return true;
}

// ---- windows as a user reaches them -------------------------------------------------
//
// Commands that press something (a menu entry, keys, a button) post the press
// and are done at once: a modal dialog that the press opens then runs its own
// event loop outside the script's step, and the step timer, which keeps firing
// inside that loop, goes on with the next commands (which fill and close it).

// The modal dialogs open now, the latest last.
class ModalDialogs : public wxModalDialogHook {
public:
    int Enter(wxDialog* dialog) override {
        // Nested modal dialogs pile up here in the order of opening. The pointers are not owned;
        // Exit must drop them before the dialog goes away. wx calls both hooks only while this
        // object is registered.
        open_.push_back(dialog);
        return wxID_NONE;  // shown as always
    }
    // Erases by value instead of popping the last entry, so the list stays right in whatever order
    // the dialogs end.
    void Exit(wxDialog* dialog) override { std::erase(open_, dialog); }
    wxDialog* latest() const { return open_.empty() ? nullptr : open_.back(); }

private:
    std::vector<wxDialog*> open_;
};

ModalDialogs& modalDialogs() {
    static ModalDialogs dialogs;
    return dialogs;
}

// The dialog on top: the latest modal one, else the latest shown dialog.
wxDialog* topDialog() {
    // A modal dialog blocks the other windows, so it wins over a modeless one even if that was
    // created later.
    if (wxDialog* modal = modalDialogs().latest()) return modal;
    wxDialog* shown = nullptr;
    // The loop does not stop at the first hit: each later shown dialog replaces the earlier one,
    // so the last in the list of wx is returned.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsShown()) shown = dialog;
    return shown;
}

wxDialog& requireTopDialog() {
    wxDialog* dialog = topDialog();
    if (!dialog) throw std::runtime_error("no dialog is on top");
    return *dialog;
}

// Builds the text for log lines and errors, for example: wxTextCtrl "city" in "Address". The name
// and the title are left out when there is none, and a null window is allowed.
std::string describe(const wxWindow* window) {
    if (!window) return "nothing";
    std::string text = gui::fromWx(window->GetClassInfo()->GetClassName());
    if (!window->GetName().empty()) text += " \"" + gui::fromWx(window->GetName()) + "\"";
    if (const auto* top = dynamic_cast<const wxTopLevelWindow*>(wxGetTopLevelParent(const_cast<wxWindow*>(window))))
        text += " in \"" + gui::fromWx(top->GetTitle()) + "\"";
    return text;
}

// A label as the user reads it: without "&" and a trailing ":".
std::string shownLabel(const wxString& label) {
    // "&Name: " first becomes "Name: "; the loop then takes off the blank and the colon, which
    // leaves "Name". A label of nothing but blanks and colons ends up empty.
    std::string text = gui::fromWx(wxControl::RemoveMnemonics(label));
    while (!text.empty() && (text.back() == ':' || text.back() == ' ')) text.pop_back();
    return text;
}

// The window and its descendants, depth first, in creation order.
void collectWindows(wxWindow* window, std::vector<wxWindow*>& out) {
    // A parent comes before its children and a label before the control created after it.
    // findControl relies on this order to pair the two.
    out.push_back(window);
    for (wxWindow* child : window->GetChildren()) collectWindows(child, out);
}

// These kinds must match the branches of setControl: one that is listed only here would be found
// and then refused there.
bool isSettable(const wxWindow* w) {
    return dynamic_cast<const wxTextCtrl*>(w) || dynamic_cast<const wxComboBox*>(w) ||
           dynamic_cast<const wxChoice*>(w) || dynamic_cast<const wxListBox*>(w) ||
           dynamic_cast<const wxCheckBox*>(w) || dynamic_cast<const wxRadioButton*>(w) ||
           dynamic_cast<const wxRadioBox*>(w) || dynamic_cast<const wxSpinCtrl*>(w);
}

// A control of `root` by its window name, by its own label (check box, radio
// button, radio box), or by the label of the static text or static box just
// before it.
wxWindow* findControl(wxWindow& root, const std::string& key) {
    // The three searches run from the most exact to the loosest, each over the whole tree, so a
    // window name anywhere in the dialog wins over a label that reads the same.
    std::vector<wxWindow*> all;
    collectWindows(&root, all);
    for (wxWindow* w : all)
        if (isSettable(w) && gui::fromWx(w->GetName()) == key) return w;
    for (wxWindow* w : all)
        if ((dynamic_cast<wxCheckBox*>(w) || dynamic_cast<wxRadioButton*>(w) || dynamic_cast<wxRadioBox*>(w)) &&
            shownLabel(w->GetLabel()) == key)
            return w;
    // With the text "City:", a button and a text field created in that order, the key "City"
    // passes over the button, which is not settable, and answers the text field. If nothing
    // settable follows the label, the search goes on with the next label of the same text.
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!dynamic_cast<wxStaticText*>(all[i]) && !dynamic_cast<wxStaticBox*>(all[i])) continue;
        if (shownLabel(all[i]->GetLabel()) != key) continue;
        for (std::size_t j = i + 1; j < all.size(); ++j)
            if (isSettable(all[j])) return all[j];
    }
    return nullptr;
}

// A button of `root` (a push button or a card's drawn button) by its window
// name or its label without "&".
wxWindow* findButton(wxWindow& root, const std::string& key) {
    std::vector<wxWindow*> all;
    collectWindows(&root, all);
    // The first round compares names and the second labels, so a name wins wherever it stands in
    // the tree. Hidden buttons are passed over, but disabled ones are returned: the callers log
    // those instead of pressing them.
    for (const bool byName : {true, false})
        for (wxWindow* w : all)
            if ((dynamic_cast<wxAnyButton*>(w) || dynamic_cast<gui::GenButton*>(w)) && w->IsShown())
                if (byName ? gui::fromWx(w->GetName()) == key : shownLabel(w->GetLabel()) == key) return w;
    return nullptr;
}

// Posts a command event from `window` as if the user had used it.
void postCommand(wxWindow* window, wxEventType type, int number = 0, const wxString& text = {}) {
    // Setting a value from code sends no command event for most controls, so their handlers would
    // not notice the change without this one. The number and text carry what a real event would,
    // such as the chosen index and entry.
    wxCommandEvent event(type, window->GetId());
    event.SetEventObject(window);
    event.SetInt(number);
    event.SetString(text);
    // The queue takes ownership of the clone and delivers it from the event loop later. Handling
    // it at once would keep the calling command inside any modal dialog that the handler opens.
    window->GetEventHandler()->QueueEvent(event.Clone());
}

bool truthOf(const std::string& text) {
    // The spellings are compared exactly: "yes" and "Yes" count, "YES" does not and throws.
    for (const char* yes : {"1", "true", "True", "yes", "Yes", "on", "Ja"})
        if (text == yes) return true;
    for (const char* no : {"0", "false", "False", "no", "No", "off", "Nee"})
        if (text == no) return false;
    throw std::runtime_error("not a truth value: " + text);
}

// Sets a control's value as typing or choosing does; answers what was set.
std::string setControl(wxWindow* w, const std::string& text) {
    const wxString value = gui::toWx(text);
    // Shared by the controls that hold a list. The entry must match in full, including case;
    // otherwise nothing is selected and no event is sent.
    auto chooseIn = [&](wxItemContainerImmutable& items, wxEventType type) {
        const int index = items.FindString(value, true);
        if (index == wxNOT_FOUND) throw std::runtime_error("no entry \"" + text + "\" in " + describe(w));
        items.SetSelection(index);
        postCommand(w, type, index, value);
    };
    // The combo box must be tested before the choice, because on some platforms wxComboBox derives
    // from wxChoice and would then refuse text that is not in its list. Here such text is simply
    // written into the edit part.
    if (auto* combo = dynamic_cast<wxComboBox*>(w)) {
        if (combo->FindString(value, true) != wxNOT_FOUND) chooseIn(*combo, wxEVT_COMBOBOX);
        else combo->SetValue(value);
    } else if (auto* field = dynamic_cast<wxTextCtrl*>(w)) {
        field->SetValue(value);  // sends the text event, as typing does
    } else if (auto* choice = dynamic_cast<wxChoice*>(w)) {
        chooseIn(*choice, wxEVT_CHOICE);
    } else if (auto* list = dynamic_cast<wxListBox*>(w)) {
        chooseIn(*list, wxEVT_LISTBOX);
    } else if (auto* box = dynamic_cast<wxCheckBox*>(w)) {
        box->SetValue(truthOf(text));
        postCommand(w, wxEVT_CHECKBOX, box->GetValue() ? 1 : 0);
    } else if (auto* radio = dynamic_cast<wxRadioButton*>(w)) {
        // A radio button goes off when another one of its group is chosen, so a script has to name
        // that other button instead.
        if (!truthOf(text)) throw std::runtime_error("a radio button is only switched on");
        radio->SetValue(true);
        postCommand(w, wxEVT_RADIOBUTTON, 1);
    } else if (auto* radios = dynamic_cast<wxRadioBox*>(w)) {
        int index = radios->FindString(value, true);
        // The entries may hold a mnemonic that the script leaves out, so a miss is tried again
        // with the labels as shown. The loop stops as soon as an index is set.
        for (unsigned i = 0; index == wxNOT_FOUND && i < radios->GetCount(); ++i)
            if (shownLabel(radios->GetString(i)) == text) index = static_cast<int>(i);  // "&Collection"
        if (index == wxNOT_FOUND) throw std::runtime_error("no entry \"" + text + "\" in " + describe(w));
        radios->SetSelection(index);
        postCommand(w, wxEVT_RADIOBOX, index, value);
    } else if (auto* spin = dynamic_cast<wxSpinCtrl*>(w)) {
        spin->SetValue(std::stoi(text));
        // The event carries what the control holds after the call rather than the number asked
        // for, as the control has a range of its own. Text that does not start with a number has
        // already thrown in std::stoi.
        postCommand(w, wxEVT_SPINCTRL, spin->GetValue());
    } else {
        throw std::runtime_error(describe(w) + " cannot be set");
    }
    return describe(w);
}

// "Ctrl+Shift+S", "F4", "Esc": the key code and modifiers.
std::pair<int, int> parseKeys(const std::string& keys) {
    static const std::map<std::string, int> named = {
        {"Esc", WXK_ESCAPE},     {"Escape", WXK_ESCAPE}, {"Enter", WXK_RETURN},   {"Return", WXK_RETURN},
        {"Tab", WXK_TAB},        {"Space", WXK_SPACE},   {"Up", WXK_UP},          {"Down", WXK_DOWN},
        {"Left", WXK_LEFT},      {"Right", WXK_RIGHT},   {"Home", WXK_HOME},      {"End", WXK_END},
        {"PageUp", WXK_PAGEUP},  {"PageDown", WXK_PAGEDOWN}, {"Delete", WXK_DELETE}, {"Del", WXK_DELETE},
        {"Insert", WXK_INSERT},  {"Backspace", WXK_BACK},
    };
    // Modifiers are cut off the front one at a time, and what remains is the key. "Ctrl+Shift+S"
    // sets two flags and leaves "S"; modifier names must be written exactly like this.
    int modifiers = wxMOD_NONE;
    std::string rest = keys;
    for (;;) {
        const auto plus = rest.find('+');
        // A plus sign at the very end is the key itself. "Ctrl++" first loses "Ctrl+", then the
        // remaining "+" stops the loop and is handled below as a single character.
        if (plus == std::string::npos || plus + 1 == rest.size()) break;
        const std::string modifier = rest.substr(0, plus);
        if (modifier == "Ctrl") modifiers |= wxMOD_CONTROL;
        else if (modifier == "Alt") modifiers |= wxMOD_ALT;
        else if (modifier == "Shift") modifiers |= wxMOD_SHIFT;
        else throw std::runtime_error("unknown modifier " + modifier);
        rest = rest.substr(plus + 1);
    }
    if (const auto found = named.find(rest); found != named.end()) return {found->second, modifiers};
    // A lone "F" is the letter, hence the length test. For "F4" the number is 4 and the code
    // WXK_F1 + 4 - 1, which is WXK_F4, as these codes follow one another.
    if (rest.size() > 1 && rest[0] == 'F') {
        const int number = std::stoi(rest.substr(1));
        if (number < 1 || number > 24) throw std::runtime_error("no key " + rest);
        return {WXK_F1 + number - 1, modifiers};
    }
    // Key codes of letters are those of the capitals, so "s" and "S" give the same key; Shift has
    // to be written as a modifier. The cast is needed because std::toupper is undefined for
    // negative values.
    if (rest.size() == 1) return {std::toupper(static_cast<unsigned char>(rest[0])), modifiers};
    throw std::runtime_error("no key " + rest);
}

// The enabled entry of `menu` (submenus included) whose accelerator is the
// key; wxID_NONE when none is.
int menuAccelerator(wxMenu& menu, int code, int modifiers) {
    // Submenus are searched where they stand, so the first match in menu order wins. A disabled
    // entry is passed over, and the key may still match a later one.
    for (wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSubMenu()) {
            if (const int id = menuAccelerator(*item->GetSubMenu(), code, modifiers); id != wxID_NONE) return id;
            continue;
        }
        // GetAccel hands over a new object, or null for an entry without accelerator; the
        // unique_ptr frees it.
        std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        // The wxMOD and wxACCEL flags for Alt, Ctrl and Shift have the same values, so they can be
        // compared directly. All must agree: Ctrl+S does not run an entry for Ctrl+Shift+S.
        if (accel && item->IsEnabled() && accel->GetKeyCode() == code && accel->GetFlags() == modifiers)
            return item->GetId();
    }
    return wxID_NONE;
}

// Where a pressed key goes: the focused window when it belongs to the
// dialog on top or, without a dialog, to the main window; otherwise the
// dialog on top, or the shown view (a user clicks into it first). The
// display server's own focus plays no part: under a virtual display without
// a window manager no top-level window has it.
wxWindow* keyTarget(ScriptRunner& runner) {
    wxTopLevelWindow* top = topDialog();
    if (!top) top = &runner.frame();
    wxWindow* focus = wxWindow::FindFocus();
    // FindFocus may answer a window of another top-level window, for instance one behind the
    // dialog; that one must not get the key.
    if (focus && wxGetTopLevelParent(focus) == top) {
        if (top != &runner.frame()) return focus;
        gui::View* view = runner.frame().getCurrentView();
        if (!view) return focus;
        // Inside the main window the focus counts only when it lies within the shown view. Focus
        // elsewhere in the frame falls through to the view frame below.
        for (wxWindow* w = focus; w; w = w->GetParent())
            if (w == &view->getViewFrame()) return focus;
    }
    if (top != &runner.frame()) return top;
    if (gui::View* view = runner.frame().getCurrentView()) return &view->getViewFrame();
    return top;
}

wxKeyEvent keyEvent(wxEventType type, wxWindow& target, int code, int modifiers) {
    wxKeyEvent event(type);
    event.m_keyCode = code;
    // Codes from WXK_START on stand for keys such as arrows and function keys, which have no
    // character. Those below it, such as letters, Enter and Esc, serve as their own character.
    event.m_uniChar = code < WXK_START ? static_cast<wxChar>(code) : 0;
    event.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
    event.m_altDown = (modifiers & wxMOD_ALT) != 0;
    event.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
    event.SetEventObject(&target);
    event.SetId(target.GetId());
    return event;
}

// Presses a key in `target` as the toolkit would: an accelerator of the
// target or one of its parents runs its command; else the key goes through
// the char hook of the window chain, then as key-down and char events to
// the target.
void pressKey(wxWindow& target, int code, int modifiers) {
    const wxKeyEvent down = keyEvent(wxEVT_KEY_DOWN, target, code, modifiers);
    // The walk goes from the target outwards, so the accelerator of an inner window wins over one
    // of the frame. At each window its accelerator table comes first, then, for a frame, the menu
    // bar.
    for (wxWindow* w = &target; w; w = w->GetParent()) {
        const wxAcceleratorTable* table = w->GetAcceleratorTable();
        const int command = table && table->IsOk() ? table->GetCommand(down) : -1;
        // -1 means that the table has no entry for this key. A hit ends the whole key press: the
        // target must not see the key as well.
        if (command != -1) {
            wxCommandEvent run(wxEVT_MENU, command);
            run.SetEventObject(w);
            w->HandleWindowEvent(run);
            return;
        }
        if (auto* frame = dynamic_cast<wxFrame*>(w); frame && frame->GetMenuBar()) {
            for (std::size_t i = 0; i < frame->GetMenuBar()->GetMenuCount(); ++i) {
                const int id = menuAccelerator(*frame->GetMenuBar()->GetMenu(i), code, modifiers);
                if (id != wxID_NONE) {
                    frame->GetMenuBar()->GetMenu(i)->SendEvent(id);
                    return;
                }
            }
        }
        // The top-level window is the last one looked at. Without this stop a key in a dialog
        // could run a menu command of the frame that is its parent.
        if (w->IsTopLevel()) break;
    }
    wxKeyEvent hook = keyEvent(wxEVT_CHAR_HOOK, target, code, modifiers);
    // Lets the hook climb from the target through its parents, where dialogs usually handle keys
    // such as Esc.
    hook.ResumePropagation(wxEVENT_PROPAGATE_MAX);
    // A handler that calls Skip leaves the key to the next stage, so the press ends only when the
    // event was handled and not skipped. The same holds for key-down below.
    if (target.HandleWindowEvent(hook) && !hook.GetSkipped()) return;
    // A copy, because handlers may change the event, for example by skipping it, while the
    // original is const and was made for the accelerator lookup.
    wxKeyEvent keyDown = down;
    if (target.HandleWindowEvent(keyDown) && !keyDown.GetSkipped()) return;
    wxKeyEvent character = keyEvent(wxEVT_CHAR, target, code, modifiers);
    target.HandleWindowEvent(character);
}

std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // "File/Export/PDF" gives three parts. The text after the last slash is added below even when
    // empty, so the result has at least one part and "File/" gives "File" and "".
    for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1)
        parts.push_back(path.substr(start, slash - start));
    parts.push_back(path.substr(start));
    return parts;
}

// The first word, or a text in double quotes; and the rest after one blank.
std::pair<std::string, std::string> splitFirst(const std::string& arguments) {
    // In "a b" c with its quotes, the closing quote is at index 4, the first part is a b and the
    // rest starts at index 6, past the blank. Quotes count only at the very start, and there is no
    // escape for a quote inside.
    if (!arguments.empty() && arguments.front() == '"') {
        const auto close = arguments.find('"', 1);
        if (close == std::string::npos) throw std::runtime_error("unclosed quote in " + arguments);
        const std::string rest = close + 1 < arguments.size() ? arguments.substr(close + 2) : std::string();
        return {arguments.substr(1, close - 1), rest};
    }
    const auto space = arguments.find(' ');
    // A single word is a full answer with an empty rest; callers take that as an empty value or as
    // the end of the list.
    if (space == std::string::npos) return {arguments, {}};
    return {arguments.substr(0, space), arguments.substr(space + 1)};
}

void addWindowCommands() {
    addScriptCommand("menu", [](ScriptRunner& runner, const std::string& path) {
        wxMenuBar* bar = runner.frame().GetMenuBar();
        if (!bar) throw std::runtime_error("the shown window has no menu bar");
        const std::vector<std::string> parts = splitPath(path);
        if (parts.size() < 2) throw std::runtime_error("menu wants <Menu>/<Entry>");
        wxMenu* menu = nullptr;
        for (std::size_t i = 0; i < bar->GetMenuCount() && !menu; ++i)
            if (shownLabel(bar->GetMenuLabelText(i)) == parts[0]) menu = bar->GetMenu(i);
        if (!menu) throw std::runtime_error("no menu " + parts[0]);
        wxMenuItem* item = nullptr;
        // Each round looks up one part in the current menu and, unless it is the last, steps down
        // into the submenu found. For File/Export/PDF, Export has to be a submenu and PDF must not
        // be one.
        for (std::size_t p = 1; p < parts.size(); ++p) {
            item = nullptr;
            for (wxMenuItem* candidate : menu->GetMenuItems())
                if (!candidate->IsSeparator() && shownLabel(candidate->GetItemLabelText()) == parts[p]) {
                    item = candidate;
                    break;
                }
            if (!item) throw std::runtime_error("no entry " + parts[p] + " in the menu " + parts[p - 1]);
            if (p + 1 < parts.size()) {
                if (!item->IsSubMenu()) throw std::runtime_error(parts[p] + " is no submenu");
                menu = item->GetSubMenu();
            }
        }
        if (item->IsSubMenu()) throw std::runtime_error(parts.back() + " is a submenu");
        // A disabled entry is logged and the script goes on, as for a user who clicks it and sees
        // nothing happen.
        if (!item->IsEnabled()) {
            runner.log("menu entry " + path + " is disabled: not run");
            return true;
        }
        const int id = item->GetId();
        // A click on a checkable entry flips it, so this is the new state: 0 when it is checked
        // now, 1 when not. -1 marks an entry without a check mark and is passed on to SendEvent
        // like that.
        const int checked = item->IsCheckable() ? (item->IsChecked() ? 0 : 1) : -1;
        runner.log("menu entry " + path + " (" + std::to_string(id) + ") runs");
        wxMenu* owner = item->GetMenu();
        // Runs after this command has returned, so a dialog opened by the entry does not keep the
        // runner busy. The mark is set before the event, since a handler may read it from the
        // item.
        runner.frame().CallAfter([owner, item, id, checked] {
            if (checked >= 0) item->Check(checked == 1);
            owner->SendEvent(id, checked);
        });
        return true;
    });
    addScriptCommand("key", [](ScriptRunner& runner, const std::string& keys) {
        const auto [code, modifiers] = parseKeys(keys);
        wxWindow* target = keyTarget(runner);
        runner.log("key " + keys + " to " + describe(target));
        // The target is chosen now but gets the key later. If it is destroyed in between, the weak
        // reference turns null and the key is dropped.
        wxWeakRef<wxWindow> kept(target);
        runner.frame().CallAfter([kept, code, modifiers] {
            if (kept) pressKey(*kept, code, modifiers);
        });
        return true;
    });
    addScriptCommand("button", [](ScriptRunner& runner, const std::string& name) {
        // Searches only the card of the shown table; buttons in dialogs are reached with
        // dialog-press.
        wxWindow* button = findButton(shownTable(runner).getFormView(), name);
        if (!button) throw std::runtime_error("the card has no button " + name);
        if (!button->IsEnabled()) {
            runner.log("button " + name + " is disabled: not pressed");
            return true;
        }
        runner.log("button " + name + " found: " + describe(button));
        postCommand(button, wxEVT_BUTTON);
        return true;
    });
    addScriptCommand("wait-dialog", [](ScriptRunner& runner, const std::string& title) {
        // Looked up anew on each try. The title must match exactly and belong to the dialog on
        // top: one lying under another dialog is not seen.
        wxDialog* top = topDialog();
        return waitUntil(runner, "dialog " + title, top && gui::fromWx(top->GetTitle()) == title);
    });
    addScriptCommand("dialog-set", [](ScriptRunner& runner, const std::string& arguments) {
        // A label with blanks goes in quotes: dialog-set "First name" Ann sets Ann. All text after
        // the key belongs to the value, blanks included.
        const auto [key, text] = splitFirst(arguments);
        wxDialog& dialog = requireTopDialog();
        wxWindow* control = findControl(dialog, key);
        if (!control) throw std::runtime_error("no field " + key + " in \"" + gui::fromWx(dialog.GetTitle()) + "\"");
        // What is typed into a password field stays out of the log.
        const bool secret = dynamic_cast<wxTextCtrl*>(control) && control->HasFlag(wxTE_PASSWORD);
        runner.log("set " + setControl(control, text) + " to " + (secret ? std::string("(hidden)") : text));
        return true;
    });
    addScriptCommand("dialog-press", [](ScriptRunner& runner, const std::string& label) {
        wxDialog& dialog = requireTopDialog();
        wxWindow* button = findButton(dialog, label);
        if (!button) throw std::runtime_error("no button " + label + " in \"" + gui::fromWx(dialog.GetTitle()) + "\"");
        if (!button->IsEnabled()) {
            runner.log("button " + label + " is disabled: not pressed");
            return true;
        }
        runner.log("press " + describe(button));
        // Only queued here, so a further modal dialog opened by the button runs outside this
        // command and the next lines can reach it.
        postCommand(button, wxEVT_BUTTON);
        return true;
    });
}

void addStandardCommands() {
    // Registering a name again replaces the earlier command, so the order of these groups decides
    // which one stays if two share a name.
    addErrorReportCommands();
    addWindowCommands();
    // Makes a script command from a member function of the table view. A false result is only
    // logged as "not done": the command still counts as finished and is not tried again.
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
        // Splits at the first blank only: "set city New York" gives the column city and the text
        // New York. Without a blank the whole argument is the column and the text is empty, which
        // clears a text field.
        const auto space = arguments.find(' ');
        const std::string column = arguments.substr(0, space);
        const std::string text = space == std::string::npos ? std::string() : arguments.substr(space + 1);
        gui::FieldCtrl* field = shownTable(runner).getFormView().getField(column);
        if (!field) throw std::runtime_error("the card has no field " + column);
        // A text field is filled through its control, so the text event goes out as with typing.
        // Other fields have no such control and get the value directly.
        if (auto* typed = dynamic_cast<gui::TextBasedField*>(field))
            typed->getTextCtrl()->SetValue(gui::toWx(text));
        else
            field->setValue(Value(text));
        return true;
    });
    addScriptCommand("answer", [](ScriptRunner&, const std::string& button) {
        // Only these four spellings are known; any other throws before an answer is queued.
        static const std::map<std::string, gui::Button> buttons = {
            {"Yes", gui::Button::Yes}, {"No", gui::Button::No}, {"Ok", gui::Button::Ok}, {"Cancel", gui::Button::Cancel}};
        const auto found = buttons.find(button);
        if (found == buttons.end()) throw std::runtime_error("unknown answer " + button);
        auto* seam = dynamic_cast<gui::ScriptedDialogSeam*>(&gui::dialogSeam());
        if (!seam) throw std::runtime_error("no script seam");
        seam->answerNext(found->second);
        return true;
    });
    addScriptCommand("answer-text", [](ScriptRunner&, const std::string& text) {
        auto* seam = dynamic_cast<gui::ScriptedDialogSeam*>(&gui::dialogSeam());
        if (!seam) throw std::runtime_error("no script seam");
        seam->answerText({gui::Button::Ok, text});
        return true;
    });
    // answer-files PATH...: the next file chooser answers these files (a
    // path with blanks in double quotes).
    addScriptCommand("answer-files", [](ScriptRunner&, const std::string& arguments) {
        gui::OpenFilesAnswer answer{gui::Button::Ok, {}};
        // Takes one path per round. Extra blanks between paths are removed at the end of a round,
        // and an empty path, as from a leading blank, is not added. The check below then refuses a
        // line that named no file at all.
        for (std::string rest = arguments; !rest.empty();) {
            auto [path, next] = splitFirst(rest);
            if (!path.empty()) answer.paths.push_back(path);
            rest = next;
            while (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
        }
        if (answer.paths.empty()) throw std::runtime_error("answer-files wants one or more paths");
        scriptSeam().answerFiles(std::move(answer));
        return true;
    });
    // answer-popup ENTRY: the next popup menu picks the entry shown as ENTRY.
    addScriptCommand("answer-popup", [](ScriptRunner&, const std::string& label) {
        if (label.empty()) throw std::runtime_error("answer-popup wants an entry");
        scriptSeam().answerPopup(label);
        return true;
    });
    addScriptCommand("wait-row", [](ScriptRunner& runner, const std::string& text) {
        gui::MainListView& list = shownTable(runner).getListView();
        // Looks for the first row with a cell that equals the text in full. Both loops test found,
        // so the search ends at the first hit.
        long found = -1;
        for (long row = 0; row < list.GetItemCount() && found < 0; ++row)
            for (int column = 0; column < list.GetColumnCount() && found < 0; ++column)
                if (list.getCellText(row, column) == text) found = row;
        // The row is also selected, so the record commands that follow can work on it.
        if (found >= 0) list.setSelected(found);
        return waitUntil(runner, "row " + text, found >= 0);
    });
    addScriptCommand("wait-file", [](ScriptRunner& runner, const std::string& path) {
        return waitUntil(runner, "file " + path, std::filesystem::exists(path));
    });
    addScriptCommand("touch", [](ScriptRunner&, const std::string& path) {
        // Opening the stream creates the file, and empties one that exists already. Together with
        // wait-file this lets a script and another process signal each other.
        std::ofstream(path).flush();
        return true;
    });
    addScriptCommand("sleep", [](ScriptRunner& runner, const std::string& ms) {
        // Does not block: it answers false until the time is up and events keep running. For
        // "sleep 200" the tries at about 0, 50, 100 and 150 ms fail and the one at about 200 ms
        // ends it.
        return runner.elapsedMs() >= std::stol(ms);
    });
    addScriptCommand("save-preview", [](ScriptRunner& runner, const std::string& path) {
        // The print preview of a report: its pages go to a PDF file instead
        // of a printer, and the preview is closed.
        for (wxWindow* window : wxTopLevelWindows) {
            const gui::TablePrint* print = gui::shownTablePrint(window);
            if (!print) continue;
            // An empty text means success, anything else is the reason. Either way the preview is
            // closed and the command is done, so a failed save is not tried again.
            const std::string failed = gui::saveTablePrintPdf(*print, path);
            runner.log("preview \"" + gui::tablePrintHeader(*print) + "\" " +
                       (failed.empty() ? "saved as " + path : "not saved: " + failed));
            window->Close();
            return true;
        }
        // Reached when no window shows a preview yet; the false lets the runner come back until
        // one appears or the wait limit is over.
        return waitUntil(runner, "print preview", false);
    });
    addScriptCommand("close", [](ScriptRunner& runner, const std::string&) {
        // A user cannot reach the close box while a modal dialog is open.
        if (modalDialogs().latest()) return waitUntil(runner, "no dialog", false);
        runner.frame().Close();
        return true;
    });
    addScriptCommand("kick", [](ScriptRunner& runner, const std::string& computer) {
        // A user management of its own that never logs in: it only kicks.
        users::UserManagement users(runner.frame().getDatabase(), users::readUserManagementFile());
        for (const persistence::SessionRow& session : users.getUsersWhoAreLoggedIn()) {
            // The loop goes on after a hit, because one computer may have several sessions and all
            // of them are to be kicked.
            if (session.computerName != computer) continue;
            users.kickUser(session.id);
            runner.log("kicked session " + std::to_string(session.id) + " of " + computer);
        }
        return true;
    });
}

class Runner : public ScriptRunner, public wxEvtHandler {
public:
    // The dialog hook has to be registered before the first command runs, or a dialog opened by
    // then would be unknown to topDialog. Commands start with the first tick, when the event loop
    // runs, not in here.
    Runner(gui::Frame& frame, std::vector<std::string> lines)
        : frame_(frame), lines_(std::move(lines)), seamScope_(seam_), timer_(this) {
        modalDialogs().Register();
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { step(); });
        timer_.Start(kStepMs);
    }
    // The hook is a static object that outlives the runner, so it has to be taken off here.
    ~Runner() override {
        timer_.Stop();
        modalDialogs().Unregister();
    }

    gui::Frame& frame() override { return frame_; }
    void log(const std::string& text) override { debug("script: " + text); }
    // Time since the first try of the current command, not since the start of the script. The
    // steady clock keeps waits right when the system time is changed.
    long elapsedMs() const override {
        return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - started_)
                                     .count());
    }

private:
    void step() {
        // A command that showed a window with its own event loop is still
        // running: the timer fires inside that loop, and waits.
        if (busy_) return;
        busy_ = true;
        // The loop is there to skip empty lines and comments within one tick; the first real
        // command leaves it, whether done or not.
        while (next_ < lines_.size()) {
            const std::string& line = lines_[next_];
            if (line.empty() || line.front() == '#') {
                ++next_;
                continue;
            }
            const auto space = line.find(' ');
            const std::string name = line.substr(0, space);
            const std::string arguments = space == std::string::npos ? std::string() : line.substr(space + 1);
            // True only on the first try of a line: the clock starts and the line is logged once,
            // while repeated tries keep both as they are.
            if (!running_) {
                running_ = true;
                started_ = std::chrono::steady_clock::now();
                log(line);
            }
            // Stays true when the command throws, so a failed line is logged and passed over
            // instead of being tried again forever.
            bool done = true;
            try {
                const auto found = commands().find(name);
                if (found == commands().end()) throw std::runtime_error("unknown command " + name);
                done = found->second(*this, arguments);
            } catch (const std::exception& e) {
                log("failed: " + std::string(e.what()));
            }
            // Leaves next_ and running_ as they are, so the next tick tries the same line with its
            // clock still going.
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
    // Must be declared before seamScope_, which takes it in its constructor. Members are destroyed
    // in reverse order, so the timer goes first, then the scope, then the seam it refers to.
    ScriptSeam seam_;
    gui::ScopedDialogSeam seamScope_;
    wxTimer timer_;
};

}  // namespace

// A name that is already in the table gets the new command.
void addScriptCommand(const std::string& name, ScriptCommand command) { commands()[name] = std::move(command); }

void startScriptIfAsked(gui::Frame& frame) {
    const char* file = std::getenv("TESSIVO_SCRIPT");
    // Without the variable, or with an empty one, the program runs as usual and no timer or hook
    // is set up.
    if (!file || !*file) return;
    std::ifstream in(file);
    if (!in) {
        debug("script: cannot read", std::string(file));
        return;
    }
    // "select" stands for the whole standard set: once it is in the table, a second call does not
    // register the set again.
    if (commands().find("select") == commands().end()) addStandardCommands();
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        lines.push_back(line);
    }
    debug("script: running", std::string(file));
    auto* runner = new Runner(frame, std::move(lines));
    // The handler owns the runner and deletes it together with the frame. Destroy events of child
    // windows also climb up to the frame, so without the comparison the first child to go would
    // end the script. Skip lets other handlers see the event.
    frame.Bind(wxEVT_DESTROY, [runner, &frame](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == &frame) delete runner;
        event.Skip();
    });
}

}  // namespace vexa::app
