// The main window: the one top-level window of the running program. On the
// left the tree pane (history tools above the tree of "treeview.xml") in a
// splitter whose sash the user drags; on the right the view area, showing
// one view window at a time: one table view per table and one panel view
// per entry of "panelviews.xml". Views are addressed by URL (viewurl.h);
// the tree, the Window menu, Back and Forward and the program all navigate
// through select().
//
// The main window turns the signals of the background listeners (database
// changes, a kick of this session, a second start of the program) into work
// on the GUI thread: the listeners only post, the handlers run here later.
// On closing it asks about open edits, releases record locks, writes
// "configuration.xml" and "collection.xml" and logs the user out.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>
#include <wx/frame.h>

#include "vexa/core/checkrunning.h"
#include "vexa/core/listenerlist.h"
#include "vexa/gui/shell/mainwindowfiles.h"
#include "vexa/gui/shell/menutable.h"
#include "vexa/gui/shell/navigationhistory.h"
#include "vexa/gui/shell/treedescription.h"

class wxSimplebook;
class wxSplitterWindow;
class wxMenuBar;

namespace vexa::persistence {
class Database;
class Table;
}  // namespace vexa::persistence
namespace vexa::model {
class Model;
}

namespace vexa::gui {

class BusyDialog;
class RelationField;
class GaugeDialog;
class PanelView;
class TableView;
class TreePanel;
class TreeView;
class View;
class ViewFrame;
class FramePoster;
class TrayIcon;

// What the main window is given besides the database; the parts of later
// subsystems (privileges, user sessions) and the application's menu entries
// come in through these.
struct FrameServices {
    // Whether the user holds a privilege ("MENU_IMPORT", ...; the table
    // privileges with the table's name as `argument`); none: all.
    std::function<bool(const std::string& privilege, const std::string& argument)> isAllowed;
    // The settings: a copy of the values, and one changed and written
    // (ValueError "Only existing settings can be set." for an unknown name).
    std::function<std::map<std::string, std::string>()> getSettings;
    std::function<void(const std::string& name, const std::string& value)> setSetting;
    // The logged-in user's name, written to "configuration.xml".
    std::string userName;
    // The logged-in user's employee record; none for the guest.
    std::function<std::optional<std::int64_t>()> employeeId;
    // The business's own data (column -> text) and the same as merge fields
    // (the company data dialog's title, "_" and the column); none: empty.
    std::function<std::map<std::string, std::string>()> getCompanyData;
    std::function<std::map<std::string, std::string>()> getFormattedCompanyData;
    // Logs the user out and ends the user management at close.
    std::function<void()> logout;
    // Registers the main window's kick listener with the user management:
    // called on a background thread when another workstation ended this
    // session. Answers the handle that removes it.
    std::function<Subscription(std::function<void()>)> addKickListener;
    // Menu entries given from outside the window (menutable.h): the
    // application's registered entries, and commands for the framework's
    // own entries by their identifier (ID_USERS, ...). The framework's
    // entries without a command are shown disabled. An identifier the
    // window binds itself (ID_CLOSE, ...) may not be given.
    std::vector<MenuCommand> menuCommands;
};

class Frame : public wxFrame {
public:
    // Builds the whole window: models and views for every table of
    // `database`, panel views for every child of `panelViews`, the tree of
    // "treeview.xml", then reads "collection.xml" and "configuration.xml".
    // `noTaskbar` puts the iconised window in the system tray.
    Frame(persistence::Database& database, pugi::xml_node panelViews, bool noTaskbar, FrameServices services = {});
    ~Frame() override;

    // ---- navigation --------------------------------------------------------
    void select(const std::string& url, bool appendHistory = true);
    void back();
    void forward();

    View* getView(const std::string& url) const;
    const std::map<std::string, View*>& getViews() const { return views_; }
    // The keys of views in the order the views were made.
    const std::vector<std::string>& getViewUrls() const { return viewOrder_; }
    View* getCurrentView() const { return currentView_; }
    const std::string& getCurrentUrl() const { return currentUrl_; }
    // The complete URL selected last; none before the first selection.
    const std::optional<std::string>& getLastUrl() const { return lastUrl_; }
    const NavigationHistory& getHistory() const { return history_; }

    persistence::Database& getDatabase() const { return database_; }
    persistence::Table& getTableByName(const std::string& name) const;
    model::Model& getModelByName(const std::string& name) const;
    TableView* getTableView(const std::string& tableName) const;
    std::vector<TableView*> getTableViews() const;

    TreeView* getTreeView() const;
    TreePanel* getTreePanel() const { return treePanel_; }
    bool isTreeVisible() const { return treeVisible_; }
    int getTreePaneWidth() const { return treePaneWidth_; }
    void toggleTree();

    bool isAllowed(const std::string& privilege, const std::string& argument = {}) const;
    std::map<std::string, std::string> getSettings() const;
    void setSetting(const std::string& name, const std::string& value);
    // A copy of the company data, plain and as merge fields (every key
    // prefixed with the company data dialog's title and "_", a missing value
    // as empty text); empty when the application gives none.
    std::map<std::string, std::string> getCompanyData() const;
    std::map<std::string, std::string> getFormattedCompanyData() const;
    // The logged-in user's employee record; none for the guest and when no
    // user management is running.
    std::optional<std::int64_t> getEmployeeId() const;

    // ---- called by the views -----------------------------------------------
    void startBusyWait(const std::string& message);
    void endBusyWait();
    BusyDialog* getBusyDialog() const { return busyDialog_; }
    // Marks the tree node of `url` as being edited, or no longer.
    void beginEdit(const std::string& url);
    void endEdit(const std::string& url);
    // Adds the tree node of a saved collection under its table's node.
    void addCollection(const std::string& collectionName, const std::string& tableName, bool selectIt = true);

    // ---- signals from other threads (safe from any thread) -----------------
    void postDatabaseChanged(const std::string& tableName);
    void postKick();
    void postWakeUp();

    // ---- closing -------------------------------------------------------------
    // Asks about open edits when `withQuestion`; false when the user keeps
    // the program open.
    bool canClose(bool withQuestion = true);
    // The closing sequence after canClose: locks, files, views, logout,
    // the window. Runs once.
    void closeDown();

    // The two files, where they are written (the user-data xml directory).
    std::filesystem::path configurationPath() const;
    std::filesystem::path collectionPath() const;
    void writeConfiguration() const;
    void writeCollections() const;

private:
    void build(pugi::xml_node panelViews);
    // Stops the listeners that post to this window.
    void releaseSignals();
    void releaseKickListener();
    void buildModelsAndViews(pugi::xml_node panelViews, GaugeDialog& gauge, int& progress);
    void bindCommands();
    // The menus of a view window; a table view adds its Edit menu.
    wxMenuBar* createViewMenuBar(View* view = nullptr);
    void installMenuBar(View* view);
    void readFiles(GaugeDialog& gauge, int& progress);
    void selectTableView(const std::string& location, const std::string& arguments);
    void selectPanelView(const std::string& location);
    void activate(View* view);
    void selectTreeNode(const std::string& url);
    void updateHistoryTools();
    void applyTreeVisibility();

    void onDatabaseChanged(const std::string& tableName);
    void onKicked();
    void onWakeUp();
    void onClose(wxCloseEvent& event);
    void onMenu(wxCommandEvent& event);
    void onTreeSelection(const std::string& url);
    void onTreeMenu(const std::string& url, const wxPoint& where);
    void onTreeCommand(int id);
    void chooseLanguage(int id);
    // File > Merge with Word (`email` false) and Mail with Word and Outlook
    // of the shown table view, only outside an edit state.
    void openMergeDialog(bool email);
    void remoteSupport();

    persistence::Database& database_;
    // The relation fields' chooser before this window installed the find
    // dialog; put back when it goes.
    std::function<std::optional<std::int64_t>(RelationField&, model::Model&)> previousChooser_;
    FrameServices services_;
    bool noTaskbar_ = false;
    std::vector<persistence::Table*> tables_;
    std::map<std::string, std::unique_ptr<model::Model>> models_;
    std::map<std::string, View*> views_;
    std::vector<std::string> viewOrder_;
    std::map<std::string, TableView*> tableViews_;
    std::vector<PanelView*> panelViews_;

    View* currentView_ = nullptr;
    std::string currentUrl_;
    std::optional<std::string> lastUrl_;
    NavigationHistory history_;

    wxSplitterWindow* splitter_ = nullptr;
    TreePanel* treePanel_ = nullptr;
    wxSimplebook* viewArea_ = nullptr;
    int treePaneWidth_ = 200;
    bool treeVisible_ = true;
    BusyDialog* busyDialog_ = nullptr;
    wxMenuBar* ownMenuBar_ = nullptr;  // shown until the first view is selected
    std::unique_ptr<TrayIcon> trayIcon_;
    bool minClose_ = false;

    std::map<int, std::function<void()>> commands_;
    std::shared_ptr<FramePoster> poster_;
    Subscription updateListener_;
    Subscription kickListener_;
    std::unique_ptr<WakeUpListener> wakeUpListener_;
    bool closing_ = false;
    bool closed_ = false;
    // The cards of "collection.xml" of tables without a view, written back
    // as they were read.
    pugi::xml_document keptCollectionCards_;
};

// The busy notice of `frame` for as long as this lives: shown when made,
// taken away by `end` or at the latest when this goes out of scope, on
// every path (a return, an exception). `end` before a message to the user,
// so that the message is not hidden behind the notice.
class BusyWait {
public:
    BusyWait(Frame& frame, const std::string& message) : frame_(&frame) { frame.startBusyWait(message); }
    ~BusyWait() { end(); }
    BusyWait(const BusyWait&) = delete;
    BusyWait& operator=(const BusyWait&) = delete;
    void end() {
        if (frame_) std::exchange(frame_, nullptr)->endBusyWait();
    }

private:
    Frame* frame_;
};

}  // namespace vexa::gui
