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
    try {
        return getSetting("largeicons") == "True";
    } catch (const std::exception&) {
        return false;  // no settings file: small tools
    }
}

}  // namespace

TableView::TableView(ViewFrame* viewFrame, Frame* mainWindow, model::Model& model)
    : wxPanel(viewFrame->getContentArea(), wxID_ANY), viewFrame_(viewFrame), mainWindow_(mainWindow),
      model_(&model), description_(readViewDescriptionFile(model.getTable().getName())) {
    model_->createTemplates(description_.templates);
    collection_ = model_->getCollectionByName("default");
    splitter_ = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE | wxSP_3DSASH);
    splitter_->SetMinimumPaneSize(40);
    card_ = createCard(splitter_, collection_, description_);
    list_ = new MainListView(splitter_, collection_);
    splitter_->SplitHorizontally(card_, list_, sashPosition_);
    splitter_->Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, [this](wxSplitterEvent& e) {
        sashPosition_ = e.GetSashPosition();
        e.Skip();
    });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(splitter_, 1, wxEXPAND);
    SetSizer(sizer);
    viewFrame_->getStatusBar()->SetFieldsCount(2);
    bindCommands();
    attachCollection();

    addOperation("new", [this](const CallContext& c) { c.expectCount(0); newRecord(); });
    addOperation("edit", [this](const CallContext& c) { c.expectCount(0); edit(); });
    addOperation("store", [this](const CallContext& c) { c.expectCount(0); store(); });
    addOperation("abort", [this](const CallContext& c) { c.expectCount(0); abort(); });
    addOperation("delete", [this](const CallContext& c) { c.expectCount(0); deleteRecord(); });
    addOperation("selectAll", [this](const CallContext& c) { c.expectCount(0); selectAll(); });
    addOperation("selectNone", [this](const CallContext& c) { c.expectCount(0); selectNone(); });
    addOperation("selectInvert", [this](const CallContext& c) { c.expectCount(0); selectInvert(); });
    addOperation("showList", [this](const CallContext& c) { c.expectCount(1); showList(c.truth(0)); });
    // Every action must name an operation that exists.
    for (const ViewAction& action : description_.actions) {
        const bool known = action.call.target == "card"   ? card_->offers(action.call.operation)
                           : action.call.target == "view" ? offers(action.call.operation)
                                                          : offers(action.call.operation) || card_->offers(action.call.operation);
        if (!known)
            throw DescriptionError(format(_I("%s: action %s: unknown operation %s"), description_.source, action.name,
                                          action.call.operation));
    }
    if (!description_.actions.empty()) {
        firstActionId_ = newId(static_cast<int>(description_.actions.size()));
        viewFrame_->Bind(wxEVT_MENU, [this](wxCommandEvent& e) { runAction(e.GetId() - firstActionId_); },
                         firstActionId_, firstActionId_ + static_cast<int>(description_.actions.size()) - 1);
    }
}

wxMenu* TableView::createActionsMenu() {
    auto* menu = new wxMenu;
    for (std::size_t i = 0; i < description_.actions.size(); ++i)
        menu->Append(firstActionId_ + static_cast<int>(i), toWx(_I(description_.actions[i].name)));
    return menu;
}

void TableView::runAction(std::size_t index) {
    if (index >= description_.actions.size()) return;
    if (!checkPermission("TABLE_ACTION")) return;
    const CallText& call = description_.actions[index].call;
    OperationScope* scope = call.target == "card" ? static_cast<OperationScope*>(card_)
                            : call.target == "view" || offers(call.operation) ? static_cast<OperationScope*>(this)
                                                                              : static_cast<OperationScope*>(card_);
    try {
        scope->runCall(call, this);
    } catch (const std::exception& e) {
        debug(format("%s: action %s failed:", getName(), description_.actions[index].name), e.what());
        errormessage(this, format(_I("The call %s failed: %s"), call.source, e.what()), _I("Unexpected error"));
    }
}

// ---- commands -------------------------------------------------------------------------

void TableView::bindCommands() {
    wxToolBar* tools = viewFrame_->getToolBar();
    const int iconSize = largeIconsWanted() ? 32 : 16;
    tools->SetToolBitmapSize(wxSize(iconSize, iconSize));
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
        if (e.kind == wxITEM_SEPARATOR) {
            tools->AddSeparator();
            continue;
        }
        tools->AddTool(e.id, toWx(_I(e.label)), getIconBitmap(e.icon, iconSize, iconSize), toWx(_I(e.help)), e.kind);
    }
    tools->ToggleTool(ID_TOGGLE_LISTVIEW, true);
    tools->Realize();

    // Menu entries reach the view window from the main window, tools directly.
    auto run = [this](int id) -> bool {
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
                if (chooser.ShowModal() != wxID_OK) break;
                const std::filesystem::path file = fromWx(chooser.GetPath()).c_str();
                if (open) openSelection(file);
                else saveSelection(file);
                break;
            }
            default:
                if (id >= ID_FINDRECORD && id < ID_FINDRECORD + kIdRangeSize) find(id);
                else if (id >= ID_COLLECTION && id < ID_COLLECTION + kIdRangeSize) newCollection(id);
                else if (id >= ID_CREATESELECTION && id < ID_CREATESELECTION + kIdRangeSize) createSelection(id);
                else return false;
        }
        return true;
    };
    auto handler = [this, run](wxCommandEvent& e) {
        try {
            if (!run(e.GetId())) e.Skip();
        } catch (const std::exception& error) {
            debug(format("%s: command %i failed:", getName(), e.GetId()), error.what());
            errormessage(this, error.what(), _I("Error"));
        }
    };
    viewFrame_->Bind(wxEVT_MENU, handler, ID_NEWRECORD, ID_LISTVIEW_CUSTOMIZE);
    viewFrame_->Bind(wxEVT_MENU, handler, ID_FINDRECORD, ID_CREATESELECTION + kIdRangeSize - 1);
    list_->setCommands({[this] { selectAll(); }, [this] { selectNone(); }, [this] { selectInvert(); }, {},
                        [this](int id) { sortCommand(id); }});
    viewFrame_->Bind(wxEVT_MENU, [this](wxCommandEvent& e) { sortCommand(e.GetId()); }, ID_SORT, ID_SORTDESCENDING);
    viewFrame_->Bind(wxEVT_MENU, [this](wxCommandEvent& e) { sortCommand(e.GetId()); }, ID_SORTCOLUMN,
                     ID_SORTCOLUMN + kIdRangeSize - 1);

    wxAcceleratorEntry keys[] = {
        {wxACCEL_NORMAL, WXK_F7, ID_NEWRECORD},       {wxACCEL_NORMAL, WXK_F8, ID_EDITRECORD},
        {wxACCEL_NORMAL, WXK_F9, ID_STORERECORD},     {wxACCEL_CTRL, 'S', ID_STORERECORD},
        {wxACCEL_NORMAL, WXK_ESCAPE, ID_ABORTRECORD}, {wxACCEL_CTRL, 'D', ID_DELETERECORD},
        {wxACCEL_CTRL, WXK_UP, ID_RECORDPREV},        {wxACCEL_CTRL, WXK_DOWN, ID_RECORDNEXT},
        {wxACCEL_CTRL, 'L', ID_TOGGLE_LISTVIEW},      {wxACCEL_NORMAL, WXK_F2, ID_FINDRECORD},
        {wxACCEL_CTRL, 'F', ID_FINDRECORD},           {wxACCEL_NORMAL, WXK_F3, ID_COLLECTION},
        {wxACCEL_NORMAL, WXK_F6, ID_LISTVIEW_CUSTOMIZE},
    };
    viewFrame_->SetAcceleratorTable(wxAcceleratorTable(std::size(keys), keys));
}

const model::SearchMethod* TableView::methodOfCommand(const std::vector<model::SearchMethod>& methods, int id,
                                                      int base) {
    const int index = id - base - 1;
    if (index < 0 || index >= static_cast<int>(methods.size())) return nullptr;
    return &methods[index];
}

void TableView::appendMethodEntries(wxMenu& menu, const std::vector<model::SearchMethod>& methods, int base) {
    const std::size_t first = methods.size() == 1 ? 0 : 1;
    for (std::size_t i = first; i < methods.size(); ++i)
        menu.Append(base + 1 + static_cast<int>(i), toWx(methods[i].getName()));
}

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
    if (collection_->getState().isEditState() || description_.actions.empty()) {
        tools->ToggleTool(ID_ACTIONS, false);
        return;
    }
    // The tool stays pressed while its menu is open.
    tools->ToggleTool(ID_ACTIONS, true);
    std::unique_ptr<wxMenu> menu(createActionsMenu());
    tools->PopupMenu(menu.get());
    tools->ToggleTool(ID_ACTIONS, false);
}

// ---- the search dialogs ---------------------------------------------------------------

void TableView::find(int id) {
    if (collection_->getState().isEditState()) return;
    if (!findDialog_) findDialog_ = new FindDialog(viewFrame_, *model_, model_->getFindMethods());
    findDialog_->setInitialConditions(collection_->getConditions());
    if (const model::SearchMethod* method = methodOfCommand(model_->getFindMethods(), id, ID_FINDRECORD))
        findDialog_->setSearchMethod(*method);
    if (findDialog_->ShowModal() == wxID_OK)
        if (const auto chosen = findDialog_->getCurrentObjectId()) collection_->setCurrentNumberById(*chosen);
    findDialog_->resetValueFields();
}

std::optional<std::string> TableView::askNewCollectionName() {
    const std::string proposal = model_->proposeCollectionName();
    for (;;) {
        std::optional<std::string> name = askForString(this, _I("State collection name"), proposal);
        if (!name) return std::nullopt;
        switch (model_->checkCollectionName(*name)) {
            case model::CollectionNameCheck::ok: return name;
            case model::CollectionNameCheck::taken:
                errormessage(this, _I("Collection name already exists"), _I("Error"));
                break;
            case model::CollectionNameCheck::invalid:
                errormessage(this, _I("Invalid collection name, the name may not be empty nor contain a '?'"),
                             _I("Error"));
                break;
        }
    }
}

int TableView::showCollectionDialog(int id) {
    if (!collectionDialog_) collectionDialog_ = new CollectionDialog(viewFrame_, *model_, model_->getCollectionMethods());
    collectionDialog_->setInitialConditions({});
    collectionDialog_->setConditionsInGui(collection_->getConditions());
    if (const model::SearchMethod* method = methodOfCommand(model_->getCollectionMethods(), id, ID_COLLECTION))
        collectionDialog_->setSearchMethod(*method);
    return collectionDialog_->ShowModal();
}

void TableView::newCollection(int id) {
    if (collection_->getState().isEditState()) return;
    if (showCollectionDialog(id) != wxID_OK) {
        collectionDialog_->resetValueFields();
        return;
    }
    persistence::ConditionList conditions = collectionDialog_->getConditions();
    if (conditions.empty() &&
        questionmessage(this, _I("You created a collection without any conditons, are you sure you want to continue?"),
                        _I("Warning")) != Button::Yes)
        return;
    if (const std::optional<std::string> name = askNewCollectionName()) {
        model_->addInactiveCollection(*name, std::make_shared<model::InactiveCollection>(*model_, std::move(conditions)));
        updateCollections();
    }
    collectionDialog_->resetValueFields();
}

void TableView::editCollection(int id) {
    if (collection_->getState().isEditState()) return;
    const std::string name = getCollectionName();
    const std::shared_ptr<model::InactiveCollection> saved = model_->getInactiveCollectionByName(name);
    if (name == "default" || !saved) return;
    if (showCollectionDialog(id) == wxID_OK) {
        const persistence::ConditionList conditions = collectionDialog_->getConditions();
        collection_->setConditions(conditions);
        saved->setConditions(conditions);
    }
    collectionDialog_->resetValueFields();
}

void TableView::createSelection(int id) {
    if (collection_->getState().isEditState()) return;
    if (!selectionDialog_) selectionDialog_ = new SelectionDialog(viewFrame_, *model_, model_->getCollectionMethods());
    selectionDialog_->setInitialConditions(collection_->getConditions());
    if (const model::SearchMethod* method = methodOfCommand(model_->getCollectionMethods(), id, ID_CREATESELECTION))
        selectionDialog_->setSearchMethod(*method);
    if (selectionDialog_->ShowModal() == wxID_OK) {
        if (const auto chosen = selectionDialog_->getCurrentObjectId()) {
            collection_->setCurrentNumberById(*chosen);
            std::vector<std::int64_t> selection = collection_->getSelection();
            if (selectionCombineDialog(this, selection, selectionDialog_->getCollection().getIdList()) == Button::Ok)
                collection_->setSelection(selection);
        }
    }
    selectionDialog_->resetValueFields();
}

wxMenu* TableView::createSortMenu() {
    sortMenu_ = new wxMenu;
    appendSortEntries(*sortMenu_, *collection_, list_->getUserColumnNames());
    tickSortEntries(*sortMenu_, *collection_);
    return sortMenu_;
}

void TableView::sortCommand(int id) {
    if (collection_->getState().isEditState()) return;
    try {
        if (id == ID_SORTASCENDING) collection_->setSortAscending(true);
        else if (id == ID_SORTDESCENDING) collection_->setSortAscending(false);
        else if (const std::string column = sortColumnOfCommand(*collection_, id); !column.empty())
            collection_->setSortColumnName(column);
    } catch (const std::exception& e) {
        debug(format("%s: sorting failed:", getName()), e.what());
        errormessage(this, e.what(), _I("Error"));
    }
    if (sortMenu_) tickSortEntries(*sortMenu_, *collection_);
}

void TableView::updateCommandStates() {
    if (sortMenu_) tickSortEntries(*sortMenu_, *collection_);
    const bool editing = collection_->getState().isEditState();
    const bool empty = collection_->isEmpty();
    const bool actions = !description_.actions.empty();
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
        if (tools->FindById(id)) tools->EnableTool(id, on);
        if (bar && bar->FindItem(id)) bar->Enable(id, on);
    }
}

bool TableView::checkPermission(const std::string& privilege) {
    if (mainWindow_->isAllowed(privilege, model_->getTable().getName())) return true;
    // Shown as written, in Dutch, whatever the catalogue.
    message(this, "U heeft niet genoeg rechten om deze actie uit te voeren", "Actie geweigerd");
    return false;
}

bool TableView::lockCurrent() {
    const auto id = collection_->getCurrentId();
    if (!id) return false;
    persistence::Table& table = model_->getTable();
    persistence::LockAnswer answer = table.lockRecord(*id);
    if (answer.acquired) return true;
    const Button steal = questionmessageWithCancel(
        this,
        format(_I("The record has been locked by %s , do you want to steal this lock? This may lead to data loss."),
               answer.holder),
        _I("Record locked"), false);  // Cancel is the default
    if (steal != Button::Yes) return false;
    const Button sure = questionmessage(
        this,
        _I("Are you sure you want to steal the lock? if you do this and someone else is still editing this record "
           "errors may occur."),
        _I("Record locked"), false);
    if (sure != Button::Yes) return false;
    return table.lockRecord(*id, true).acquired;
}

void TableView::releaseCurrent() {
    if (const auto id = collection_->getCurrentId()) model_->getTable().releaseRecord(*id);
}

bool TableView::newRecord() {
    if (collection_->getState().isEditState()) return false;
    const auto& columns = model_->getTable().getColumnNames();
    if (!columns.empty())
        if (FieldCtrl* first = card_->getField(columns.front())) first->SetFocus();
    if (!checkPermission("TABLE_NEW_RECORD")) return false;
    mainWindow_->beginEdit(getCurrentUrl());
    collection_->newRecord();
    return true;
}

bool TableView::edit() {
    if (collection_->getState().isEditState() || collection_->isEmpty()) return false;
    if (!checkPermission("TABLE_EDIT_RECORD")) return false;
    if (!lockCurrent()) return false;
    mainWindow_->beginEdit(getCurrentUrl());
    collection_->edit();
    return true;
}

bool TableView::store() {
    if (!collection_->getState().isEditState()) return false;
    if (!card_->onPreStore()) return false;
    const persistence::ValuesMap values = card_->getFieldValues();
    std::shared_ptr<persistence::DBObject> stored;
    try {
        stored = collection_->store(values);
    } catch (const std::exception& e) {
        // The edit goes on: nothing typed is lost.
        debug(format("%s: storing failed:", getName()), e.what());
        errormessage(this, e.what(), _I("Store"));
        return false;
    }
    mainWindow_->endEdit(getCurrentUrl());
    const std::int64_t id = stored->getId();
    if (!model_->getTable().releaseRecord(id)) {
        debug(format("%s: the lock of %i was not released", getName(), id));
        return false;
    }
    card_->onPostStore(id);
    return true;
}

bool TableView::abort() {
    if (!collection_->getState().isEditState()) return false;
    if (questionmessage(this, _I("Are you sure you want to abort?"), _I("Abort")) != Button::Yes) return false;
    if (collection_->getState().name() != std::string("StateEditNew")) releaseCurrent();
    mainWindow_->endEdit(getCurrentUrl());
    collection_->abort();
    return true;
}

bool TableView::deleteRecord(bool withQuestion) {
    if (collection_->getState().isEditState() || collection_->isEmpty()) return false;
    if (!checkPermission("TABLE_DELETE_RECORD")) return false;
    const auto id = collection_->getCurrentId();
    if (!id || !lockCurrent()) return false;
    bool deleted = false;
    try {
        const bool confirmed = !withQuestion || questionmessage(this, _I("Are you sure you want to delete this record?"),
                                                                _I("Delete record")) == Button::Yes;
        if (confirmed && card_->onPreDelete()) {
            collection_->deleteRecord();
            deleted = true;
            card_->onPostDelete(*id);
        }
    } catch (...) {
        model_->getTable().releaseRecord(*id);
        throw;
    }
    // Only our own lock is released; a removed record has none left.
    model_->getTable().releaseRecord(*id);
    return deleted;
}

// ---- selections ---------------------------------------------------------------------

namespace {
bool overwriteSelection(wxWindow* parent) {
    return questionmessage(parent, _I("Weet u zeker dat u de huidige selectie wilt overschrijven?"),
                           _I("Alles Selecteren")) == Button::Yes;
}
}  // namespace

void TableView::selectAll() {
    if (collection_->getSelection() != collection_->getIdList() && !overwriteSelection(this)) return;
    collection_->selectAll();
}

void TableView::selectNone() {
    if (!collection_->getSelection().empty() && !overwriteSelection(this)) return;
    collection_->selectNone();
}

void TableView::selectInvert() {
    if (overwriteSelection(this)) collection_->selectInvert();
}

void TableView::deleteSelection() {
    if (collection_->getState().isEditState()) return;
    if (!checkPermission("MENU_DELETESELECTION")) return;
    const std::vector<std::int64_t> selection = collection_->getSelection();
    if (selection.empty()) {
        message(this, _I("There are no records selected"), _I("Delete selection"));
        return;
    }
    if (questionmessage(this,
                        format(_I("Are you sure you want to delete all %i records in the current selection?"),
                               static_cast<std::int64_t>(selection.size())),
                        _I("Delete selection")) != Button::Yes)
        return;
    mainWindow_->startBusyWait(format(_I("Please wait while %s is deleting your selection..."), kAppName));
    try {
        for (std::int64_t id : selection) {
            if (!collection_->contains(id)) continue;
            collection_->setCurrentNumberById(id);
            deleteRecord(false);
        }
    } catch (...) {
        mainWindow_->endBusyWait();
        throw;
    }
    mainWindow_->endBusyWait();
    collection_->selectNone();
}

void TableView::openSelection(const std::filesystem::path& file) {
    mainWindow_->startBusyWait(format(_I("Please wait while %s is opening your selection..."), kAppName));
    try {
        collection_->readSelectionFromFile(file);
    } catch (const WrongTableError& e) {
        mainWindow_->endBusyWait();
        errormessage(this, format(_I("The selection you're trying to open belongs to another table: %s"), e.what()),
                     _I("Error opening selection"));
        return;
    } catch (const std::exception& e) {
        mainWindow_->endBusyWait();
        errormessage(this, e.what(), _I("Error opening selection"));
        return;
    }
    mainWindow_->endBusyWait();
}

void TableView::saveSelection(const std::filesystem::path& file) {
    mainWindow_->startBusyWait(format(_I("Please wait while %s is saving your selection..."), kAppName));
    try {
        collection_->saveSelectionToFile(file);
    } catch (const std::exception& e) {
        mainWindow_->endBusyWait();
        errormessage(this, e.what(), _I("Error"));
        return;
    }
    mainWindow_->endBusyWait();
}

void TableView::previousRecord() {
    if (!collection_->getState().isEditState()) collection_->prev();
}

void TableView::nextRecord() {
    if (!collection_->getState().isEditState()) collection_->next();
}

TableView::~TableView() {
    // The dialogs follow collections of the model, which outlives the view.
    delete findDialog_;
    delete collectionDialog_;
    delete selectionDialog_;
    detachCollection();
}

void TableView::attachCollection() {
    collectionListeners_.push_back(collection_->addRefreshListener([this] {
        scheduleCollectionInfo();
        updateCommandStates();
    }));
    collectionListeners_.push_back(collection_->addNavigateListener([this] { scheduleCollectionInfo(); }));
    auto states = [this] { updateCommandStates(); };
    collectionListeners_.push_back(collection_->addNewListener(states));
    collectionListeners_.push_back(collection_->addEditListener(states));
    collectionListeners_.push_back(collection_->addStoreListener(states));
    collectionListeners_.push_back(collection_->addAbortListener(states));
    collectionListeners_.push_back(collection_->addDeleteListener(states));
    showCollectionInfo();
    updateCommandStates();
}

void TableView::scheduleCollectionInfo() {
    // Many changes in a row (a fill, another workstation's batch) redraw
    // the status bar once, when the program is idle again.
    if (infoScheduled_) return;
    infoScheduled_ = true;
    CallAfter([this] {
        infoScheduled_ = false;
        showCollectionInfo();
    });
}

void TableView::detachCollection() { collectionListeners_.clear(); }

bool TableView::isListShown() const { return splitter_->IsSplit(); }

void TableView::showList(bool shown) {
    if (shown && !splitter_->IsSplit()) {
        list_->Show();
        splitter_->SplitHorizontally(card_, list_, sashPosition_);
    } else if (!shown && splitter_->IsSplit()) {
        splitter_->Unsplit(list_);
    }
    viewFrame_->getToolBar()->ToggleTool(ID_TOGGLE_LISTVIEW, shown);
    if (wxMenuBar* bar = viewFrame_->getMenuBar(); bar && bar->FindItem(ID_TOGGLE_LISTVIEW))
        bar->Check(ID_TOGGLE_LISTVIEW, shown);
}

std::string TableView::getName() const { return model_->getTable().getName(); }

std::string TableView::getCollectionName() const {
    const std::string name = collection_ ? model_->getCollectionName(*collection_) : std::string();
    return name.empty() ? "default" : name;
}

std::string TableView::getCurrentUrl() const { return collectionUrl(getName(), getCollectionName()); }

void TableView::setCollection(std::shared_ptr<model::Collection> collection) {
    if (collection == collection_) return;
    detachCollection();
    collection_ = std::move(collection);
    card_->setCollection(collection_);
    list_->setCollection(collection_);
    attachCollection();
}

void TableView::showCollectionInfo() {
    const std::int64_t size = collection_->getSize();
    std::string status = _I("No records");
    if (size > 0 && collection_->getCurrentId()) {
        const auto number = collection_->getNumberOfId(*collection_->getCurrentId()).value_or(0);
        status = format(_I("Record %i of %i"), number + 1, size);
        if (!collection_->getSelection().empty())
            status += format(_I("  (%i selected)"), static_cast<std::int64_t>(collection_->getSelection().size()));
    }
    viewFrame_->setStatusText(status, 1);
}

void TableView::select(const std::string& location, const std::string& /*arguments*/) {
    const std::string wanted = location.empty() ? "default" : location;
    if (wanted == getCollectionName()) return;
    if (collection_->getState().isEditState()) {
        infomessage(this, _I("An other collection in this table is in editmode. Changing to editing collection."),
                    _I("Wrong collection chosen"));
        return;
    }
    mainWindow_->startBusyWait(_I("Please wait..."));
    try {
        std::shared_ptr<model::Collection> next;
        if (wanted != "default" && model_->getInactiveCollectionByName(wanted)) {
            next = model_->getCollectionByName(wanted);
            if (!next) next = model_->openSavedCollection(wanted);
        } else {
            next = model_->getCollectionByName("default");
            model_->closeSavedCollections();
        }
        setCollection(next);
    } catch (...) {
        mainWindow_->endBusyWait();
        throw;
    }
    mainWindow_->endBusyWait();
}

wxMenu* TableView::getTreeviewPopupMenu() {
    auto* menu = new wxMenu;
    if (getCollectionName() != "default") {
        menu->Append(ID_TREE_DELETE_SELECTION, toWx(_I("Delete")));
        menu->Append(ID_TREE_RENAME_SELECTION, toWx(_I("Rename")));
        menu->Append(ID_TREE_EDIT_COLLECTION, toWx(_I("Edit")));
        menu->AppendSeparator();
    }
    menu->Append(ID_TREE_NEW_COLLECTION, toWx(_I("New collection")));
    const bool editing = collection_->getState().isEditState();
    menu->Enable(ID_TREE_NEW_COLLECTION, !editing);
    if (menu->FindItem(ID_TREE_EDIT_COLLECTION)) menu->Enable(ID_TREE_EDIT_COLLECTION, !editing);
    return menu;
}

void TableView::setConfiguration(pugi::xml_node card) {
    model_->setConfiguration(card.child("model"));
    pugi::xml_node view = card.child("view");
    if (!view) return;
    card_->setConfiguration(view.child("formview"));
    if (pugi::xml_node list = view.child("listview")) list_->setConfiguration(list);
    if (pugi::xml_attribute sash = view.attribute("sashposition")) {
        try {
            sashPosition_ = std::max(40, std::stoi(sash.value()));
            if (splitter_->IsSplit()) splitter_->SetSashPosition(sashPosition_);
        } catch (const std::exception&) {
            debug(format("%s: sash position %r ignored", getName(), std::string(sash.value())));
        }
    }
    showList(std::string(view.attribute("listviewvisible").value()) != "False");
}

pugi::xml_node TableView::createConfiguration(pugi::xml_node parent) {
    pugi::xml_node card = parent.append_child("card");
    card.append_attribute("name") = getName().c_str();
    model_->createConfiguration(card);
    pugi::xml_node view = card.append_child("view");
    int sash = sashPosition_;
    if (splitter_->IsSplit() && IsShownOnScreen()) sash = std::max(100, splitter_->GetSashPosition());
    view.append_attribute("sashposition") = sash;
    view.append_attribute("listviewvisible") = isListShown() ? "True" : "False";
    card_->createConfiguration(view);
    list_->createConfiguration(view);
    return card;
}

pugi::xml_node TableView::createCollection(pugi::xml_node parent) const {
    pugi::xml_node card = parent.append_child("card");
    card.append_attribute("name") = getName().c_str();
    model_->createCollection(card);
    return card;
}

void TableView::updateCollections() {
    std::vector<std::string> names = model_->getInactiveCollectionNames();
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
            return std::tolower(x) < std::tolower(y);
        });
    });
    for (const std::string& name : names) mainWindow_->addCollection(name, getName(), false);
}

std::optional<std::string> TableView::renameCollection(const std::string& name) {
    std::optional<std::string> newName = askForString(this, _I("Rename collection"), name);
    if (!newName) return std::nullopt;
    if (*newName == name) return std::nullopt;
    switch (model_->checkCollectionName(*newName)) {
        case model::CollectionNameCheck::taken:
            errormessage(this, _I("Collection name already exists"), _I("Error"));
            return std::nullopt;
        case model::CollectionNameCheck::invalid:
            errormessage(this, _I("Invalid collection name, the name may not be empty nor contain a '?'"), _I("Error"));
            return std::nullopt;
        case model::CollectionNameCheck::ok: break;
    }
    model_->renameSavedCollection(name, *newName);
    showCollectionInfo();
    return newName;
}

bool TableView::deleteCollection(const std::string& name) {
    if (questionmessage(this, _I("Are you sure you want to delete this collection?"), _I("Delete collection")) !=
        Button::Yes)
        return false;
    const bool showing = getCollectionName() == name;
    if (showing) setCollection(model_->getCollectionByName("default"));
    model_->deleteSavedCollection(name);
    return true;
}


}  // namespace vexa::gui
