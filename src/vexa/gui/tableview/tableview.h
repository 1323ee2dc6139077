// The view of one table in the main window. It decides which collection of
// its model is shown: the default collection or one saved collection (at
// most one saved collection of a table is open at a time), writes the
// table's card element of "configuration.xml" and its saved collections to
// "collection.xml", and carries the tree menu of saved collections.
//
// Its content is a splitter with the table's card (built from the table's
// view description, "table-<name>.xml") above and the list of the shown
// collection below.
//
// The class is written in three files by concern: tableview.cpp (the view,
// its collection, configuration and status), tableviewmenus.cpp (tool bar,
// Edit and View menu entries, accelerators, command states, actions) and
// tableviewcollections.cpp (find, saved collections and selections). The
// record commands themselves are RecordCommands (recordcommands.h), which
// the view serves as its RecordCommandsView.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "vexa/core/listenerlist.h"
#include "vexa/gui/shell/commandids.h"
#include "vexa/gui/tableview/operationscope.h"
#include "vexa/gui/tableview/recordcommands.h"
#include "vexa/gui/shell/view.h"
#include "vexa/gui/tableview/viewdescription.h"

class wxSplitterWindow;
class wxMenu;

namespace vexa::model {
class Collection;
class Model;
class SearchMethod;
}  // namespace vexa::model

namespace vexa::gui {

class CollectionDialog;
class FindDialog;
class Frame;
class FormView;
class MainListView;
class SelectionDialog;

class TableView : public wxPanel, public View, public OperationScope, public RecordCommandsView {
public:
    // Lives in `viewFrame`'s content area, showing `model`'s "default"
    // collection. Reads the table's view description (DescriptionError when
    // it is missing or faulty) and gives the model its search templates.
    TableView(ViewFrame* viewFrame, Frame* mainWindow, model::Model& model);
    ~TableView() override;

    std::string getName() const override;
    ViewFrame& getViewFrame() override { return *viewFrame_; }
    // For a saved collection "Delete", "Rename", "Edit" and a separator;
    // always "New collection".
    wxMenu* getTreeviewPopupMenu() override;
    void setConfiguration(pugi::xml_node card) override;
    // An element "card" with the attribute "name" holding the model's
    // element and "view" (sash position, list visibility, the card's and the
    // list's elements).
    pugi::xml_node createConfiguration(pugi::xml_node parent) override;

    model::Model& getModel() const { return *model_; }
    FormView& getFormView() const { return *card_; }
    MainListView& getListView() const { return *list_; }
    const ViewDescription& getDescription() const { return description_; }
    // The exports of the description: all by name, the "_default" columns,
    // the columns of one export (empty when there is none).
    std::map<std::string, std::vector<std::string>> getExports() const;
    std::vector<std::string> getDefaultExport() const { return getExport("_default"); }
    std::vector<std::string> getExport(const std::string& name) const;
    // The columns of the card's editable fields, in document order.
    std::vector<std::string> getNames() const;
    // The description's actions; `executeAction` runs the one of that name
    // (as shown, or as written) as its menu entry does; false when there is
    // no such action.
    std::vector<ViewAction> getActions() const { return description_.actions; }
    bool executeAction(const std::string& name);
    bool isListShown() const;
    void showList(bool shown);
    // The collection on screen and the name its model holds it under.
    model::Collection& getCollection() const override { return *collection_; }
    std::string getCollectionName() const;
    // "database/<table>" for the default collection, else with the name.
    std::string getCurrentUrl() const;

    // Shows the collection `location` names ("" for the default one); a
    // name that no saved collection has shows the default collection. The
    // argument text is not used. Refused (with a message) while the shown
    // collection is being edited.
    void select(const std::string& location, const std::string& arguments);
    // Shows `collection` (one of the model's).
    void setCollection(std::shared_ptr<model::Collection> collection);

    // Appends this table's "card" element of "collection.xml".
    pugi::xml_node createCollection(pugi::xml_node parent) const;
    // Adds tree nodes for the model's saved collections that have none.
    void updateCollections();

    // ---- record commands -------------------------------------------------------
    // The record commands (recordcommands.h) on the shown collection; New
    // first moves the focus to the card's field of the table's first column.
    bool newRecord();
    bool edit();
    bool store();
    bool abort();
    bool deleteRecord(bool withQuestion = true);
    void previousRecord();
    void nextRecord();
    // The selection commands, each asking before it overwrites the
    // selection (select all asks nothing when everything is selected
    // already, select none nothing when nothing is).
    void selectAll();
    void selectNone();
    void selectInvert();
    // Deletes every selected record through the record command (with its
    // checks and locks, without its question), then selects nothing.
    void deleteSelection();
    // A selection file of this table, read into or written from the shown
    // collection.
    void openSelection(const std::filesystem::path& file);
    void saveSelection(const std::filesystem::path& file);
    // Asks the main window whether the user holds `privilege`; tells the
    // user when not (RecordCommands::checkPermission).
    bool checkPermission(const std::string& privilege);
    RecordCommands& getRecordCommands() { return commands_; }

    // ---- RecordCommandsView --------------------------------------------------
    bool isAllowed(const std::string& privilege) const override;
    void markEdit(bool editing) override;
    bool cardAllowsStore() override;
    persistence::ValuesMap cardValues() const override;
    void cardStored(std::int64_t id) override;
    bool cardAllowsDelete() override;
    void cardDeleted(std::int64_t id) override;
    // The Edit menu of this view, inserted after File in its view window's
    // menu bar: the record commands, then the Search, Collection, Selection
    // and Actions submenus.
    wxMenu* createEditMenu();
    // The Actions menu: one entry per action of the view description, each
    // with a run-time identifier (empty when the table has no actions).
    wxMenu* createActionsMenu();
    // The entries the view adds to the View menu: the list commands and the
    // sort submenu.
    void appendViewEntries(wxMenu& viewMenu);
    // Runs action `index` of the description: its call text names an
    // operation of the card ("card.") or of the view ("view."); without a
    // target the view's operation of that name, else the card's.
    void runAction(std::size_t index);

    // The sort menu of the View menu; the view keeps it ticked.
    wxMenu* createSortMenu();
    // A sort entry: ID_SORTCOLUMN + column index, ID_SORTASCENDING or
    // ID_SORTDESCENDING; only outside an edit state.
    void sortCommand(int id);

    // The tree menu's commands on the saved collection `name`. Rename
    // answers the new name, or none when nothing was renamed. Deleting is
    // refused (with a message) while the shown collection is being edited.
    std::optional<std::string> renameCollection(const std::string& name);
    bool deleteCollection(const std::string& name);

    // ---- the search dialogs -------------------------------------------------------
    // Each runs only outside an edit state. `id` is the command: the range
    // base opens the dialog as it was left, base + 1 + i applies method i of
    // the model's find (ID_FINDRECORD) or collection methods (ID_COLLECTION,
    // ID_CREATESELECTION) first. The dialogs are made on first use and kept
    // until the view goes; their value fields are cleared after each use.

    // Finds a record within the shown collection and makes it current.
    void find(int id = ID_FINDRECORD);
    // A new saved collection from the collection dialog's conditions, under
    // a name the user gives (asked again while it cannot be given).
    void newCollection(int id = ID_COLLECTION);
    // New conditions for the shown saved collection.
    void editCollection(int id = ID_COLLECTION);
    // Combines the selection dialog's result with the shown selection.
    void createSelection(int id = ID_CREATESELECTION);
    // The dialogs, or nullptr before their first use.
    FindDialog* getFindDialog() const { return findDialog_; }
    CollectionDialog* getCollectionDialog() const { return collectionDialog_; }
    SelectionDialog* getSelectionDialog() const { return selectionDialog_; }
    // Enables the record commands of the view's menu bar and tools as the
    // shown collection's state allows them (done on every change of it;
    // the main window calls it once the menu bar is in place).
    void updateCommandStates();

private:
    void bindCommands();
    void attachCollection();
    void detachCollection();
    void scheduleCollectionInfo();
    void showCollectionInfo();
    // Method i of `methods` for the command `id` of the range at `base`;
    // nullptr for the base itself or an identifier outside the list.
    static const model::SearchMethod* methodOfCommand(const std::vector<model::SearchMethod>& methods, int id,
                                                      int base);
    // The search methods as menu entries base + 1 + i (the default method
    // only when it is the only one).
    static void appendMethodEntries(wxMenu& menu, const std::vector<model::SearchMethod>& methods, int base);
    // The collection dialog (made on first use) without initial conditions,
    // showing the shown collection's conditions and the method of command
    // `id`; answers wxID_OK or wxID_CANCEL.
    int showCollectionDialog(int id);
    // Whether `name` can be given to a saved collection; tells the user why
    // not.
    bool acceptCollectionName(const std::string& name);
    // Asks for the name of a new saved collection until one can be given;
    // none on Cancel.
    std::optional<std::string> askNewCollectionName();
    void popUpActions();

    // Refuses a change of the shown collection while it is being edited
    // (with the message); true when refused.
    bool refuseDuringEdit();

    ViewFrame* viewFrame_;
    Frame* mainWindow_;
    RecordCommands commands_{*this};
    model::Model* model_;
    ViewDescription description_;
    std::shared_ptr<model::Collection> collection_;
    wxSplitterWindow* splitter_ = nullptr;
    FormView* card_ = nullptr;
    MainListView* list_ = nullptr;
    int sashPosition_ = 175;
    std::vector<Subscription> collectionListeners_;  // on collection_
    bool infoScheduled_ = false;
    wxMenu* sortMenu_ = nullptr;  // owned by the view window's menu bar
    int firstActionId_ = 0;       // the actions' run-time identifiers follow
    FindDialog* findDialog_ = nullptr;
    CollectionDialog* collectionDialog_ = nullptr;
    SelectionDialog* selectionDialog_ = nullptr;
};

}  // namespace vexa::gui
