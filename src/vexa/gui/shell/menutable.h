// The main window's menu bars, built from a table.
//
// The framework's own entries are one fixed table (File, Edit, View, Extra,
// Window, Help). Entries given from outside the window are MenuCommands:
// the application's commands and Window entries from its registry, and the
// framework commands that need parts made elsewhere (the user management).
// A MenuCommand with the identifier of a table entry gives that entry its
// command; every other one is placed where the table keeps room for outside
// entries in its top-level menu, in the order given, a submenu being made at
// its first entry. A top-level menu the table does not have comes before
// "Window". Separators at the start or end of a menu, and doubled ones, are
// left out, so a menu without outside entries shows none of their room.
//
// An entry is enabled when the main window has a command for its
// identifier and the user holds its privilege; a submenu with a privilege
// is disabled as a whole without it.
#pragma once

#include <functional>
#include <string>
#include <vector>

class wxMenuBar;

namespace vexa::gui {

class Frame;
class TableView;

// One menu entry given to the main window from outside.
struct MenuCommand {
    // English menu path, parts joined by '/': "Help", "Window/Help Tables".
    std::string menu;
    // English entry text, an accelerator after a tab ("&Merge\tF5"),
    // translated when shown; empty: a separator.
    std::string text;
    int id = 0;
    // The privilege the entry needs ("MENU_IMPORT"); empty: none. Without
    // it the entry is disabled and the command refused.
    std::string privilege;
    // Runs on the GUI thread with the main window.
    std::function<void(Frame&)> run;
    // Asked when the menu bars are built; false leaves the entry out.
    // Empty: always shown.
    std::function<bool()> shown;
};

struct MenuBarInput {
    const std::vector<MenuCommand>& commands;
    // The table view whose window gets the bar (its File entries, its Edit
    // menu, its View entries); nullptr for the main window's own bar.
    TableView* tableView = nullptr;
    std::function<bool(int id)> hasCommand;
    std::function<bool(const std::string& privilege)> isAllowed;
};

// A new menu bar; the caller owns it.
wxMenuBar* createMenuBar(const MenuBarInput& input);

// The privilege of the framework's table entry `id`; empty when it needs
// none or the table has no such entry.
std::string frameworkPrivilege(int id);

// A menu text as the user reads it: translated, without '&' and without the
// accelerator ("&Export\tF4" -> "Export").
std::string plainMenuText(const std::string& english);

}  // namespace vexa::gui
