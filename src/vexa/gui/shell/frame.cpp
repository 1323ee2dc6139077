// The main window (frame.h). Its menu bars are built from the table in
// menutable.cpp, the work that background threads hand over goes through
// frameposter.h, and the tray icon lives in trayicon.cpp.
#include "vexa/gui/shell/frame.h"

#include <filesystem>
#include <stdexcept>

#include <wx/aboutdlg.h>
#include <wx/accel.h>
#include <wx/app.h>
#include <wx/menu.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include "vexa/core/errors.h"
#include "vexa/core/exceptionlogger.h"
#include "vexa/core/globals.h"
#include "vexa/gui/cards/formview.h"
#include "vexa/gui/dialogs/helpfile.h"
#include "vexa/gui/exchange/exportdialog_ui.h"
#include "vexa/gui/exchange/importdialog_ui.h"
#include "vexa/gui/exchange/mergedialog_ui.h"
#include "vexa/core/logger.h"
#include "vexa/core/paths.h"
#include "vexa/core/platform.h"
#include "vexa/core/settings.h"
#include "vexa/core/textformat.h"
#include "vexa/core/xmlfile.h"
#include "vexa/gui/dialogs/busydialog.h"
#include "vexa/gui/shell/commandids.h"
#include "vexa/gui/shell/frameposter.h"
#include "vexa/gui/shell/trayicon.h"
#include "vexa/gui/fields/relationfield.h"
#include "vexa/gui/search/findrecordchooser.h"
#include "vexa/gui/dialogs/gaugedialog.h"
#include "vexa/gui/dialogs/icons.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/reporting/opmerkingdialog.h"
#include "vexa/gui/reporting/sendlogdialog.h"
#include "vexa/gui/shell/panelview.h"
#include "vexa/gui/cards/formview.h"
#include "vexa/gui/tableview/tableview.h"
#include "vexa/gui/shell/treeview.h"
#include "vexa/gui/shell/viewframe.h"
#include "vexa/gui/shell/viewurl.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languagechoice.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/collectionstate.h"
#include "vexa/model/model.h"
#include "vexa/persistence/changelistener.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/table.h"

namespace vexa::gui {

namespace {


// Moves the start-up gauge on by `by` with a new status text.
void advanceGauge(GaugeDialog& gauge, int& progress, int by, const std::string& message) {
    // The counter belongs to the caller and comes in by reference, so steps taken in
    // buildModelsAndViews() and readFiles() add up on one gauge.
    progress += by;
    gauge.setValue(progress);
    gauge.setText(message);
}

}  // namespace

// The database is kept by reference and must outlive the frame. The services are moved in, and
// build() reads them from the member. The rest of the construction is in build(), so that one
// catch block can undo a start that fails halfway.
Frame::Frame(persistence::Database& database, pugi::xml_node panelViews, bool noTaskbar, FrameServices services)
    : wxFrame(nullptr, wxID_ANY, toWx(kAppName), wxDefaultPosition, wxSize(800, 600),
              wxDEFAULT_FRAME_STYLE | (noTaskbar ? wxFRAME_NO_TASKBAR : 0)),
      database_(database), services_(std::move(services)), noTaskbar_(noTaskbar) {
    // Made before build(), because the listeners set up there take their own share of it. A thread
    // still inside its callback then holds a live poster even when the frame lets go of its share.
    poster_ = std::make_shared<FramePoster>(this);
    // The chooser is one setting for the RelationField class, not for a window. The former one is
    // kept and put back on both ways out: the catch block below and the destructor.
    previousChooser_ = RelationField::setRecordChooser(&chooseWithFindDialog);
    try {
        build(panelViews);
    } catch (...) {
        // The destructor does not run for a window whose construction failed.
        RelationField::setRecordChooser(std::move(previousChooser_));
        // The callbacks hold `this`, so they are let go before the windows and members they would
        // reach are taken down.
        releaseSignals();
        // The views go while the models they show still exist; the members
        // are destroyed before the window's children otherwise.
        DestroyChildren();
        // The caller still gets the original exception; this block cleans up and does not turn a
        // failed start into a half-built window.
        throw;
    }
}

// Runs once, and its order carries the rest: models come before the views that take them, views
// before the commands and their menu bars, and both before the files, which look views up by table
// name and may select one. What escapes from here ends the construction.
void Frame::build(pugi::xml_node panelViews) {
    // Read first: a faulty tree description stops before anything listens.
    TreeDescription treeDescription = readTreeDescriptionFile(getXmlfilePath("treeview.xml"));

    // 1. A second start of the program brings this window to the front.
    if (RunningCopy* copy = runningCopy()) {
        // The callback does no work on the window itself: postWakeUp() hands it to the poster.
        // When runningCopy() gives null there is no listener, and the resets in releaseSignals()
        // then do nothing.
        wakeUpListener_ = std::make_unique<WakeUpListener>(copy->wakeUpEvent(), [this] { postWakeUp(); });
        wakeUpListener_->start();
    }

    // 2. The window and the database's change signals.
    wxIconBundle icons;
    icons.AddIcon(getIcon("program", 16, 16));
    icons.AddIcon(getIcon("program", 32, 32));
    SetIcons(icons);
    {
        // The listener runs on the database's listener thread: it only posts.
        std::shared_ptr<FramePoster> poster = poster_;
        // The table name is copied into the posted function, since the reference may be gone by
        // the time that runs. The returned handle is kept in updateListener_, and resetting it is
        // how releaseSignals() ends the subscription.
        updateListener_ = database_.changes().addUpdateListener([this, poster](const std::string& tableName) {
            poster->post([this, tableName] { onDatabaseChanged(tableName); });
        });
        // The service is optional, and calling an empty std::function would throw, hence the test.
        if (services_.addKickListener)
            kickListener_ = services_.addKickListener([this, poster] { poster->post([this] { onKicked(); }); });
    }

    // 3. The splitter with the tree pane and the view area.
    splitter_ = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE | wxSP_3DSASH);
    // With at least 40 pixels left to both panes, the user cannot drag the tree away. Hiding it
    // goes through applyTreeVisibility(), which keeps the window in step with treeVisible_.
    splitter_->SetMinimumPaneSize(40);
    // The dragged width is remembered here for the next split and for the configuration file.
    // Skip() lets other handlers of the event run as well.
    splitter_->Bind(wxEVT_SPLITTER_SASH_POS_CHANGED,
                    [this](wxSplitterEvent& e) { treePaneWidth_ = e.GetSashPosition(); e.Skip(); });
    splitter_->Bind(wxEVT_SPLITTER_DOUBLECLICKED, [](wxSplitterEvent& e) { e.Veto(); });

    // 5. The tree pane.
    treePanel_ = new TreePanel(splitter_, treeDescription);
    // Page 0 is the blank one added next, so a page number is not a position in viewOrder_;
    // activate() asks FindPage() for it.
    viewArea_ = new wxSimplebook(splitter_, wxID_ANY);
    viewArea_->AddPage(new wxPanel(viewArea_, wxID_ANY), wxString());  // on screen until a view is selected
    TreeView* tree = treePanel_->getTreeView();
    // select() itself moves the tree to the node of the new view. The quiet test stops that move
    // from coming back here as a second selection, and the closing_ test drops events sent while
    // the window is taken down.
    tree->Bind(wxEVT_TREE_SEL_CHANGED, [this, tree](wxTreeEvent& e) {
        if (!tree->isSelectingQuietly() && !closing_) onTreeSelection(tree->getUrlByNode(e.GetItem()));
    });
    // The item is selected first, so that the selection handler makes its view current;
    // onTreeMenu() takes the menu from the current view. A node without a URL gets no menu.
    tree->Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, [this, tree](wxTreeEvent& e) {
        tree->SelectItem(e.GetItem());
        const std::string url = tree->getUrlByNode(e.GetItem());
        if (!url.empty()) onTreeMenu(url, e.GetPoint());
    });
    treePanel_->getHistoryToolBar()->Bind(wxEVT_TOOL, [this](wxCommandEvent& e) {
        if (e.GetId() == ID_HISTORY_BACK) back();
        else if (e.GetId() == ID_HISTORY_FORWARD) forward();
    });

    // 6. The long-lived dialogs.
    busyDialog_ = new BusyDialog(this);

    // 7-10. Models and views, with a progress gauge that stays up while the
    // files are read (12-13).
    tables_ = database_.getTables();
    // The range is the sum of the steps below: per table 1 for the model and 4 for the view, then
    // 2 + 9 + 6 = 17 in readFiles(). With 10 tables it is 67: the gauge stands at 10 after the
    // models, 50 after the views and 67 at the end. A changed step needs the same change here.
    GaugeDialog gauge(this, format(_I("Loading %s..."), kAppName), 5 * static_cast<int>(tables_.size()) + 17,
                      kProgramVersion);
    gauge.Show();
    int progress = 0;
    buildModelsAndViews(panelViews, gauge, progress);

    // 11. Commands.
    bindCommands();
    // Bound after the views exist, because onClose() looks through them for open edits and
    // closeDown() takes them apart.
    Bind(wxEVT_CLOSE_WINDOW, &Frame::onClose, this);

    // 12. Accelerators, saved collections; 13. configuration.
    wxAcceleratorEntry keys[] = {
        {wxACCEL_CTRL, 'Q', ID_CLOSE},
        {wxACCEL_CTRL | wxACCEL_SHIFT, 'T', ID_TOGGLE_TREEVIEW},
        {wxACCEL_ALT, WXK_RIGHT, ID_HISTORY_FORWARD},
        {wxACCEL_ALT, WXK_LEFT, ID_HISTORY_BACK},
        {wxACCEL_NORMAL, WXK_F1, ID_HELP},
    };
    // An accelerator sends the same menu event as a menu entry, so these keys end in onMenu() and
    // need an entry in commands_ for their identifier.
    SetAcceleratorTable(wxAcceleratorTable(std::size(keys), keys));
    // The split comes before the files are read, because applyTreeVisibility() decides by
    // IsSplit(). A saved width then just moves the sash, and a saved hidden tree is unsplit again.
    splitter_->SplitVertically(treePanel_, viewArea_, treePaneWidth_);
    readFiles(gauge, progress);

    // 15. Size, layout and the start of the history.
    SetMinSize(wxSize(300, 300));
    Layout();
    // currentUrl_ names the view alone, without the collection and arguments that lastUrl_ may
    // carry. When the configuration selected nothing, the history starts with an empty string.
    history_.start(currentView_ ? currentUrl_ : std::string());
    updateHistoryTools();

    // 16. The tray icon instead of a task-bar button.
    try {
        // Just the exact text "True" switches this on; a missing setting or another spelling gives
        // false. If the read throws, the member keeps the value it had.
        minClose_ = getSetting("minclose").value_or("") == "True";
    } catch (const std::exception& e) {
        debug("The setting minclose could not be read:", e.what());
    }
    if (noTaskbar_)
        trayIcon_ = TrayIcon::create(*this, [this] { onWakeUp(); }, [this] {
            // Cleared before Close(), because onClose() would otherwise hide the window in the
            // tray again instead of ending the program.
            minClose_ = false;
            Close();
        });

    // 17. The cards that want to act once the program has opened.
    for (TableView* view : getTableViews()) {
        // Each card has its own try block, so a card that fails is logged and the next ones still
        // get their turn.
        FormView& card = view->getFormView();
        if (!card.offersAfterOpenApp()) continue;
        try {
            card.onAfterOpenApp();
        } catch (const std::exception& e) {
            debug(format("%s: the card's start could not run:", view->getModel().getTable().getName()), e.what());
        }
    }
}

Frame::~Frame() {
    // After closeDown() this is the second call, which is why the steps in releaseSignals() must
    // bear repeating. The tray icon has been reset by then too, hence the null test.
    releaseSignals();
    if (trayIcon_) trayIcon_->remove();
    // The views use the models: they go first.
    DestroyChildren();
    RelationField::setRecordChooser(std::move(previousChooser_));
}

// The poster is detached first, before the listeners that feed it are let go one by one. It is
// called from the failed constructor, closeDown() and the destructor; resetting an empty pointer
// does nothing.
void Frame::releaseSignals() {
    poster_->detach();
    wakeUpListener_.reset();
    releaseKickListener();
    updateListener_.reset();
}

// Separate from releaseSignals() because onKicked() ends this one subscription while the others go
// on.
void Frame::releaseKickListener() { kickListener_.reset(); }

// Two passes over the tables, so that all models exist before the first view is built. Panel views
// come last and can find both when they are made.
void Frame::buildModelsAndViews(pugi::xml_node panelViews, GaugeDialog& gauge, int& progress) {
    auto step = [&](int by, const std::string& message) { advanceGauge(gauge, progress, by, message); };

    for (persistence::Table* table : tables_) {
        gauge.setText("       " + format(_I("Loading model: %s..."), table->getName()));
        auto model = std::make_unique<model::Model>(*table);
        models_[table->getName()] = std::move(model);
        // Here the gauge moves after the model is made, while the text is set before it. The view
        // loop uses step(), which moves both before the work.
        progress += 1;
        gauge.setValue(progress);
    }

    for (persistence::Table* table : tables_) {
        const std::string name = table->getName();
        step(4, format(_I("Loading table: %s..."), name));
        auto* viewFrame = new ViewFrame(viewArea_, name, [this] { back(); });
        viewArea_->AddPage(viewFrame, toWx(name));
        // The raw pointers are not owned here: the view belongs to its frame and the frame to the
        // view area, as wxWidgets children. The maps below merely refer to them, so they must be
        // emptied when the pages are deleted.
        auto* view = new TableView(viewFrame, this, *models_[name]);
        viewFrame->setContent(view);
        const std::string url = tableViewUrl(name);
        // One view is entered under several keys: by URL for navigation, by table name for
        // getTableView(), and in order of creation, whose first entry writeConfiguration() uses
        // when nothing was selected.
        views_[url] = view;
        viewOrder_.push_back(url);
        tableViews_[name] = view;
        // The link back from model to view. closeDown() sets it to null once the views are gone,
        // since the models live longer.
        models_[name]->setView(view);
    }

    for (pugi::xml_node element : panelViews.children()) {
        // Comments and loose text between the elements are nodes as well and are passed over. An
        // element that lacks a required attribute stops the start with an error naming the file,
        // element and attribute.
        if (element.type() != pugi::node_element) continue;
        for (const char* required : {"name", "panelviewclass"})
            if (!element.attribute(required))
                throw DescriptionError(format(_I("%s, element %s: %s"), std::string("panelviews.xml"),
                                              std::string(element.name()),
                                              format(_I("the attribute %s is missing"), required)));
        const std::string name = element.attribute("name").value();
        const std::string className = element.attribute("panelviewclass").value();
        debug(format("Creating panelview: %s", name));
        auto* viewFrame = new ViewFrame(viewArea_, name, [this] { back(); });
        viewFrame->SetMinSize(wxSize(200, 200));
        viewArea_->AddPage(viewFrame, toWx(name));
        // The class name from the file picks the factory. release() gives up the smart pointer's
        // ownership, because the parent window deletes the view; keeping both would delete it
        // twice.
        PanelView* view = loadClass<PanelView>(className)(viewFrame, this, name).release();
        viewFrame->setContent(view);
        const std::string url = panelViewUrl(name);
        views_[url] = view;
        viewOrder_.push_back(url);
        panelViews_.push_back(view);
    }
}

// Collections are read before the configuration, because the saved URL may point to one of them.
// Neither file is needed for a start: a missing one is passed over, and an exception is logged
// after which the next step goes on.
void Frame::readFiles(GaugeDialog& gauge, int& progress) {
    auto step = [&](int by, const std::string& message) { advanceGauge(gauge, progress, by, message); };
    auto byName = [this](const std::string& name) { return getTableView(name); };
    step(2, _I("Loading collections..."));
    try {
        // Problems with single entries come back as a list and are logged one by one. What is put
        // in keptCollectionCards_ is handed to the document that writeCollections() saves, so it
        // must stay until closing.
        if (std::filesystem::exists(collectionPath()))
            for (const std::string& problem : readCollectionFile(collectionPath(), byName, keptCollectionCards_))
                debug(format("Reading %s:", collectionPath().string()), problem);
    } catch (const std::exception& e) {
        debug(format("Reading %s failed:", collectionPath().string()), e.what());
    }
    step(9, _I("Loading configuration..."));
    try {
        if (std::filesystem::exists(configurationPath())) {
            MainWindowState state = readConfigurationFile(configurationPath(), byName);
            // Both values are set before applyTreeVisibility(), which reads the two together.
            treePaneWidth_ = state.treePaneWidth;
            treeVisible_ = state.treeVisible;
            applyTreeVisibility();
            if (state.maximized) Maximize(true);
            if (state.url) select(*state.url);
        }
    } catch (const std::exception& e) {
        debug(format("Reading %s failed:", configurationPath().string()), e.what());
    }
    // The last 6 steps bring the gauge to the end of its range, also when one of the files was
    // missing or could not be read.
    step(6, "Loading configuration");
}

// ---- menus --------------------------------------------------------------------

wxMenuBar* Frame::createViewMenuBar(View* view) {
    // The cast gives null both for a panel view and for no view at all. The first function answers
    // whether an identifier has a handler, so commands_ must be filled before a bar is made.
    return createMenuBar({services_.menuCommands, dynamic_cast<TableView*>(view),
                          [this](int id) { return commands_.count(id) != 0; },
                          [this](const std::string& privilege) { return isAllowed(privilege); }});
}

// Fills the table from identifier to handler that onMenu() looks in, then builds the menu bars
// from it. The framework's own entries go in first, so that a clash with an entry from the
// services is noticed.
void Frame::bindCommands() {
    commands_[ID_CLOSE] = [this] { Close(); };
    commands_[ID_TOGGLE_TREEVIEW] = [this] { toggleTree(); };
    commands_[ID_HISTORY_BACK] = [this] { back(); };
    commands_[ID_HISTORY_FORWARD] = [this] { forward(); };
    commands_[ID_LANGUAGE_DUTCH] = [this] { chooseLanguage(ID_LANGUAGE_DUTCH); };
    commands_[ID_LANGUAGE_ENGLISH] = [this] { chooseLanguage(ID_LANGUAGE_ENGLISH); };
    commands_[ID_HELP] = [] { vexaHelp(); };
    commands_[ID_REMOTE_SUPPORT] = [this] { remoteSupport(); };
    commands_[ID_FEEDBACK] = [this] {
        OpmerkingDialog dialog(this, services_.userName, "");
        dialog.ShowModal();
    };
    commands_[ID_SEND_LOGFILES] = [this] { showSendLogDialog(this, services_.userName); };
    // The exports of the shown table view, only outside an edit state.
    commands_[ID_FILE_EXPORT] = [this] {
        // Casting a null pointer gives null, so the one test below covers no view as well as a
        // panel view.
        TableView* view = dynamic_cast<TableView*>(currentView_);
        if (!view || view->getCollection().getState().isEditState()) return;
        persistence::Table& table = view->getModel().getTable();
        showExportDialog(this, view->getCollection(), table.getName(), table.getDefaultExport());
    };
    commands_[ID_FILE_EXCELEXPORT] = [this] {
        TableView* view = dynamic_cast<TableView*>(currentView_);
        if (!view || view->getCollection().getState().isEditState()) return;
        persistence::Table& table = view->getModel().getTable();
        showExcelExportDialog(this, view->getCollection(), table.getName(), table.getDefaultExport(),
                              getSetting("sjabloonpath").value_or(""));
    };
    commands_[ID_FILE_IMPORT] = [this] { runImportWizard(*this); };
    commands_[ID_FILE_MERGE] = [this] { openMergeDialog(false); };
    commands_[ID_FILE_MAIL] = [this] { openMergeDialog(true); };
    commands_[ID_ABOUT] = [this] {
        wxAboutDialogInfo info;
        info.SetName(toWx(kAppName));
        info.SetVersion(toWx(kProgramVersion));
        info.SetDescription(toWx(_I("Relations, correspondence, projects and orders for small organisations.")));
        wxAboutBox(info, this);
    };
    for (int id : {ID_TREE_DELETE_SELECTION, ID_TREE_RENAME_SELECTION, ID_TREE_EDIT_COLLECTION, ID_TREE_NEW_COLLECTION})
        commands_[id] = [this, id] { onTreeCommand(id); };
    for (const MenuCommand& command : services_.menuCommands) {
        // A command without a function gets no entry here, so the menu builder is told that its
        // identifier has no handler.
        if (!command.run) continue;
        // This also catches an entry that takes one of the framework's identifiers: a service
        // command with a function and number 11801 clashes with ID_HELP. The exception ends the
        // construction of the window.
        if (commands_.count(command.id))
            throw std::logic_error(format("menu command %i is given twice (%s)", command.id, command.text));
        // A privilege given with the command goes before the framework's own for that identifier.
        // If both are empty, the command runs without a question.
        const std::string privilege = command.privilege.empty() ? frameworkPrivilege(command.id) : command.privilege;
        // The handler keeps copies, so it does not depend on the loop's variables. It asks for the
        // privilege at the moment of use, so the answer of that moment counts and not the one at
        // start-up.
        commands_[command.id] = [this, command, privilege] {
            if (!privilege.empty() && !isAllowed(privilege)) {
                errormessage(this, format(_I("You don't have enough rights to perform '%s'"), plainMenuText(command.text)),
                             _I("Action denied"));
                return;
            }
            command.run(*this);
        };
    }

    // The menu bars are made once the commands are known. Before the first
    // selection the main window shows a menu bar of its own.
    for (const auto& [url, view] : views_) view->getViewFrame().setMenuBar(createViewMenuBar(view));
    // Their record commands start as the shown collections allow them.
    for (TableView* view : getTableViews()) view->updateCommandStates();
    // Made without a view, for the time before the first selection. installMenuBar() deletes it
    // when a view's bar takes its place.
    ownMenuBar_ = createViewMenuBar();
    SetMenuBar(ownMenuBar_);
    Bind(wxEVT_MENU, &Frame::onMenu, this);
}

// The frame's table goes first, so an identifier found there does not reach the view. What neither
// handles is skipped for wxWidgets to deal with.
void Frame::onMenu(wxCommandEvent& event) {
    auto found = commands_.find(event.GetId());
    if (found != commands_.end()) {
        found->second();
        return;
    }
    // The view's own commands (its Edit menu, tools) belong to its window.
    if (currentView_ && currentView_->getViewFrame().ProcessWindowEventLocally(event)) return;
    event.Skip();
}

// Leaves the present bar alone when the view has none or its bar is already in place. The view
// frames keep their bars between showings; just the frame's own start-up bar is deleted, and its
// pointer cleared because updateHistoryTools() and closeDown() test it.
void Frame::installMenuBar(View* view) {
    wxMenuBar* bar = view ? view->getViewFrame().getMenuBar() : nullptr;
    if (!bar || GetMenuBar() == bar) return;
    wxMenuBar* before = GetMenuBar();
    SetMenuBar(bar);
    if (before == ownMenuBar_) {
        delete ownMenuBar_;
        ownMenuBar_ = nullptr;
    }
}

bool Frame::isAllowed(const std::string& privilege, const std::string& argument) const {
    // Without an isAllowed service there is no restriction and the answer is true. The menu
    // builder and the command handlers both ask here.
    return !services_.isAllowed || services_.isAllowed(privilege, argument);
}

std::map<std::string, std::string> Frame::getSettings() const {
    // A missing service gives an empty map, so callers need no test of their own. setSetting()
    // differs: there a missing service is a ValueError, because the value would be lost.
    return services_.getSettings ? services_.getSettings() : std::map<std::string, std::string>{};
}

std::map<std::string, std::string> Frame::getCompanyData() const {
    return services_.getCompanyData ? services_.getCompanyData() : std::map<std::string, std::string>{};
}

std::map<std::string, std::string> Frame::getFormattedCompanyData() const {
    return services_.getFormattedCompanyData ? services_.getFormattedCompanyData()
                                             : std::map<std::string, std::string>{};
}

void Frame::setSetting(const std::string& name, const std::string& value) {
    if (!services_.setSetting) throw ValueError(_I("Only existing settings can be set."));
    services_.setSetting(name, value);
}

std::optional<std::int64_t> Frame::getEmployeeId() const {
    return services_.employeeId ? services_.employeeId() : std::nullopt;
}

void Frame::openMergeDialog(bool email) {
    TableView* view = dynamic_cast<TableView*>(currentView_);
    if (!view || view->getCollection().getState().isEditState()) return;
    // Mail needs a table whose description has it enabled; for other tables the command does
    // nothing.
    if (email && !view->getDescription().emailEnabled) return;
    // The settings dialog keeps the values; the file is read where it has none.
    const std::map<std::string, std::string> settings = getSettings();
    // Presence in the map decides, not the content: a setting that is there but empty gives "" and
    // the file is not asked.
    auto setting = [&](const std::string& name) {
        auto found = settings.find(name);
        return found != settings.end() ? found->second : getSetting(name).value_or("");
    };
    persistence::Table& table = view->getModel().getTable();
    MergeSetup setup;
    setup.collection = &view->getCollection();
    setup.tableName = table.getName();
    setup.exportPaths = table.getDefaultExport();
    // Without company data the dialog still opens; the failure is logged and that part of the
    // setup stays empty.
    try {
        setup.companyData = getFormattedCompanyData();
    } catch (const std::exception& e) {
        debug("MERGE: the company data could not be read:", e.what());
    }
    if (!email) {
        setup.templateFolder = setting("sjabloonpath");
        showMergeDialog(this, std::move(setup));
        return;
    }
    setup.templateFolder = setting("emailsjabloonpath");
    setup.emailField = view->getDescription().emailField;
    std::map<std::string, std::string> mail;
    for (const char* name : {"smtp_server", "smtp_port", "smtp_security", "smtp_user", "smtp_password",
                             "smtp_sender_name", "smtp_sender_address"})
        mail[name] = setting(name);
    showMailDialog(this, std::move(setup), mail);
}

// ---- navigation ---------------------------------------------------------------

void Frame::select(const std::string& url, bool appendHistory) {
    // The URL being left is handed to the history before lastUrl_ is overwritten below. back() and
    // forward() pass false, because walking through the history must not add to it.
    if (appendHistory) {
        history_.enter(url, lastUrl_);
        updateHistoryTools();
    }
    lastUrl_ = url;
    // The first segment of the location picks the kind of view, and the arguments go to table
    // views alone. Another first segment shows nothing and gives no message.
    const SplitViewUrl split = splitViewUrl(url);
    const std::string kind = firstSegment(split.location);
    if (kind == "database") selectTableView(split.location, split.arguments);
    else if (kind == "panelviews") selectPanelView(split.location);
}

void Frame::selectTableView(const std::string& location, const std::string& arguments) {
    // A location may go on past the view's own URL, so its prefixes are tried until one is a known
    // view. The rest goes to that view, which picks the collection from it.
    for (const auto& [prefix, rest] : locationPrefixes(location)) {
        auto found = views_.find(prefix);
        if (found == views_.end()) continue;
        auto* view = dynamic_cast<TableView*>(found->second);
        // The current view is set before view->select() runs, so code called from there already
        // sees the new view as current.
        currentView_ = found->second;
        currentUrl_ = prefix;
        if (view) view->select(rest, arguments);
        activate(currentView_);
        // The node is built from the collection the view reports after selecting, so the tree
        // follows what is shown and not what was asked for.
        if (view) selectTreeNode(collectionUrl(view->getName(), view->getCollectionName()));
        return;
    }
    errormessage(format("!!! URL not found: %s", location), _I("Unexpected error"), this);
}

void Frame::selectPanelView(const std::string& location) {
    // Panel views have no parts of their own, so the whole location must match. When it is not
    // found, the current view stays as it was.
    auto found = views_.find(location);
    if (found == views_.end()) {
        errormessage(format("!!! URL not found: %s", location), _I("Unexpected error"), this);
        return;
    }
    currentView_ = found->second;
    currentUrl_ = location;
    activate(currentView_);
    selectTreeNode(location);
}

void Frame::activate(View* view) {
    ViewFrame& frame = view->getViewFrame();
    const int page = viewArea_->FindPage(&frame);
    // ChangeSelection() sends no page events, unlike SetSelection(). The menu bar is installed
    // after the page has changed.
    if (page != wxNOT_FOUND && viewArea_->GetSelection() != page) viewArea_->ChangeSelection(page);
    installMenuBar(view);
}

void Frame::selectTreeNode(const std::string& url) {
    TreeView* tree = getTreeView();
    tree->selectQuietly(tree->getNodeByUrl(url));
}

void Frame::onTreeSelection(const std::string& url) {
    if (!url.empty()) select(url);
}

void Frame::back() {
    // At the start of the history there is no URL and nothing happens. Otherwise the position has
    // already moved, so the tools are brought up to date before the view is selected.
    if (auto url = history_.back()) {
        updateHistoryTools();
        select(*url, false);
    }
}

void Frame::forward() {
    if (auto url = history_.forward()) {
        updateHistoryTools();
        select(*url, false);
    }
}

// Each view has its own menu bar, so all of them are set and not just the one on screen; a bar
// shown later is then right at once.
void Frame::updateHistoryTools() {
    treePanel_->setHistoryState(history_.canGoBack(), history_.canGoForward());
    std::vector<wxMenuBar*> bars;
    if (ownMenuBar_) bars.push_back(ownMenuBar_);
    for (const auto& [url, view] : views_)
        if (wxMenuBar* bar = view->getViewFrame().getMenuBar()) bars.push_back(bar);
    for (wxMenuBar* bar : bars) {
        bar->Enable(ID_HISTORY_BACK, history_.canGoBack());
        bar->Enable(ID_HISTORY_FORWARD, history_.canGoForward());
    }
}

View* Frame::getView(const std::string& url) const {
    auto found = views_.find(url);
    return found == views_.end() ? nullptr : found->second;
}

persistence::Table& Frame::getTableByName(const std::string& name) const { return database_.getTableByName(name); }

// Throws for an unknown table, where getTableView() and getView() give null. Callers of those two
// must test the result.
model::Model& Frame::getModelByName(const std::string& name) const {
    auto found = models_.find(name);
    if (found == models_.end()) throw ValueError(format("no model for table %s", name));
    return *found->second;
}

TableView* Frame::getTableView(const std::string& tableName) const {
    auto found = tableViews_.find(tableName);
    return found == tableViews_.end() ? nullptr : found->second;
}

// Follows the order of the database's tables and leaves out those without a view. After
// closeDown() has cleared the map the result is empty, so work on the views must come before that.
std::vector<TableView*> Frame::getTableViews() const {
    std::vector<TableView*> views;
    for (persistence::Table* table : tables_)
        if (TableView* view = getTableView(table->getName())) views.push_back(view);
    return views;
}

TreeView* Frame::getTreeView() const { return treePanel_->getTreeView(); }

void Frame::toggleTree() {
    treeVisible_ = !treeVisible_;
    applyTreeVisibility();
}

void Frame::applyTreeVisibility() {
    // The splitter's state is compared with the wish: shown but not split is split again at the
    // remembered width, hidden but split is unsplit, which hides the tree pane without destroying
    // it. Already shown, the sash just moves to treePaneWidth_.
    if (treeVisible_ && !splitter_->IsSplit()) {
        treePanel_->Show();
        splitter_->SplitVertically(treePanel_, viewArea_, treePaneWidth_);
    } else if (!treeVisible_ && splitter_->IsSplit()) {
        splitter_->Unsplit(treePanel_);
    } else if (treeVisible_) {
        splitter_->SetSashPosition(treePaneWidth_);
    }
    Layout();
}

// ---- services for the views ----------------------------------------------------

void Frame::startBusyWait(const std::string& message) {
    busyDialog_->setText(message);
    busyDialog_->Show();
    wxBeginBusyCursor();
    // Lets the dialog be painted before the caller starts its long work on this thread. The
    // argument true makes a call from within another Yield() do nothing instead of raising an
    // assertion.
    if (wxTheApp) wxTheApp->Yield(true);
}

void Frame::endBusyWait() {
    busyDialog_->Hide();
    // Busy cursors are counted, so a start needs its own end. The test lets an end without a start
    // pass.
    if (wxIsBusy()) wxEndBusyCursor();
}

void Frame::beginEdit(const std::string& url) {
    getTreeView()->setBold(url, true);
    getTreeView()->setBackgroundColor(url, wxColour(255, 255, 0));
}

void Frame::endEdit(const std::string& url) {
    getTreeView()->setBold(url, false);
    getTreeView()->setBackgroundColor(url, *wxWHITE);
}

void Frame::addCollection(const std::string& collectionName, const std::string& tableName, bool selectIt) {
    const std::string url = collectionUrl(tableName, collectionName);
    // A node that is already there is kept, so adding a collection twice gives one node. Selecting
    // comes last, because it looks for the node in the tree.
    if (!getTreeView()->nodeExistsWithUrl(url))
        getTreeView()->addCollectionNode(collectionName, url, tableViewUrl(tableName));
    if (selectIt) select(url);
}

// ---- the tree menu ---------------------------------------------------------------

void Frame::onTreeMenu(const std::string& /*url*/, const wxPoint& where) {
    if (!currentView_) return;
    // The view hands over a new menu, which is deleted when this function ends. PopupMenu()
    // returns after the menu has closed, so it lives long enough.
    std::unique_ptr<wxMenu> menu(currentView_->getTreeviewPopupMenu());
    if (!menu) return;
    TreeView* tree = getTreeView();
    tree->PopupMenu(menu.get(), where);
}

void Frame::onTreeCommand(int id) {
    auto* view = dynamic_cast<TableView*>(currentView_);
    if (!view) return;
    const std::string table = view->getName();
    // A copy, because the old name is still needed for the old node's URL after the view has
    // renamed or deleted the collection.
    const std::string name = view->getCollectionName();
    switch (id) {
        case ID_TREE_RENAME_SELECTION:
            // An empty result means no new name, and the tree is left alone. After a rename
            // lastUrl_ is changed too, so that the configuration and the next history entry do not
            // carry the old name.
            if (auto newName = view->renameCollection(name)) {
                const std::string newUrl = collectionUrl(table, *newName);
                getTreeView()->renameNode(collectionUrl(table, name), newUrl, *newName);
                lastUrl_ = newUrl;
            }
            break;
        case ID_TREE_DELETE_SELECTION:
            if (view->deleteCollection(name)) getTreeView()->removeNodeByUrl(collectionUrl(table, name));
            break;
        case ID_TREE_EDIT_COLLECTION: view->editCollection(); break;
        case ID_TREE_NEW_COLLECTION: view->newCollection(); break;
        default: break;
    }
}

// ---- Extra and Help ------------------------------------------------------------------

void Frame::chooseLanguage(int id) {
    const Language chosen = id == ID_LANGUAGE_DUTCH ? Language::Dutch : Language::English;
    if (!writeLanguageFile(chosen)) debug("The language file could not be written");
    const Language before = activeLanguage();
    // The new language is active just long enough to fetch the two texts, so the notice appears in
    // the chosen language. The former one is then put back for the windows already built.
    setActiveLanguage(chosen);
    const std::string notice = _I("Please restart for these changes to take effect");
    const std::string title = _I("You have chosen an other language");
    setActiveLanguage(before);
    infomessage(this, notice, title);
}

void Frame::remoteSupport() {
    for (const std::filesystem::path& candidate :
         {programDirectory() / ".." / "data" / "remotesupport" / "rsupport", std::filesystem::path("rsupport")}) {
        if (std::filesystem::exists(candidate)) {
            openWithDesktop(std::filesystem::absolute(candidate).string());
            return;
        }
    }
    errormessage(this, _I("The remote support program could not be found"), _I("File not found"));
}

// ---- signals of other threads --------------------------------------------------------

void Frame::postDatabaseChanged(const std::string& tableName) {
    poster_->post([this, tableName] { onDatabaseChanged(tableName); });
}
void Frame::postKick() {
    poster_->post([this] { onKicked(); });
}
void Frame::postWakeUp() {
    poster_->post([this] {
        debug("Woken by a second start");
        onWakeUp();
    });
}

void Frame::onDatabaseChanged(const std::string& tableName) {
    // A function posted before the shutdown may still run during it, when the views are being
    // taken down. An exception from the lookup or the table is logged, so it does not reach the
    // event loop.
    if (closing_) return;
    try {
        database_.getTableByName(tableName).onDBChanged();
    } catch (const std::exception& e) {
        debug(format("Taking in the changes of %s failed:", tableName), e.what());
    }
}

void Frame::onKicked() {
    if (closing_) return;
    // Ended before the message, because the message box runs its own event loop and a second kick
    // could otherwise open another one on top.
    releaseKickListener();
    exclamationmessage(this,
                       _I("You have been disconnected by an other user on this network. Your session of TVO will be "
                          "closed. All unsaved data will be lost."),
                       format(_I("%s is closing"), kAppName));
    // Called directly and not through Close(), so there is no question about open edits and the
    // window cannot end up in the tray.
    closeDown();
}

void Frame::onWakeUp() {
    // A window can be minimised or hidden in the tray by onClose(); both are undone before it is
    // raised.
    if (IsIconized()) Iconize(false);
    if (!IsShown()) Show();
    Raise();
}

// ---- closing -----------------------------------------------------------------------------

void Frame::onClose(wxCloseEvent& event) {
    if (closing_) {
        event.Skip();  // later requests during the shutdown pass
        return;
    }
    // Hiding needs a tray icon to come back from, and a request that may be refused. One that
    // cannot be vetoed goes on to the real shutdown.
    if (minClose_ && event.CanVeto() && trayIcon_) {
        Hide();
        event.Veto();
        return;
    }
    if (!canClose(event.CanVeto())) {
        event.Veto();
        return;
    }
    closeDown();
}

bool Frame::canClose(bool withQuestion) {
    if (!withQuestion) return true;
    try {
        // The first view in an edit state asks the question and its answer stands for the rest, so
        // the user sees one question at most. If the check itself throws, it is logged and closing
        // goes on.
        for (TableView* view : getTableViews()) {
            if (!view->getCollection().getState().isEditState()) continue;
            const Button answer = questionmessage(
                this, format(_I("You are editing %s. If you continue data may be lost. Do you want to close TVO?"),
                             view->getName()),
                _I("Warning"));
            return answer == Button::Yes;
        }
    } catch (const std::exception& e) {
        debug("Checking for open edits failed:", e.what());
    }
    return true;
}

// Runs once, guarded by closed_. The order matters: signals stop, locks are released and files
// written while the views exist, then the views go, and logging out comes after the work on the
// database.
void Frame::closeDown() {
    if (closed_) return;
    closing_ = closed_ = true;
    // Errors while closing are only logged: no exception dialog now.
    bindExceptionLogger();
    releaseSignals();

    for (TableView* view : getTableViews()) {
        try {
            model::Collection& collection = view->getCollection();
            // An edited record is still locked by this session, so the lock is given back here. A
            // failure is logged and the other views still get their turn.
            const auto edited = collection.getEditedId();
            if (!edited) continue;
            const bool released = view->getModel().getTable().releaseRecord(*edited);
            debug(format("Releasing the lock of %s %i: %s", view->getName(), *edited,
                         released ? "released" : "not released"));
        } catch (const std::exception& e) {
            debug(format("Releasing the lock of %s failed:", view->getName()), e.what());
        }
    }
    try {
        // Both files are made from getTableViews(), so they are written before the views are
        // cleared. They have separate try blocks, so failing at one does not lose the other.
        writeConfiguration();
    } catch (const std::exception& e) {
        debug(format("Writing %s failed:", configurationPath().string()), e.what());
    }
    try {
        writeCollections();
    } catch (const std::exception& e) {
        debug(format("Writing %s failed:", collectionPath().string()), e.what());
    }

    // The frame lets go of its bar before bars are deleted, otherwise it would hold a pointer to a
    // deleted one. The views' bars follow before their pages do.
    SetMenuBar(nullptr);
    delete ownMenuBar_;
    ownMenuBar_ = nullptr;
    for (const auto& [url, view] : views_) view->getViewFrame().setMenuBar(nullptr);
    viewArea_->DeleteAllPages();
    // The pages are gone, so these pointers would dangle; lookups after this find nothing.
    views_.clear();
    tableViews_.clear();
    panelViews_.clear();
    currentView_ = nullptr;
    for (auto& [name, model] : models_) model->setView(nullptr);

    if (services_.logout) {
        try {
            services_.logout();
        } catch (const std::exception& e) {
            debug("Logging out failed:", e.what());
        }
    }
    if (trayIcon_) {
        trayIcon_->remove();
        trayIcon_.reset();
    }
    busyDialog_->Destroy();
    // For a top-level window wxWidgets puts the deletion off until the event loop is idle, so the
    // close or kick handler that led here can still return through this object.
    Destroy();
}

std::filesystem::path Frame::configurationPath() const { return getXmlfilePath("configuration.xml"); }
std::filesystem::path Frame::collectionPath() const { return getXmlfilePath("collection.xml"); }

void Frame::writeConfiguration() const {
    MainWindowState state;
    state.maximized = IsMaximized();
    // The last selected URL, or else that of the first view made; with no views at all nothing is
    // written for it.
    state.url = lastUrl_ ? lastUrl_ : (viewOrder_.empty() ? std::nullopt : std::optional(viewOrder_.front()));
    state.user = services_.userName;
    state.treePaneWidth = treePaneWidth_;
    state.treeVisible = treeVisible_;
    std::vector<View*> panels(panelViews_.begin(), panelViews_.end());
    saveXmlFile(createConfigurationDocument(state, getTableViews(), panels), configurationPath(), "vexa",
                kConfigurationDoctype);
}

void Frame::writeCollections() const {
    saveXmlFile(createCollectionDocument(getTableViews(), keptCollectionCards_.child("cards")), collectionPath(),
                "collections", kCollectionDoctype);
}

}  // namespace vexa::gui
