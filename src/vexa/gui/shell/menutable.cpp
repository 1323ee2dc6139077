/*
 * Builds a menu bar by walking one fixed table from top to bottom, so the order of its rows
 * decides the order of menus and entries. Builder first splits the given commands into those that
 * belong to a table entry and those to be placed as outside entries, then appends row by row,
 * making each menu when it is first needed. Separators are appended freely and tidied up at the
 * end. The same table answers which privilege a framework entry needs.
 */
#include "vexa/gui/shell/menutable.h"

#include <algorithm>
#include <map>
#include <set>

#include <wx/menu.h>

#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/gui/shell/commandids.h"
#include "vexa/gui/tableview/tableview.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

namespace {

enum class Kind {
    Entry,
    Separator,
    Outside,           // room for the outside entries of this top-level menu
    TableEditMenu,     // the table view's Edit menu, as a whole
    TableViewEntries,  // the table view's entries of the View menu
    Languages,         // the radio entries of the catalogues
};

// One row of kTable. `text`, `id`, `privilege` and `accelerator` are read for Entry rows only; the
// other kinds need just `menu`, the untranslated path that also serves as key for finding the menu
// again.
struct TableEntry {
    Kind kind;
    const char* menu;
    const char* text = nullptr;
    int id = 0;
    const char* privilege = nullptr;
    // Build skips such a row when there is no table view. A row whose handling uses the table view
    // must set this, or the main window's own bar would dereference null.
    bool tableViewOnly = false;
    const char* accelerator = nullptr;  // shown after the translated text
};

// The framework's menus, in the order shown.
const TableEntry kTable[] = {
    {Kind::Entry, "File", _N("&Import\tF10"), ID_FILE_IMPORT, "MENU_IMPORT"},
    {Kind::Entry, "File", _N("&Export\tF4"), ID_FILE_EXPORT, nullptr, true},
    {Kind::Entry, "File", _N("Export to excel"), ID_FILE_EXCELEXPORT, nullptr, true},
    {Kind::Separator, "File"},
    {Kind::Entry, "File", _N("Create Backup"), ID_BACKUP},
    {Kind::Entry, "File", _N("Restore Backup"), ID_RESBACKUP},
    {Kind::Separator, "File"},
    {Kind::Entry, "File/Database management", _N("Compress Database"), ID_COMPRESS_DB},
    {Kind::Entry, "File/Database management", _N("Database information"), ID_DATABASEINFO},
    {Kind::Entry, "File", _N("&Merge with Word\tF5"), ID_FILE_MERGE, nullptr, true},
    {Kind::Entry, "File", _N("&Mail with Word and Outlook"), ID_FILE_MAIL, nullptr, true},
    {Kind::Outside, "File"},
    {Kind::Separator, "File"},
    {Kind::Entry, "File", _N("&Exit\tAlt+F4"), ID_CLOSE},

    {Kind::TableEditMenu, "Edit", nullptr, 0, nullptr, true},

    {Kind::Entry, "View", _N("Toggle &Treeview\tCtrl+Shift+T"), ID_TOGGLE_TREEVIEW},
    {Kind::TableViewEntries, "View", nullptr, 0, nullptr, true},
    {Kind::Outside, "View"},

    {Kind::Entry, "Extra", _N("Edit company data"), ID_COMPANYDATA, "MENU_CHANGENCOMPANYDATA"},
    {Kind::Entry, "Extra", _N("Settings"), ID_SETTINGS, "MENU_CHANGESETTINGS"},
    {Kind::Separator, "Extra"},
    {Kind::Entry, "Extra", _N("Privileges management"), ID_PRIVILEGES},
    {Kind::Separator, "Extra"},
    {Kind::Entry, "Extra", _N("Usermanagement"), ID_USERS, "MENU_USERMANAGMENT"},
    {Kind::Outside, "Extra"},
    {Kind::Separator, "Extra"},
    {Kind::Languages, "Extra/Languages"},

    {Kind::Outside, "Window"},
    {Kind::Separator, "Window"},
    // The keys are the toolkit's accelerator names, so the menu shows them.
    {Kind::Entry, "Window", _N("Back"), ID_HISTORY_BACK, nullptr, false, "Alt+Left"},
    {Kind::Entry, "Window", _N("Forward"), ID_HISTORY_FORWARD, nullptr, false, "Alt+Right"},

    {Kind::Entry, "Help", _N("Help index"), ID_HELP},
    {Kind::Separator, "Help"},
    {Kind::Entry, "Help", _N("Remote Support"), ID_REMOTE_SUPPORT},
    {Kind::Separator, "Help"},
    {Kind::Entry, "Help", _N("Send Feedback"), ID_FEEDBACK},
    {Kind::Entry, "Help", _N("Send Logfiles"), ID_SEND_LOGFILES},
    {Kind::Entry, "Help/Updates", _N("Check for updates on the internet"), ID_UPDATE_INTERNET},
    {Kind::Entry, "Help/Updates", _N("Check for updates on the harddisk"), ID_UPDATE_INSTALLER_IN_DB},
    {Kind::Outside, "Help"},
    {Kind::Separator, "Help"},
    {Kind::Entry, "Help", _N("About"), ID_ABOUT},
};

// Submenus that need a privilege as a whole.
const std::map<std::string, std::string> kSubmenuPrivileges = {
    {"File/Database management", "MENU_DATABASEMANAGMENT"},
    {"Help/Updates", "MENU_PERFORMUPDATE"},
};

// "File/Database management" gives "File"; a path without a slash comes back whole.
std::string topOf(const std::string& path) { return path.substr(0, path.find('/')); }

// Looks at Entry rows only, as the other kinds all carry id 0.
const TableEntry* tableEntry(int id) {
    for (const TableEntry& e : kTable)
        if (e.kind == Kind::Entry && e.id == id) return &e;
    return nullptr;
}

// Used for a single build. It keeps references and pointers into the input and its command list,
// so neither may change or go away before build() returns.
class Builder {
public:
    explicit Builder(const MenuBarInput& input) : input_(input), bar_(new wxMenuBar) {}

    wxMenuBar* build() {
        std::set<std::string> tableTops;
        for (const TableEntry& e : kTable) tableTops.insert(topOf(e.menu));
        std::map<int, const MenuCommand*> byId;
        // A list rather than a set, to keep the order in which the commands first name these
        // menus.
        std::vector<std::string> foreignTops;
        for (const MenuCommand& c : input_.commands) {
            // Such a command only adds its `shown` and `privilege` to the table's entry; its menu
            // and text are not used. If two commands have the same id, the later one counts.
            if (c.id != 0 && tableEntry(c.id)) {
                byId[c.id] = &c;
                continue;
            }
            const std::string top = topOf(c.menu);
            // Filed under the top-level name even when the path goes deeper: "Help/X" waits for
            // the Outside row of "Help", and place() then makes the submenu.
            outside_[top].push_back(&c);
            if (!tableTops.count(top) && std::find(foreignTops.begin(), foreignTops.end(), top) == foreignTops.end())
                foreignTops.push_back(top);
        }

        bool foreignPlaced = false;
        // The flag makes this run once, although it is called for every "Window" row and again
        // after the loop.
        auto placeForeign = [&] {
            if (foreignPlaced) return;
            foreignPlaced = true;
            for (const std::string& top : foreignTops)
                for (const MenuCommand* c : outside_[top]) place(*c);
        };
        for (const TableEntry& e : kTable) {
            // A menu lands on the bar when it is made, so the foreign menus have to be placed
            // before the first "Window" row creates that one.
            if (topOf(e.menu) == "Window") placeForeign();
            // From here on, the rows that use input_.tableView can rely on it being set.
            if (e.tableViewOnly && !input_.tableView) continue;
            switch (e.kind) {
                case Kind::Entry: {
                    auto given = byId.find(e.id);
                    const MenuCommand* command = given == byId.end() ? nullptr : given->second;
                    // Leaves before menu() is called, so a submenu whose entries are all hidden is
                    // never made.
                    if (command && command->shown && !command->shown()) break;
                    std::string privilege = e.privilege ? e.privilege : "";
                    // A privilege given by the command replaces the table's; an empty one leaves
                    // the table's in force.
                    if (command && !command->privilege.empty()) privilege = command->privilege;
                    wxString label = toWx(_I(e.text));
                    // Added after translation, so the key is the same in every language.
                    if (e.accelerator) label += wxString("\t") + e.accelerator;
                    wxMenuItem* item = menu(e.menu)->Append(e.id, label);
                    bool enabled = input_.hasCommand(e.id) && allowed(privilege);
                    // Mailing needs the address column the view description names.
                    if (e.id == ID_FILE_MAIL) enabled = enabled && input_.tableView->getDescription().emailEnabled;
                    item->Enable(enabled);
                    break;
                }
                case Kind::Separator: menu(e.menu)->AppendSeparator(); break;
                case Kind::Outside:
                    for (const MenuCommand* c : outside_[e.menu]) place(*c);
                    break;
                case Kind::TableEditMenu: {
                    wxMenu* edit = input_.tableView->createEditMenu();
                    // Entered under its path, so that menu() would find this one instead of
                    // attaching a second menu of that name.
                    menus_[e.menu] = edit;
                    keepAsGiven_.insert(edit);
                    bar_->Append(edit, toWx(_I(e.menu)));
                    break;
                }
                case Kind::TableViewEntries: input_.tableView->appendViewEntries(*menu(e.menu)); break;
                case Kind::Languages: {
                    wxMenu* languages = menu(e.menu);
                    languages->AppendRadioItem(ID_LANGUAGE_DUTCH, "Nederlands");
                    languages->AppendRadioItem(ID_LANGUAGE_ENGLISH, "English");
                    // Both items are adjacent and so form one radio group; checking one clears the
                    // other. The check needs the items to exist, hence its place after both.
                    languages->Check(activeLanguage() == Language::Dutch ? ID_LANGUAGE_DUTCH : ID_LANGUAGE_ENGLISH,
                                     true);
                    break;
                }
            }
        }
        placeForeign();
        // Runs last, because only now is it known which rows and outside entries really appeared.
        // Submenus are in menus_ too and get the same treatment.
        for (auto& [path, m] : menus_)
            if (!keepAsGiven_.count(m)) dropExtraSeparators(*m);
        return bar_;
    }

private:
    // Without an isAllowed function every privilege counts as held. hasCommand has no such
    // fallback and must be set.
    bool allowed(const std::string& privilege) const {
        return privilege.empty() || !input_.isAllowed || input_.isAllowed(privilege);
    }

    void place(const MenuCommand& c) {
        if (c.shown && !c.shown()) return;
        // Fetched only after the `shown` test, so a hidden entry does not leave an empty menu
        // behind.
        wxMenu* m = menu(c.menu);
        if (c.text.empty()) {
            m->AppendSeparator();
            return;
        }
        wxMenuItem* item = m->Append(c.id, toWx(_I(c.text)));
        item->Enable(input_.hasCommand(c.id) && allowed(c.privilege));
    }

    // The menu of `path`, made (and attached) at its first use.
    wxMenu* menu(const std::string& path) {
        auto found = menus_.find(path);
        if (found != menus_.end()) return found->second;
        auto* m = new wxMenu;
        // Attached right away and filled later, so a submenu sits where its first entry came up.
        // For "Window/Help Tables" the call below fetches or makes "Window" first, then hangs
        // "Help Tables" into it; the recursion ends at a part without a slash.
        menus_[path] = m;
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos) {
            bar_->Append(m, toWx(_I(path)));
        } else {
            wxMenuItem* item = menu(path.substr(0, slash))->AppendSubMenu(m, toWx(_I(path.substr(slash + 1))));
            // Looked up by the untranslated full path. Disabling the item closes the whole
            // submenu, whatever the state of the entries in it.
            auto privilege = kSubmenuPrivileges.find(path);
            if (privilege != kSubmenuPrivileges.end()) item->Enable(allowed(privilege->second));
        }
        return m;
    }

    // Keeps one separator of each run. If the entry between two separators is hidden, the first
    // stays and sets the flag, the second is destroyed, and the flag stays set until a real entry
    // comes.
    static void dropExtraSeparators(wxMenu& m) {
        bool lastWasSeparator = true;  // a separator at the start goes
        // Iterates over a copy, since Destroy takes the item out of the menu's own list.
        for (wxMenuItem* item : std::vector<wxMenuItem*>(m.GetMenuItems().begin(), m.GetMenuItems().end())) {
            if (item->IsSeparator() && lastWasSeparator) {
                m.Destroy(item);
                continue;
            }
            lastWasSeparator = item->IsSeparator();
        }
        const std::size_t count = m.GetMenuItemCount();
        // A menu of separators alone is empty by now, and count - 1 would wrap around. Otherwise
        // at most one separator can be left at the end, so a single check is enough.
        if (count > 0) {
            wxMenuItem* last = m.FindItemByPosition(count - 1);
            if (last->IsSeparator()) m.Destroy(last);
        }
    }

    const MenuBarInput& input_;
    wxMenuBar* bar_;
    // Every menu made so far, keyed by untranslated path. The bar and the parent menus own them.
    std::map<std::string, wxMenu*> menus_;
    std::map<std::string, std::vector<const MenuCommand*>> outside_;
    std::set<wxMenu*> keepAsGiven_;  // the table view's own menus
};

}  // namespace

wxMenuBar* createMenuBar(const MenuBarInput& input) { return Builder(input).build(); }

// Reads the table row alone; neither a command's replacing privilege nor the one of the
// surrounding submenu is considered.
std::string frameworkPrivilege(int id) {
    const TableEntry* e = tableEntry(id);
    return e && e->privilege ? e->privilege : "";
}

// Cuts at the tab after translating, then drops each single '&' and turns "&&" into one: "Save &&
// E&xit\tF2" becomes "Save & Exit".
std::string plainMenuText(const std::string& english) {
    std::string text = _I(english);
    text = text.substr(0, text.find('\t'));
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') plain += text[++i];
            continue;
        }
        plain += text[i];
    }
    return plain;
}

}  // namespace vexa::gui
