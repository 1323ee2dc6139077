// Scripted runs of the real program, for end-to-end tests that start copies
// of it. When the environment value TESSIVO_SCRIPT names a file, the
// program runs that file's commands one by one once its main window is
// open, between its other events, and answers every question from the
// script instead of showing it. Every command and every question asked is
// written to the log ("script: ..."), which the tests read.
//
// One command per line; empty lines and lines starting with "#" are passed
// over. A command that waits is asked again at the next step (every 50 ms)
// until it is done or its time is up ("script: timeout ..." in the log).
//   select <url>             selects a view of the main window
//   new | edit | store | abort | delete
//                            the shown table view's record command
//   set <column> <text>      types the text into the card's field
//   answer <Yes|No|Ok|Cancel>
//                            the answer to the next message box (unanswered
//                            boxes take their default button)
//   answer-text <text>       the answer to the next text prompt (Ok with
//                            the text; unanswered prompts take their default)
//   wait-row <text>          until the shown list has a cell with the text;
//                            its row's record becomes current
//   wait-file <path>         until the file exists
//   touch <path>             makes the file
//   sleep <ms>
//   save-preview <path>      until a report's print preview is open; writes
//                            its pages to the PDF file and closes it
//   close                    closes the main window as its close box does,
//                            once no modal dialog is open
//   kick <computer>          ends every session of that computer, as the
//                            user management dialog's Logout User does
// Reaching what a user reaches (labels as shown, without "&", an
// accelerator or a trailing ":"):
//   menu <Menu>/<Entry>      runs an entry of the shown window's menu bar
//                            ("menu File/Export"; deeper paths reach
//                            submenus: "menu Edit/Selection/Select all");
//                            a disabled entry is logged and not run
//   key <keys>               presses keys in the focused window ("key F4",
//                            "key Ctrl+S"; Ctrl, Alt, Shift; F1 to F24, Esc,
//                            Enter, Tab, Space, arrows, Home, End, PageUp,
//                            PageDown, Delete, Insert, Backspace, a letter)
//   button <name>            presses a button of the shown card, by its name
//                            in the card description or its label
//   wait-dialog <title>      until a dialog with that title is on top
//   dialog-set <field> <text>
//                            sets a text field, choice, list, radio button or
//                            check box of the dialog on top, found by its
//                            name, its own label or the label before it (a
//                            label with blanks in double quotes); check
//                            boxes take True/False
//   dialog-press <label>     presses the button with that label (or name) of
//                            the dialog on top
// A press (menu, key, button, dialog-press) is posted: the command is done
// at once, and a modal dialog it opens does not stop the script, whose
// steps go on inside the dialog's event loop.
// Commands of later subsystems are added with addScriptCommand.
#pragma once

#include <functional>
#include <string>

namespace vexa::gui {
class Frame;
}

namespace vexa::app {

class ScriptRunner;

// A command: runs with the rest of the line; answers true when done, false
// to be asked again at the next step.
using ScriptCommand = std::function<bool(ScriptRunner& runner, const std::string& arguments)>;

class ScriptRunner {
public:
    virtual ~ScriptRunner() = default;
    virtual gui::Frame& frame() = 0;
    // Writes "script: <text>" to the log.
    virtual void log(const std::string& text) = 0;
    // Milliseconds since the running command began.
    virtual long elapsedMs() const = 0;
};

// Registers `command` under `name` (replacing one of that name).
void addScriptCommand(const std::string& name, ScriptCommand command);

// Starts the script that TESSIVO_SCRIPT names on `frame`; nothing without
// one. A script that cannot be read is logged and not run.
void startScriptIfAsked(gui::Frame& frame);

}  // namespace vexa::app
