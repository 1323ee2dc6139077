// The table view's commands as the user reaches them: its tool bar, its Edit
// menu and View menu entries, the accelerators, the command states that the
// collection's notifications set, the sort menu and the actions.
#include "vexa/gui/tableview/tableview.h"

#include <algorithm>
#include <cctype>

#include <wx/accel.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/toolbar.h>

#include "vexa/core/errors.h"
#include "vexa/core/globals.h"
#include "vexa/gui/dialogs/helpfile.h"
#include "vexa/core/logger.h"
#include "vexa/core/settings.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/dialogs/busydialog.h"
#include "vexa/gui/cards/cardfactory.h"
#include "vexa/gui/search/collectiondialog.h"
#include "vexa/gui/shell/commandids.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/gui/search/finddialog.h"
#include "vexa/gui/cards/formview.h"
#include "vexa/gui/cards/formviewxml.h"
#include "vexa/gui/shell/frame.h"
#include "vexa/gui/dialogs/icons.h"
#include "vexa/gui/lists/mainlistview.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/prompts.h"
#include "vexa/gui/tableview/selectioncombine.h"
#include "vexa/gui/search/selectiondialog.h"
#include "vexa/gui/tableview/sortmenu.h"
#include "vexa/gui/shell/viewframe.h"
#include "vexa/gui/shell/viewurl.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/inactivecollection.h"
#include "vexa/model/model.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace vexa::gui {

namespace {

// Whether the setting "largeicons" asks for 32-pixel tools.
bool largeIconsWanted() {
    // Decides the pixel size that bindCommands uses for the tool bar and its icons: 32 when this
    // answers true, 16 otherwise.
    try {
        // The comparison is exact, so "true" or "1" gives small tools just as "False" does.
        return getSetting("largeicons") == "True";
    } catch (const std::exception&) {
        return false;  // no settings file: small tools
    }
}

}  // namespace

// Builds a fresh menu on each call. The caller must give it an owner: createEditMenu attaches it
// to the Edit menu, popUpActions holds it in a unique_ptr.
wxMenu* TableView::createActionsMenu() {
    auto* menu = new wxMenu;
    // The id is firstActionId_ plus the action's position, so the third action gets firstActionId_
    // + 2 and the id leads back to the index that runAction takes. The order of
    // description_.actions must therefore stay fixed while such a menu exists.
    for (std::size_t i = 0; i < description_.actions.size(); ++i)
        menu->Append(firstActionId_ + static_cast<int>(i), toWx(_I(description_.actions[i].name)));
    return menu;
}

std::map<std::string, std::vector<std::string>> TableView::getExports() const { return model_->getExports(); }

std::vector<std::string> TableView::getExport(const std::string& name) const {
    // getExports returns a map by value. Holding it in a local keeps the iterator below valid
    // until the columns have been copied out.
    const persistence::ExportMap exports = getExports();
    const auto found = exports.find(name);
    // An unknown name gives an empty list, which a caller can't tell from an export without
    // columns.
    return found == exports.end() ? std::vector<std::string>{} : found->second;
}

std::vector<std::string> TableView::getNames() const {
    // Only a card built as FormViewXml can list its columns. Other card classes, and a null card_,
    // make the cast yield nullptr and the answer empty.
    if (const auto* card = dynamic_cast<const FormViewXml*>(card_)) return card->getEditableColumns();
    return {};
}

// Accepts an action's name as written in the description or as translated into the active
// language. The first match runs. True means that an action of that name exists, not that it
// succeeded: runAction may refuse it for lack of permission, and it reports failures itself.
bool TableView::executeAction(const std::string& name) {
    for (std::size_t i = 0; i < description_.actions.size(); ++i)
        if (description_.actions[i].name == name || _I(description_.actions[i].name) == name) {
            runAction(i);
            return true;
        }
    return false;
}

void TableView::runAction(std::size_t index) {
    if (index >= description_.actions.size()) return;
    if (!checkPermission("TABLE_ACTION")) return;
    const CallText& call = description_.actions[index].call;
    // Chooses the object that runs the call. The target "card" always means the card and "view"
    // always this view. With other targets the view takes the call if it offers the operation, and
    // the card gets the rest. The casts give the branches one common pointer type.
    OperationScope* scope = call.target == "card" ? static_cast<OperationScope*>(card_)
                            : call.target == "view" || offers(call.operation) ? static_cast<OperationScope*>(this)
                                                                              : static_cast<OperationScope*>(card_);
    try {
        // A failing call is logged and shown here and goes no further, so callers of runAction see
        // a normal return.
        scope->runCall(call, this);
    } catch (const std::exception& e) {
        debug(format("%s: action %s failed:", getName(), description_.actions[index].name), e.what());
        errormessage(this, format(_I("The call %s failed: %s"), call.source, e.what()), _I("Unexpected error"));
    }
}

// ---- commands -------------------------------------------------------------------------

void TableView::bindCommands() {
    // Fills the tool bar, then binds the command ids, then sets the accelerators. Tools, menu
    // entries and keys share the same ids and so end in the same code.
    wxToolBar* tools = viewFrame_->getToolBar();
    const int iconSize = largeIconsWanted() ? 32 : 16;
    // The size has to be set before the tools are added and realized, or the tool bar lays them
    // out for its default bitmap size.
    tools->SetToolBitmapSize(wxSize(iconSize, iconSize));
    // Labels and help texts are only marked with _N here. They are translated in the loop below,
    // when the active language is known.
    const struct {
        int id;
        const char* icon;
        const char* label;
        const char* help;
        wxItemKind kind;
    } entries[] = {
        {ID_NEWRECORD, "new", _N("New"), _N("New (F7)"), wxITEM_NORMAL},
        {ID_STORERECORD, "store", _N("Store"), _N("Store (F9)"), wxITEM_NORMAL},
        {ID_ABORTRECORD, "abort", _N("Abort"), _N("Abort (ESC)"), wxITEM_NORMAL},
        {ID_EDITRECORD, "edit", _N("Edit"), _N("Edit (F8)"), wxITEM_NORMAL},
        {ID_DELETERECORD, "delete", _N("Delete"), _N("Delete (Ctrl+D)"), wxITEM_NORMAL},
        {0, nullptr, nullptr, nullptr, wxITEM_SEPARATOR},
        {ID_FINDRECORD, "find", _N("Find"), _N("Find (F2)"), wxITEM_NORMAL},
        {ID_COLLECTION, "newcollection", _N("Collection"), _N("Collection (F3)"), wxITEM_NORMAL},
        {ID_CREATESELECTION, "newselection", _N("Selection"), _N("Selection"), wxITEM_NORMAL},
        {ID_ACTIONS, "actions", _N("Actions"), _N("Actions"), wxITEM_CHECK},
        {0, nullptr, nullptr, nullptr, wxITEM_SEPARATOR},
        {ID_TOGGLE_LISTVIEW, "listview", _N("Listview"), _N("Toggle Listview (Ctrl+L)"), wxITEM_CHECK},
        {ID_HELP_TABLE, "help", _N("Help"), _N("Help"), wxITEM_NORMAL},
    };
    for (const auto& e : entries) {
        // Separators carry null texts, so they must be dealt with before _I, which can't take a
        // null pointer.
        if (e.kind == wxITEM_SEPARATOR) {
            tools->AddSeparator();
            continue;
        }
        tools->AddTool(e.id, toWx(_I(e.label)), getIconBitmap(e.icon, iconSize, iconSize), toWx(_I(e.help)), e.kind);
    }
    tools->ToggleTool(ID_TOGGLE_LISTVIEW, true);
    // Realize must follow the last AddTool, since it is what lays out the added tools.
    tools->Realize();

    // Menu entries reach the view window from the main window, tools directly.
    auto run = [this](int id) -> bool {
        // Answers whether the id was handled. On false the handler skips the event, so that
        // wxWidgets goes on looking for another handler.
        switch (id) {
            case ID_NEWRECORD: newRecord(); break;
            case ID_EDITRECORD: edit(); break;
            case ID_STORERECORD: store(); break;
            case ID_ABORTRECORD: abort(); break;
            case ID_DELETERECORD: deleteRecord(); break;
            case ID_RECORDPREV: previousRecord(); break;
            case ID_RECORDNEXT: nextRecord(); break;
            case ID_SELECT_ALL: selectAll(); break;
            case ID_SELECT_NONE: selectNone(); break;
            case ID_SELECT_INVERT: selectInvert(); break;
            case ID_DELETE_SELECTION: deleteSelection(); break;
            // Asks the view for its present state instead of the event's check mark, so the key,
            // the tool and the menu entry all toggle alike.
            case ID_TOGGLE_LISTVIEW: showList(!isListShown()); break;
            case ID_LISTVIEW_CUSTOMIZE:
                if (!collection_->getState().isEditState()) list_->customize();
                break;
            case ID_ACTIONS: popUpActions(); break;
            case ID_HELP_TABLE: vexaHelp(); break;
            case ID_OPEN_SELECTION:
            case ID_SAVE_SELECTION: {
                const bool open = id == ID_OPEN_SELECTION;
                wxFileDialog chooser(this, toWx(open ? _I("Open file...") : _I("Save file as...")), wxGetCwd(),
                                     wxString(), toWx(_I("TVO Selection File (*.sel)|*.sel")),
                                     open ? wxFD_OPEN | wxFD_FILE_MUST_EXIST : wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
                // Cancelling the dialog still counts as handled, because the break leads to the
                // return of true below.
                if (chooser.ShowModal() != wxID_OK) break;
                const std::filesystem::path file = fromWx(chooser.GetPath()).c_str();
                if (open) openSelection(file);
                else saveSelection(file);
                break;
            }
            default:
                // Find, collection and selection commands each own a block of kIdRangeSize ids,
                // too many for single cases. The block's first id opens the dialog and the
                // following ones stand for search methods, as methodOfCommand works out.
                if (id >= ID_FINDRECORD && id < ID_FINDRECORD + kIdRangeSize) find(id);
                else if (id >= ID_COLLECTION && id < ID_COLLECTION + kIdRangeSize) newCollection(id);
                else if (id >= ID_CREATESELECTION && id < ID_CREATESELECTION + kIdRangeSize) createSelection(id);
                else return false;
        }
        return true;
    };
    // The handler keeps its own copy of run, since the local one is gone once bindCommands
    // returns. Exceptions are caught here because they must not escape into the wxWidgets event
    // loop.
    auto handler = [this, run](wxCommandEvent& e) {
        try {
            if (!run(e.GetId())) e.Skip();
        } catch (const std::exception& error) {
            debug(format("%s: command %i failed:", getName(), e.GetId()), error.what());
            errormessage(this, error.what(), _I("Error"));
        }
    };
    // Binding goes by id range, so a new command handled in run needs an id inside one of these
    // two ranges. The second one relies on the collection block lying between the find and
    // selection blocks.
    viewFrame_->Bind(wxEVT_MENU, handler, ID_NEWRECORD, ID_LISTVIEW_CUSTOMIZE);
    viewFrame_->Bind(wxEVT_MENU, handler, ID_FINDRECORD, ID_CREATESELECTION + kIdRangeSize - 1);
    list_->setCommands({[this] { selectAll(); }, [this] { selectNone(); }, [this] { selectInvert(); }, {},
                        [this](int id) { sortCommand(id); }});
    viewFrame_->Bind(wxEVT_MENU, [this](wxCommandEvent& e) { sortCommand(e.GetId()); }, ID_SORT, ID_SORTDESCENDING);
    viewFrame_->Bind(wxEVT_MENU, [this](wxCommandEvent& e) { sortCommand(e.GetId()); }, ID_SORTCOLUMN,
                     ID_SORTCOLUMN + kIdRangeSize - 1);

    // Store and Find have two keys each. F4 and F5 send file commands for which run has no case,
    // so it leaves those to other handlers.
    wxAcceleratorEntry keys[] = {
        {wxACCEL_NORMAL, WXK_F7, ID_NEWRECORD},       {wxACCEL_NORMAL, WXK_F8, ID_EDITRECORD},
        {wxACCEL_NORMAL, WXK_F9, ID_STORERECORD},     {wxACCEL_CTRL, 'S', ID_STORERECORD},
        {wxACCEL_NORMAL, WXK_ESCAPE, ID_ABORTRECORD}, {wxACCEL_CTRL, 'D', ID_DELETERECORD},
        {wxACCEL_CTRL, WXK_UP, ID_RECORDPREV},        {wxACCEL_CTRL, WXK_DOWN, ID_RECORDNEXT},
        {wxACCEL_CTRL, 'L', ID_TOGGLE_LISTVIEW},      {wxACCEL_NORMAL, WXK_F2, ID_FINDRECORD},
        {wxACCEL_CTRL, 'F', ID_FINDRECORD},           {wxACCEL_NORMAL, WXK_F3, ID_COLLECTION},
        {wxACCEL_NORMAL, WXK_F4, ID_FILE_EXPORT},     {wxACCEL_NORMAL, WXK_F5, ID_FILE_MERGE},
        {wxACCEL_NORMAL, WXK_F6, ID_LISTVIEW_CUSTOMIZE},
    };
    // This replaces the whole accelerator table of the frame, so a key missing from the list above
    // doesn't work through it.
    viewFrame_->SetAcceleratorTable(wxAcceleratorTable(std::size(keys), keys));
}

// Turns a menu id back into its search method. With three methods, base + 1 gives methods[0] and
// base + 3 gives methods[2]. Base itself yields index -1 and base + 4 yields index 3, and both
// return nullptr. The pointer refers into `methods` and is valid only as long as that vector is
// unchanged.
const model::SearchMethod* TableView::methodOfCommand(const std::vector<model::SearchMethod>& methods, int id,
                                                      int base) {
    const int index = id - base - 1;
    if (index < 0 || index >= static_cast<int>(methods.size())) return nullptr;
    return &methods[index];
}

void TableView::appendMethodEntries(wxMenu& menu, const std::vector<model::SearchMethod>& methods, int base) {
    // Methods before the first offered one get no entry, but the ids still count from the start of
    // the vector. If the first offered index is 2, the first entry gets base + 3, which
    // methodOfCommand maps back to methods[2].
    for (std::size_t i = model::firstOfferedMethod(methods); i < methods.size(); ++i)
        menu.Append(base + 1 + static_cast<int>(i), toWx(methods[i].getName()));
}

// Builds the whole menu anew and leaves its ownership to the caller; the submenus belong to the
// menu. Each submenu has an id of its own so that updateCommandStates can disable it as a whole.
wxMenu* TableView::createEditMenu() {
    auto* menu = new wxMenu;
    menu->Append(ID_NEWRECORD, toWx(_I("&New\tF7")));
    menu->Append(ID_EDITRECORD, toWx(_I("&Edit\tF8")));
    menu->Append(ID_STORERECORD, toWx(_I("&Store\tF9")));
    menu->Append(ID_ABORTRECORD, toWx(_I("&Abort\tEsc")));
    menu->Append(ID_DELETERECORD, toWx(_I("&Delete\tCtrl+D")));
    menu->AppendSeparator();
    menu->Append(ID_DELETE_SELECTION, toWx(_I("&Delete selected cards")));
    menu->AppendSeparator();

    auto* search = new wxMenu;
    appendMethodEntries(*search, model_->getFindMethods(), ID_FINDRECORD);
    search->AppendSeparator();
    search->Append(ID_FINDRECORD, toWx(_I("&Open finddialog\tF2")));
    menu->Append(ID_SEARCH_MENU, toWx(_I("&Search")), search);

    auto* collect = new wxMenu;
    appendMethodEntries(*collect, model_->getCollectionMethods(), ID_COLLECTION);
    collect->AppendSeparator();
    collect->Append(ID_COLLECTION, toWx(_I("&Open collectdialog\tF3")));
    menu->Append(ID_COLLECTION_MENU, toWx(_I("&Collection")), collect);

    auto* selection = new wxMenu;
    selection->Append(ID_SELECT_ALL, toWx(_I("Select all")));
    selection->Append(ID_SELECT_NONE, toWx(_I("Select none")));
    selection->Append(ID_SELECT_INVERT, toWx(_I("Invert selection")));
    selection->AppendSeparator();
    // The same methods as in the collection submenu, but counted from another base, so that the id
    // tells whether a collection or a selection is wanted.
    appendMethodEntries(*selection, model_->getCollectionMethods(), ID_CREATESELECTION);
    selection->AppendSeparator();
    selection->Append(ID_CREATESELECTION, toWx(_I("&Open selection screen")));
    selection->AppendSeparator();
    selection->Append(ID_OPEN_SELECTION, toWx(_I("&Open selection...")));
    selection->Append(ID_SAVE_SELECTION, toWx(_I("Save se&lection...")));
    menu->Append(ID_SELECTION_MENU, toWx(_I("&Selection")), selection);

    menu->Append(ID_ACTION_MENU, toWx(_I("&Actions")), createActionsMenu());
    menu->Enable(ID_ACTION_MENU, !description_.actions.empty());
    return menu;
}

void TableView::appendViewEntries(wxMenu& viewMenu) {
    viewMenu.AppendCheckItem(ID_TOGGLE_LISTVIEW, toWx(_I("Toggle &Listview\tCtrl+L")));
    viewMenu.Check(ID_TOGGLE_LISTVIEW, isListShown());
    viewMenu.Append(ID_LISTVIEW_CUSTOMIZE, toWx(_I("&Customize listview\tF6")));
    viewMenu.Append(ID_SORT_MENU, toWx(_I("S&ort")), createSortMenu());
}

void TableView::popUpActions() {
    wxToolBar* tools = viewFrame_->getToolBar();
    // The tool is a check tool, so the click has already pressed it. When there is nothing to open
    // it has to be released again.
    if (collection_->getState().isEditState() || description_.actions.empty()) {
        tools->ToggleTool(ID_ACTIONS, false);
        return;
    }
    // The tool stays pressed while its menu is open.
    tools->ToggleTool(ID_ACTIONS, true);
    // PopupMenu doesn't take ownership, and it returns only after the menu has closed. The
    // unique_ptr can therefore free the menu here, and the tool is released at the right moment.
    std::unique_ptr<wxMenu> menu(createActionsMenu());
    tools->PopupMenu(menu.get());
    tools->ToggleTool(ID_ACTIONS, false);
}

wxMenu* TableView::createSortMenu() {
    // sortMenu_ only remembers the menu for later ticking; the View menu it is appended to owns
    // it.
    sortMenu_ = new wxMenu;
    appendSortEntries(*sortMenu_, *collection_, list_->getUserColumnNames());
    tickSortEntries(*sortMenu_, *collection_);
    return sortMenu_;
}

void TableView::sortCommand(int id) {
    // Sorting is ignored while a record is being edited, also when the command comes from the list
    // and not from a menu.
    if (collection_->getState().isEditState()) return;
    try {
        // An id that is neither a direction nor a known column gives an empty name and leaves the
        // sorting as it is.
        if (id == ID_SORTASCENDING) collection_->setSortAscending(true);
        else if (id == ID_SORTDESCENDING) collection_->setSortAscending(false);
        else if (const std::string column = sortColumnOfCommand(*collection_, id); !column.empty())
            collection_->setSortColumnName(column);
    } catch (const std::exception& e) {
        debug(format("%s: sorting failed:", getName()), e.what());
        errormessage(this, e.what(), _I("Error"));
    }
    // Runs after a failure too, so that the ticks follow the collection and not the order that was
    // asked for.
    if (sortMenu_) tickSortEntries(*sortMenu_, *collection_);
}

void TableView::updateCommandStates() {
    if (sortMenu_) tickSortEntries(*sortMenu_, *collection_);
    const bool editing = collection_->getState().isEditState();
    const bool empty = collection_->isEmpty();
    const bool actions = !description_.actions.empty();
    // Commands that need an existing record are on only when browsing a collection that isn't
    // empty. While editing, only Store and Abort are on. In an empty collection outside editing,
    // New, sorting and customizing remain, plus the actions if the description has some.
    const bool browse = !editing && !empty;
    const std::pair<int, bool> states[] = {
        {ID_NEWRECORD, !editing},
        {ID_EDITRECORD, browse},
        {ID_STORERECORD, editing},
        {ID_ABORTRECORD, editing},
        {ID_DELETERECORD, browse},
        {ID_FINDRECORD, browse},
        {ID_COLLECTION, browse},
        {ID_CREATESELECTION, browse},
        {ID_ACTIONS, !editing && actions},
        {ID_DELETE_SELECTION, browse && mainWindow_->isAllowed("MENU_DELETESELECTION")},
        {ID_SEARCH_MENU, browse},
        {ID_COLLECTION_MENU, browse},
        {ID_SELECTION_MENU, browse},
        {ID_ACTION_MENU, !editing && actions},
        {ID_SORT_MENU, !editing},
        {ID_LISTVIEW_CUSTOMIZE, !editing},
    };
    wxToolBar* tools = viewFrame_->getToolBar();
    wxMenuBar* bar = viewFrame_->getMenuBar();
    for (auto [id, on] : states) {
        // The table mixes tool and menu ids, and ID_SORT_MENU for one has no tool, so each id is
        // looked up first. The menu bar itself may be null.
        if (tools->FindById(id)) tools->EnableTool(id, on);
        if (bar && bar->FindItem(id)) bar->Enable(id, on);
    }
}

}  // namespace vexa::gui
