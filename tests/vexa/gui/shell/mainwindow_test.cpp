// The main window: navigation and history, saved collections in the tree,
// the files written at close, and the signals of other threads.
#include "support/mainwindow_fixture.h"

#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include "vexa/core/classregistry.h"
#include "vexa/core/errors.h"
#include "vexa/core/exceptionlogger.h"
#include "vexa/gui/cards/formviewxml.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/gui/shell/commandids.h"
#include "vexa/gui/shell/panelview.h"
#include "vexa/gui/shell/treeview.h"
#include "vexa/gui/shell/viewframe.h"
#include "vexa/gui/tableview/viewdescription.h"
#include "vexa/model/inactivecollection.h"
#include "vexa/persistence/table.h"

namespace tessivo::test {
namespace {

using vexa::gui::Button;

// Two saved collections of one table that differ in sort direction and in a condition. The tests
// write this text before buildFrame(), because the window reads the file while it is being built.
const char* kKlanten = R"(<?xml version="1.0" ?>
<cards><card name="Persoon"><collections>
  <collection name="default"><sort columnname="achternaam" ascending="True"/><selection>[]</selection></collection>
  <collection name="Klanten"><sort columnname="achternaam" ascending="False"/><selection>[]</selection>
    <condition columnname="woonplaats" operator="equals" value="Arnhem"/></collection>
</collections></card></cards>)";

std::vector<std::string> list(std::initializer_list<const char*> urls) { return {urls.begin(), urls.end()}; }

TEST_F(MainWindowTest, WithoutConfigurationNothingIsSelectedAndHistoryIsOff) {
    vexa::gui::Frame& frame = buildFrame();
    EXPECT_EQ(frame.getCurrentView(), nullptr);
    EXPECT_TRUE(frame.getHistory().backList().empty());
    wxToolBar* tools = frame.getTreePanel()->getHistoryToolBar();
    EXPECT_FALSE(tools->GetToolEnabled(vexa::gui::ID_HISTORY_BACK));
    EXPECT_FALSE(tools->GetToolEnabled(vexa::gui::ID_HISTORY_FORWARD));
    ASSERT_NE(frame.GetMenuBar(), nullptr);  // the user can still leave by the menu

    // The first selection makes a single history entry. Going back needs a second entry, so the
    // tool stays off here and comes on after the selection of Instantie below.
    frame.select("database/Persoon");
    frame.back();  // one URL: nothing to go back to
    EXPECT_EQ(frame.getCurrentUrl(), "database/Persoon");
    EXPECT_FALSE(tools->GetToolEnabled(vexa::gui::ID_HISTORY_BACK));
    frame.select("database/Instantie");
    EXPECT_TRUE(tools->GetToolEnabled(vexa::gui::ID_HISTORY_BACK));
    // The window takes over the menu bar of the view it shows. The pointers are compared, so an
    // equal copy of the bar would not pass.
    EXPECT_EQ(frame.GetMenuBar(), frame.getView("database/Instantie")->getViewFrame().getMenuBar());
}

TEST_F(MainWindowTest, HistoryEntries) {
    writeFile(vexa::getXmlfilePath("collection.xml"), kKlanten);
    vexa::gui::Frame& frame = buildFrame();
    frame.select("database/Persoon");
    frame.select("database/Persoon");  // the same URL again: no entry
    EXPECT_EQ(frame.getHistory().backList(), list({"database/Persoon"}));
    frame.select("database/Persoon/Klanten");
    frame.select("database/Instantie");
    EXPECT_EQ(frame.getHistory().backList(),
              list({"database/Persoon", "database/Persoon/Klanten", "database/Instantie"}));

    // Two steps back go from Instantie over Klanten to Persoon. Each step adds the URL it leaves
    // to the end of the forward list, so the nearest way forward is the last element: Klanten,
    // which forward() then takes.
    frame.back();
    frame.back();
    EXPECT_EQ(frame.getCurrentUrl(), "database/Persoon");
    // The current URL names the view without the collection, and both entries of Persoon share
    // that view. Only the collection name tells them apart.
    EXPECT_EQ(tableView("Persoon").getCollectionName(), "default");
    EXPECT_EQ(frame.getHistory().forwardList(), list({"database/Instantie", "database/Persoon/Klanten"}));
    frame.forward();
    EXPECT_EQ(tableView("Persoon").getCollectionName(), "Klanten");

    frame.select("database/Functie");  // a new selection ends the way forward
    EXPECT_TRUE(frame.getHistory().forwardList().empty());
    EXPECT_FALSE(frame.getTreePanel()->getHistoryToolBar()->GetToolEnabled(vexa::gui::ID_HISTORY_FORWARD));
    // After forward() the back list ended with Klanten and Instantie was still ahead. The new
    // selection drops Instantie and adds Functie behind Klanten.
    EXPECT_EQ(frame.getHistory().backList(),
              list({"database/Persoon", "database/Persoon/Klanten", "database/Functie"}));
}

TEST_F(MainWindowTest, UrlWithArgumentsSelectsTheSavedCollection) {
    writeFile(vexa::getXmlfilePath("collection.xml"), kKlanten);
    vexa::gui::Frame& frame = buildFrame();
    vexa::gui::TreeView* tree = frame.getTreeView();
    ASSERT_TRUE(tree->nodeExistsWithUrl("database/Persoon/Klanten"));

    // The URL falls apart into the view (database/Persoon), the collection (Klanten) and the
    // arguments (x=1). The current URL keeps just the view, the last URL keeps the text as it was
    // given, and the tree selects the node without the arguments.
    frame.select("database/Persoon/Klanten?x=1");
    EXPECT_EQ(frame.getCurrentUrl(), "database/Persoon");
    EXPECT_EQ(frame.getLastUrl(), "database/Persoon/Klanten?x=1");
    EXPECT_EQ(tableView("Persoon").getCollectionName(), "Klanten");
    EXPECT_EQ(tree->getUrlByNode(tree->GetSelection()), "database/Persoon/Klanten");
    // The addresses are compared: the view shows the very collection object that the model holds
    // under this name, so a change made through one is seen through the other.
    EXPECT_EQ(frame.getModelByName("Persoon").getCollectionByName("Klanten").get(), &shown("Persoon"));

    // A collection that no longer exists shows the default collection.
    frame.select("database/Persoon/Weg");
    EXPECT_EQ(tableView("Persoon").getCollectionName(), "default");
    EXPECT_EQ(tree->getUrlByNode(tree->GetSelection()), "database/Persoon");
}

TEST_F(MainWindowTest, ConfigurationSelectsTheStoredUrlAndStartsTheHistoryThere) {
    writeFile(vexa::getXmlfilePath("collection.xml"), kKlanten);
    // The stored URL includes a collection, and the tree is hidden with a width of its own. The
    // card Verdwenen has no counterpart among the tables used here and must not stop the building.
    writeFile(vexa::getXmlfilePath("configuration.xml"), R"(<?xml version="1.0" ?>
<vexa maximized="False" url="database/Persoon/Klanten" user="" treeviewsashposition="260" treeviewvisible="False">
  <cards><card name="Persoon"/><card name="Verdwenen"/></cards><panelviews/></vexa>)");
    vexa::gui::Frame& frame = buildFrame();
    EXPECT_EQ(frame.getCurrentUrl(), "database/Persoon");
    EXPECT_EQ(tableView("Persoon").getCollectionName(), "Klanten");
    // The history starts with the URL of the view, without the collection, although the stored URL
    // named Klanten.
    EXPECT_EQ(frame.getHistory().backList(), list({"database/Persoon"}));
    EXPECT_FALSE(frame.isTreeVisible());
    // The stored width is remembered while the tree is hidden, so that it is known when
    // toggleTree() shows the tree again.
    EXPECT_EQ(frame.getTreePaneWidth(), 260);
    frame.toggleTree();
    EXPECT_TRUE(frame.isTreeVisible());
}

TEST_F(MainWindowTest, UnreadableFilesAreSkipped) {
    // One file breaks off inside a tag and the other has no markup at all. Neither may keep the
    // window from opening, with nothing selected and no saved collections.
    writeFile(vexa::getXmlfilePath("collection.xml"), "<cards><card name=");
    writeFile(vexa::getXmlfilePath("configuration.xml"), "not xml at all");
    vexa::gui::Frame& frame = buildFrame();
    EXPECT_EQ(frame.getCurrentView(), nullptr);
    EXPECT_TRUE(frame.getModelByName("Persoon").getInactiveCollectionNames().empty());
    // Closing writes the file anew; what could not be read is kept aside.
    closeFrame();
    // The += of a path adds to the file name without a separator, which gives
    // collection.xml.unreadable in the same directory; a / would have named a file in a
    // subdirectory.
    std::filesystem::path kept = vexa::getXmlfilePath("collection.xml");
    kept += ".unreadable";
    ASSERT_TRUE(std::filesystem::exists(kept));
    EXPECT_EQ(readFile(kept), "<cards><card name=");
    std::filesystem::remove(kept);
}

namespace {

// The registry creates the card from its class name, so the test has no object to question and
// counts in a global. It must be set to zero before each building that is to be counted.
int g_cardsStarted = 0;

// A card that counts its start.
class StartCountingCard : public vexa::gui::FormViewXml {
public:
    using FormViewXml::FormViewXml;
    bool offersAfterOpenApp() const override { return true; }
    void onAfterOpenApp() override { ++g_cardsStarted; }
};
// The name registered here must be the same text that the test below writes into the formviewclass
// attribute, since that attribute is how the card's class is found.
VEXA_REGISTER_CLASS(vexa::gui::FormView, "tests.StartCountingCard", StartCountingCard);

}  // namespace

TEST_F(MainWindowTest, EveryCardStartsOnceAfterTheWindowIsBuilt) {
    // An installed tree whose country card is of a class that counts its
    // start; every other description as shipped.
    TempDir tree;
    // The shipped directory is looked up while the program directory still has its original value.
    // After the switch below the same call would be answered for the temporary tree.
    const std::filesystem::path shipped = vexa::getXmlfilePath("database.xml").parent_path();
    std::filesystem::create_directories(tree / "bin" / "xml");
    // Everything but the country description is linked. That one must be a real file: writing
    // through a link would change the shipped description itself.
    for (const auto& entry : std::filesystem::directory_iterator(shipped))
        if (entry.path().filename() != "table-land.xml")
            std::filesystem::create_symlink(entry.path(), tree / "bin" / "xml" / entry.path().filename());
    std::string land = readFile(shipped / "table-land.xml");
    // The value starts 15 characters after the match, the length of formviewclass=" with its
    // quote. The search for the closing quote starts there, and end - at + 1 covers the attribute
    // including that quote.
    const std::size_t at = land.find("formviewclass=\"");
    ASSERT_NE(at, std::string::npos);
    const std::size_t end = land.find('"', at + 15);
    land.replace(at, end - at + 1, "formviewclass=\"tests.StartCountingCard\"");
    writeFile(tree / "bin" / "xml" / "table-land.xml", land);
    std::filesystem::create_directory_symlink(vexa::baseDirectory() / "data", tree / "data");
    const std::filesystem::path previous = vexa::programDirectory();
    // The program directory is a setting of the whole process. The assertion above can leave the
    // test early, but it does so before the switch, so it never leaves the directory changed for
    // later tests.
    vexa::setProgramDirectory(tree / "bin");
    g_cardsStarted = 0;
    buildFrame();
    EXPECT_EQ(g_cardsStarted, 1);
    // The window is closed while the temporary tree is still in place; the old directory comes
    // back only when no window built from that tree is left.
    closeFrame();
    vexa::setProgramDirectory(previous);
}

TEST_F(MainWindowTest, EveryTableAnswersTheExportsOfItsViewDescription) {
    vexa::gui::Frame& frame = buildFrame();
    // The description is read from its file once more, apart from the window. The assertions on it
    // keep the comparison below from passing with two empty column lists.
    const vexa::gui::ViewDescription persons = vexa::gui::readViewDescriptionFile("Persoon");
    ASSERT_NE(persons.defaultExport(), nullptr);
    ASSERT_FALSE(persons.defaultExport()->columns.empty());
    const vexa::persistence::Table& table = frame.getModelByName("Persoon").getTable();
    EXPECT_EQ(table.getDefaultExport(), persons.defaultExport()->columns);
    EXPECT_EQ(table.getExports().size(), persons.exports.size());
}

// The record commands of every view's menu bar and tools, before anything
// else happened in it: a view of records, a view of none, and the first
// view in an edit.
TEST_F(MainWindowTest, RecordCommandsFollowTheCollectionFromTheFirstShow) {
    // The record is added before the window is built, because the test is about the state at the
    // first show. Land then has one record, and Kenmerk is left with none.
    add(database_->getTableByName("Land"), {{"landnaam", std::string("Nederland")}});
    vexa::gui::Frame& frame = buildFrame();
    using namespace vexa::gui;
    struct Case {
        const char* table;
        bool editing;
        int id;
        bool enabled;
    };
    // The order of the rows matters. The edit is started at the first editing row and stays open
    // to the end, so the rows of Land without an edit must come before it. Without records only
    // the command for a new one is enabled; during an edit only storing and aborting are, of the
    // commands listed.
    const Case cases[] = {
        {"Land", false, ID_NEWRECORD, true},       {"Land", false, ID_EDITRECORD, true},
        {"Land", false, ID_STORERECORD, false},    {"Land", false, ID_ABORTRECORD, false},
        {"Land", false, ID_DELETERECORD, true},    {"Land", false, ID_FINDRECORD, true},
        {"Kenmerk", false, ID_NEWRECORD, true},    {"Kenmerk", false, ID_EDITRECORD, false},
        {"Kenmerk", false, ID_STORERECORD, false}, {"Kenmerk", false, ID_DELETERECORD, false},
        {"Kenmerk", false, ID_FINDRECORD, false},  {"Land", true, ID_NEWRECORD, false},
        {"Land", true, ID_EDITRECORD, false},      {"Land", true, ID_STORERECORD, true},
        {"Land", true, ID_ABORTRECORD, true},      {"Land", true, ID_DELETERECORD, false},
    };
    bool editing = false;
    for (const Case& c : cases) {
        // The edit is started once, at the first row that needs it. The later editing rows look at
        // the same edit.
        if (c.editing && !editing) {
            frame.select("database/Land");
            ASSERT_TRUE(tableView("Land").edit());
            editing = true;
        }
        ViewFrame& view = tableView(c.table).getViewFrame();
        // Names the row in every message, since a failure inside the loop would otherwise show the
        // same source line for all cases.
        const std::string where = std::string(c.table) + (c.editing ? " editing" : "") + ", command " +
                                  std::to_string(c.id);
        wxMenuBar* bar = view.getMenuBar();
        ASSERT_NE(bar, nullptr) << where;
        ASSERT_NE(bar->FindItem(c.id), nullptr) << where;
        EXPECT_EQ(bar->IsEnabled(c.id), c.enabled) << where;
        // A command need not have a tool, so the tool is compared only where the toolbar has one.
        // The menu entry is required for each row.
        if (view.getToolBar()->FindById(c.id)) EXPECT_EQ(view.getToolBar()->GetToolEnabled(c.id), c.enabled) << where;
    }
    // An edit left open would make the closing of the window ask a question, for which this test
    // has no answer ready.
    tableView("Land").abort();
}

TEST_F(MainWindowTest, OpeningTheConnectedCardOfARefereeListShowsItsTableView) {
    vexa::persistence::Table& counters = database_->getTableByName("Volgnummer");
    vexa::persistence::Table& templates = database_->getTableByName("Sjabloon");
    const std::int64_t counter = add(counters, {{"naam", std::string("Brieven")}});
    // Two templates refer to the same counter and the second one is opened. With just one, a card
    // that showed the first record whatever was chosen would pass too.
    add(templates, {{"naam", std::string("Offerte")}, {"id_volgnummer", counter}});
    const std::int64_t chosen = add(templates, {{"naam", std::string("Factuur")}, {"id_volgnummer", counter}});
    vexa::gui::Frame& frame = buildFrame();
    frame.select("database/Volgnummer");
    shown("Volgnummer").setCurrentNumberById(counter);
    // Handles the waiting events, so that the card has followed the new current record before its
    // list is looked at.
    wxTheApp->Yield(true);

    vexa::gui::RefereeListView* list = nullptr;
    // A std::function, because the lambda has to call itself for the children. The list lies at an
    // unknown depth in the form, and the walk keeps the last one it meets.
    std::function<void(wxWindow*)> find = [&](wxWindow* w) {
        if (auto* l = dynamic_cast<vexa::gui::RefereeListView*>(w)) list = l;
        for (wxWindow* child : w->GetChildren()) find(child);
    };
    find(&tableView("Volgnummer").getFormView());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getCollection().getSize(), 2);
    const auto& ids = list->getCollection().getIdList();
    // The row is looked up from the identifier, so the test does not depend on the order in which
    // the list sorts its records.
    const long row = static_cast<long>(std::find(ids.begin(), ids.end(), chosen) - ids.begin());
    list->setSelected(row);
    // Stands for the user's double click or Enter on the row. ProcessWindowEvent() runs the
    // handlers before it returns, so the results can be checked directly afterwards.
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
    activated.SetEventObject(list);
    activated.m_itemIndex = row;
    list->ProcessWindowEvent(activated);

    EXPECT_EQ(frame.getCurrentUrl(), "database/Sjabloon");
    EXPECT_EQ(shown("Sjabloon").getCurrentId(), chosen);
}

TEST_F(MainWindowTest, ClosingWithTwoEditsAsksOnceReleasesBothLocksAndWritesBothFiles) {
    vexa::persistence::Table& persons = database_->getTableByName("Persoon");
    vexa::persistence::Table& firms = database_->getTableByName("Instantie");
    add(persons, {{"achternaam", std::string("Jansen")}, {"woonplaats", std::string("Ede")}});
    add(firms, {{"naam", std::string("Bakkerij")}});
    vexa::gui::Frame& frame = buildFrame();
    // Table and identifier of each edit are kept apart from the window's collections, which are
    // gone by the time the locks are checked.
    std::vector<std::pair<vexa::persistence::Table*, std::int64_t>> locked;
    for (const char* table : {"Persoon", "Instantie"}) {
        vexa::model::Collection& c = shown(table);
        ASSERT_TRUE(c.getCurrentId());
        auto& t = database_->getTableByName(table);
        // The lock is taken on the table and the edit is started on the collection, for both
        // tables. Closing has to undo both locks, also that of the view that is not on show.
        ASSERT_TRUE(t.lockRecord(*c.getCurrentId()).acquired);
        c.edit();
        locked.emplace_back(&t, *c.getCurrentId());
    }

    // Answers are queued before the call that asks, because the question is put and answered
    // inside Close(). After No the window stays, and frame_ still points to it.
    answers_.answerNext(Button::No);  // keep it open
    frame.Close();
    EXPECT_EQ(answers_.asked().size(), 1u);
    EXPECT_NE(answers_.asked()[0].message.find("Persoon"), std::string::npos);
    ASSERT_EQ(frame_, &frame);

    answers_.answerNext(Button::Yes);
    closeFrame();
    EXPECT_EQ(answers_.asked().size(), 2u);  // one question per close, however many edits
    EXPECT_TRUE(std::filesystem::exists(vexa::getXmlfilePath("configuration.xml")));
    EXPECT_TRUE(std::filesystem::exists(vexa::getXmlfilePath("collection.xml")));

    // Both records are free for another workstation.
    other_ = openWorkstation();
    // A lock can be had from the second workstation only if the first one has given it up. Each is
    // released again at once, so this check leaves no record locked.
    for (auto& [table, id] : locked) {
        vexa::persistence::LockAnswer answer = other_->getTableByName(table->getName()).lockRecord(id);
        EXPECT_TRUE(answer.acquired) << table->getName() << " still held by " << answer.holder;
        other_->getTableByName(table->getName()).releaseRecord(id);
    }
}

// A panel view of the tests, registered under a dotted name like the
// application's.
class NotesPanel : public vexa::gui::PanelView {
public:
    using PanelView::PanelView;
};
// The description in the next test asks for the panel by this name in its panelviewclass
// attribute.
VEXA_REGISTER_CLASS(vexa::gui::PanelView, "tests.shell.NotesPanel", NotesPanel);

TEST_F(MainWindowTest, PanelViewWritesOnlyItsPanelviewElement) {
    vexa::gui::Frame& frame =
        buildFrame(R"(<panelviews><view name="Prikbord" panelviewclass="tests.shell.NotesPanel"/></panelviews>)");
    ASSERT_NE(frame.getView("panelviews/Prikbord"), nullptr);
    frame.select("panelviews/Prikbord");
    EXPECT_EQ(frame.getCurrentUrl(), "panelviews/Prikbord");
    closeFrame();

    pugi::xml_document configuration, collections;
    ASSERT_TRUE(configuration.load_file(vexa::getXmlfilePath("configuration.xml").c_str()));
    ASSERT_TRUE(collections.load_file(vexa::getXmlfilePath("collection.xml").c_str()));
    pugi::xml_node root = configuration.child("vexa");
    EXPECT_STREQ(root.attribute("url").value(), "panelviews/Prikbord");
    pugi::xml_node panels = root.child("panelviews");
    // The description calls the element view, the configuration file calls it panelview. The count
    // below makes sure that the panel is written once and nothing stands beside it.
    EXPECT_STREQ(panels.child("panelview").attribute("name").value(), "Prikbord");
    EXPECT_EQ(std::distance(panels.children().begin(), panels.children().end()), 1);
    EXPECT_FALSE(root.child("cards").find_child_by_attribute("card", "name", "Prikbord"));
    EXPECT_FALSE(collections.child("cards").find_child_by_attribute("card", "name", "Prikbord"));
    // Shows that the collections file has been filled, so that the missing Prikbord above is not
    // merely the result of an empty file.
    EXPECT_TRUE(collections.child("cards").find_child_by_attribute("card", "name", "Persoon"));
}

TEST_F(MainWindowTest, APanelViewWithoutItsClassStopsTheBuildingWithItsFile) {
    panelViews_.load_string(R"(<panelviews><view name="Prikbord"/></panelviews>)");
    try {
        // The constructor is called directly because it has to throw: there is no window to keep
        // in frame_, and the language frees the memory of an object whose constructor fails.
        new vexa::gui::Frame(*database_, panelViews_.document_element(), false);
        ADD_FAILURE() << "built";
    } catch (const vexa::DescriptionError& e) {
        // The message has to name both the file and the missing attribute, so that whoever
        // maintains the description can find the place.
        EXPECT_NE(std::string(e.what()).find("panelviews.xml"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("panelviewclass"), std::string::npos) << e.what();
    }
    // Nothing listens any more: a change of another workstation reaches no window.
    other_ = openWorkstation();
    add(other_->getTableByName("Land"), {{"landnaam", std::string("Nergensland")}});
    // Gives a listener left behind by the half-built window its chance to run. There is no value
    // to check; the test passes if nothing touches the destroyed object.
    wxTheApp->Yield(true);
}

TEST_F(MainWindowTest, FilesFollowTheWritingConventions) {
    vexa::gui::Frame& frame = buildFrame();
    frame.select("database/Instantie");
    closeFrame();
    const std::string configuration = readFile(vexa::getXmlfilePath("configuration.xml"));
    // rfind() with position 0 can match only at the very start, so this compares the beginning of
    // the file and leaves the rest open. Tabs, line ends and the order of the attributes are all
    // part of the comparison.
    EXPECT_EQ(configuration.rfind("<?xml version=\"1.0\" ?>\n<!DOCTYPE vexa SYSTEM \"../../data/dtd/configuration.dtd\">\n"
                                  "<vexa maximized=\"False\" url=\"database/Instantie\" user=\"\" "
                                  "treeviewsashposition=\"200\" treeviewvisible=\"True\">\n\t<cards>\n",
                                  0),
              0u)
        << configuration;
    const std::string collections = readFile(vexa::getXmlfilePath("collection.xml"));
    EXPECT_EQ(collections.rfind("<?xml version=\"1.0\" ?>\n<!DOCTYPE collections SYSTEM "
                                "\"../../data/dtd/collection.dtd\">\n<cards>\n\t<card name=\"Persoon\">\n",
                                0),
              0u)
        << collections;
}

TEST_F(MainWindowTest, SendLogfilesOfTheHelpMenuOpensItsDialogAndClosingSwitchesToTheExceptionLog) {
    // Unbound first, so that a logger bound later can only be the work of closing the window.
    vexa::unbindExceptionLogger();
    vexa::gui::Frame& frame = buildFrame();
    ASSERT_NE(frame.GetMenuBar()->FindItem(vexa::gui::ID_SEND_LOGFILES), nullptr);
    EXPECT_EQ(frame.GetMenuBar()->FindItem(vexa::gui::ID_SEND_LOGFILES)->GetItemLabelText(), "Send Logfiles");
    std::string title;
    // The step runs while the dialog is open, because the menu command returns only after the
    // dialog has closed. The title is copied inside it, since the dialog need not exist
    // afterwards.
    ModalDriver driver({[&](wxDialog* d) {
        title = vexa::gui::fromWx(d->GetTitle());
        press(d, wxID_CANCEL);
    }});
    wxCommandEvent send(wxEVT_MENU, vexa::gui::ID_SEND_LOGFILES);
    frame.ProcessWindowEvent(send);
    EXPECT_EQ(title, "Send logfiles");

    EXPECT_FALSE(vexa::exceptionLoggerBound());
    frame.Close();
    EXPECT_TRUE(vexa::exceptionLoggerBound());
    // The binding belongs to the process, so it is undone for the tests that follow.
    vexa::unbindExceptionLogger();
}

TEST_F(MainWindowTest, RenamingASavedCollectionRenamesItsNodeAndTheLastUrl) {
    writeFile(vexa::getXmlfilePath("collection.xml"), kKlanten);
    vexa::gui::Frame& frame = buildFrame();
    frame.select("database/Persoon/Klanten");
    // The new name is queued before the command, which asks for it while it runs. The name has a
    // space, and the URLs below carry it unchanged.
    answers_.answerText({Button::Ok, std::string("Vaste klanten")});
    wxCommandEvent rename(wxEVT_MENU, vexa::gui::ID_TREE_RENAME_SELECTION);
    frame.ProcessWindowEvent(rename);
    vexa::gui::TreeView* tree = frame.getTreeView();
    EXPECT_FALSE(tree->nodeExistsWithUrl("database/Persoon/Klanten"));
    EXPECT_TRUE(tree->nodeExistsWithUrl("database/Persoon/Vaste klanten"));
    EXPECT_EQ(frame.getLastUrl(), "database/Persoon/Vaste klanten");
    EXPECT_EQ(tableView("Persoon").getCollectionName(), "Vaste klanten");

    answers_.answerNext(Button::Yes);
    wxCommandEvent remove(wxEVT_MENU, vexa::gui::ID_TREE_DELETE_SELECTION);
    frame.ProcessWindowEvent(remove);
    EXPECT_FALSE(tree->nodeExistsWithUrl("database/Persoon/Vaste klanten"));
    EXPECT_TRUE(frame.getModelByName("Persoon").getInactiveCollectionNames().empty());
    // With the shown collection deleted, the view cannot keep its name and falls back on the
    // default collection.
    EXPECT_EQ(tableView("Persoon").getCollectionName(), "default");
}

TEST_F(MainWindowTest, ChangesOfAnotherWorkstationReachTheShownCollection) {
    vexa::gui::Frame& frame = buildFrame();
    frame.select("database/Persoon");
    // The size is taken before the other workstation adds its record, so that the check at the end
    // finds a record that was taken in twice.
    const std::int64_t before = shown("Persoon").getSize();
    other_ = openWorkstation();
    const std::int64_t id = add(other_->getTableByName("Persoon"),
                                {{"achternaam", std::string("Visser")}, {"woonplaats", std::string("Zeist")}});
    // The change arrives on its own time, so events are handled until the record appears or the
    // limit is reached; a single Yield could come too early.
    EXPECT_TRUE(pumpUntil([&] { return shown("Persoon").contains(id); }, 10000));
    EXPECT_EQ(shown("Persoon").getSize(), before + 1);
}

TEST_F(MainWindowTest, KickedSessionWarnsAndClosesWithoutAsking) {
    vexa::gui::Frame& frame = buildFrame();
    frame.select("database/Persoon");
    // The watcher is set up before the kick, so that the destruction of the window cannot be
    // missed.
    wxWindowDestroyer gone(&frame);
    frame.postKick();  // as the kick listener does from its thread
    gone.wait();
    ASSERT_TRUE(gone.gone());
    // The window has destroyed itself. Without this the fixture would be left with a pointer to a
    // window that no longer exists.
    frame_ = nullptr;
    // Exactly one message, the warning. The size is asserted first because the next lines read
    // element 0.
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].kind, "exclamationmessage");
    EXPECT_EQ(answers_.asked()[0].title, "Tessivo is closing");
    EXPECT_TRUE(std::filesystem::exists(vexa::getXmlfilePath("configuration.xml")));
}

}  // namespace
}  // namespace tessivo::test
