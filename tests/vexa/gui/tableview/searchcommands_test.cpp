// The table view's search commands: find, new and edited saved collections,
// the selection dialog, and their menus. The dialogs answer through the
// non-interactive mode; names and questions through the dialog seam.
#include "support/mainwindow_fixture.h"

#include <wx/menu.h>

#include "vexa/gui/shell/commandids.h"
#include "vexa/gui/fields/relationfield.h"
#include "vexa/gui/search/finddialog.h"
#include "vexa/gui/cards/formview.h"
#include "vexa/gui/dialogs/interactive.h"
#include "vexa/gui/search/selectiondialog.h"
#include "vexa/gui/shell/treeview.h"
#include "vexa/gui/shell/viewframe.h"
#include "vexa/model/inactivecollection.h"

namespace tessivo::test {
namespace {

using vexa::gui::Button;
using vexa::persistence::Condition;

// Runs the commands on a real main window over three known persons. A test usually sets what the
// dialogs are to return in interactiveMode(), queues names and button answers in answers_, calls a
// command on view_ and then looks at the collection, the model or the tree.
class SearchCommands : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure()) return;
        vexa::persistence::Table& persons = database_->getTableByName("Persoon");
        // Clears the table first, because the tests compare whole lists of ids and any other
        // person would turn up in them.
        for (std::int64_t id : persons.getIdList()) persons.removeObjectById(id);
        jansen_ = add(persons, {{"achternaam", std::string("Jansen")}});
        janssen_ = add(persons, {{"achternaam", std::string("Janssen")}});
        bakker_ = add(persons, {{"achternaam", std::string("Bakker")}});
        // The window is built after the records are added, and the view is looked up after its
        // node in the tree is selected.
        buildFrame();
        frame_->select("database/Persoon");
        view_ = &tableView("Persoon");
    }
    vexa::model::Model& model() { return view_->getModel(); }
    // Registers the collection with the model first and then lets the view update, after which it
    // can be selected as database/Persoon/ followed by its name.
    void addSaved(const std::string& name, vexa::persistence::ConditionList conditions) {
        model().addInactiveCollection(name, std::make_shared<vexa::model::InactiveCollection>(model(), conditions));
        view_->updateCollections();
    }
    // Matches Jansen and Janssen but not Bakker, so a result shows at once whether the conditions
    // were applied.
    static vexa::persistence::ConditionList jan() { return {Condition::like("Persoon", "achternaam", "jan")}; }

    std::int64_t jansen_ = 0, janssen_ = 0, bakker_ = 0;
    // Borrowed from the window and set anew in every SetUp; the fixture does not delete it.
    vexa::gui::TableView* view_ = nullptr;
};

TEST_F(SearchCommands, TheFindDialogOfASavedCollectionSearchesOnlyItsRecords) {
    addSaved("Klanten", jan());
    frame_->select("database/Persoon/Klanten");
    ASSERT_EQ(view_->getCollectionName(), "Klanten");
    vexa::gui::ScopedNonInteractive batch;
    auto& mode = vexa::gui::interactiveMode();
    // Asks for a record that the saved collection does not hold. The choice cannot be followed,
    // and the current record is Jansen, the first of the two results.
    mode.defaultObjectId = bakker_;
    view_->find();
    ASSERT_NE(view_->getFindDialog(), nullptr);
    EXPECT_EQ(view_->getFindDialog()->getCollection().getIdList(), (std::vector<std::int64_t>{jansen_, janssen_}));
    EXPECT_EQ(view_->getCollection().getCurrentId(), jansen_) << "Bakker is not among the results";

    // The same request with an id that is among the results does move the current record.
    mode.defaultObjectId = janssen_;
    view_->find();
    EXPECT_EQ(view_->getCollection().getCurrentId(), janssen_);
}

TEST_F(SearchCommands, ANameWithAQuestionMarkIsAskedAgainAndAProposedNameIsNotKept) {
    vexa::gui::ScopedNonInteractive batch;
    vexa::gui::interactiveMode().defaultConditions = jan();
    // The first name is refused for its question mark, with one message, and the prompt comes
    // back. The second answer is the name that the prompt itself proposes.
    answers_.answerText({Button::Ok, "Wie?"});
    answers_.answerText({Button::Ok, "Collection #0"});
    view_->newCollection();
    ASSERT_EQ(answers_.textPrompts().size(), 2u);
    EXPECT_EQ(answers_.textPrompts()[1].defaultValue, "Collection #0");
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].message, "Invalid collection name, the name may not be empty nor contain a '?'");
    // A proposed name is good enough for this session: the collection exists in the model and in
    // the tree until the window closes.
    const auto saved = model().getInactiveCollectionByName("Collection #0");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->getConditions().size(), 1u);
    EXPECT_TRUE(frame_->getTreeView()->nodeExistsWithUrl("database/Persoon/Collection #0"));

    // A name of its own is kept; a taken one is asked again.
    answers_.answerText({Button::Ok, "Collection #0"});
    answers_.answerText({Button::Ok, "Klanten"});
    view_->newCollection();
    EXPECT_EQ(answers_.asked().back().message, "Collection name already exists");
    EXPECT_TRUE(model().getInactiveCollectionByName("Klanten"));

    // The window has to close before the file is read. Klanten, a name typed by the user, is in
    // it; Collection #0 existed in the same session but is left out.
    closeFrame();
    const std::string written = readFile(vexa::getXmlfilePath("collection.xml"));
    EXPECT_NE(written.find("Klanten"), std::string::npos);
    EXPECT_EQ(written.find("Collection #0"), std::string::npos);
}

TEST_F(SearchCommands, ACollectionWithoutConditionsNeedsAYes) {
    vexa::gui::ScopedNonInteractive batch;
    // No conditions are set for the dialog, so the result is empty and a warning asks whether to
    // go on. After No there is no prompt for a name and nothing is saved.
    answers_.answerNext(Button::No);
    view_->newCollection();
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].title, "Warning");
    EXPECT_TRUE(answers_.textPrompts().empty());
    EXPECT_TRUE(model().getInactiveCollectionNames().empty());
}

TEST_F(SearchCommands, EditingASavedCollectionGivesBothItsFormsTheNewConditions) {
    addSaved("Klanten", jan());
    frame_->select("database/Persoon/Klanten");
    vexa::gui::ScopedNonInteractive batch;
    // The saved collection moves from jan to bak, so its records change from Jansen and Janssen to
    // Bakker alone.
    vexa::gui::interactiveMode().defaultConditions = {Condition::like("Persoon", "achternaam", "bak")};
    view_->editCollection();
    EXPECT_EQ(view_->getCollection().getIdList(), std::vector<std::int64_t>{bakker_});
    // Still one condition: the new one replaces the old one and is not added to it. This looks at
    // the stored form, while the line before looks at the records of the active one.
    EXPECT_EQ(model().getInactiveCollectionByName("Klanten")->getConditions().size(), 1u);
    EXPECT_EQ(model().getInactiveCollectionByName("Klanten")->getConditions()[0]->getValue(), vexa::Value("bak"));
}

TEST_F(SearchCommands, TheSelectionDialogsResultIsCombinedWithTheSelection) {
    // Bakker is outside the jan results, so after a merge all three persons are selected, with the
    // existing selection in front: {Bakker} and {Jansen, Janssen} give {Bakker, Jansen, Janssen}.
    view_->getCollection().setSelection({bakker_});
    vexa::gui::ScopedNonInteractive batch;
    auto& mode = vexa::gui::interactiveMode();
    mode.defaultConditions = jan();
    mode.defaultObjectId = janssen_;
    mode.defaultIndex = 1;  // merge
    view_->createSelection();
    EXPECT_EQ(view_->getCollection().getCurrentId(), janssen_);
    EXPECT_EQ(view_->getCollection().getSelection(), (std::vector<std::int64_t>{bakker_, jansen_, janssen_}));
}

TEST_F(SearchCommands, TheSearchMenuListsTheFindMethodsOfTheDescriptionWithoutDefault) {
    wxMenuBar* bar = view_->getViewFrame().getMenuBar();
    const auto methods = model().getFindMethods();
    ASSERT_EQ(methods.size(), 3u) << "Default and the two templates of table-Persoon.xml";
    // Menu ids follow the index of the method: method i has ID_FINDRECORD + 1 + i. Default is
    // method 0, so its id, ID_FINDRECORD + 1, must be absent, while methods 1 and 2 are found at +
    // 2 and + 3.
    EXPECT_EQ(bar->FindItem(vexa::gui::ID_FINDRECORD + 1), nullptr);
    for (int i : {1, 2}) {
        wxMenuItem* item = bar->FindItem(vexa::gui::ID_FINDRECORD + 1 + i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(vexa::gui::fromWx(item->GetItemLabelText()), methods[i].getName());
    }
    EXPECT_NE(bar->FindItem(vexa::gui::ID_FINDRECORD), nullptr) << "Open finddialog";
}

TEST_F(SearchCommands, SwitchingCollectionsDuringAnEditIsRefused) {
    addSaved("Klanten", jan());
    // The open edit belongs to the default collection. Selecting another collection of the same
    // table must leave that one active and tell the user why.
    ASSERT_TRUE(view_->edit());
    frame_->select("database/Persoon/Klanten");
    EXPECT_EQ(view_->getCollectionName(), "default");
    ASSERT_FALSE(answers_.asked().empty());
    EXPECT_EQ(answers_.asked().back().title, "Wrong collection chosen");
    // Another table's view is allowed.
    frame_->select("database/Instantie");
    EXPECT_EQ(frame_->getCurrentView(), frame_->getView("database/Instantie"));
    frame_->select("database/Persoon");
    view_->abort();
}

TEST_F(SearchCommands, ARelationFieldPicksItsRecordWithItsOwnFindDialog) {
    frame_->select("database/Functie");
    vexa::gui::TableView& positions = tableView("Functie");
    ASSERT_TRUE(positions.newRecord());
    auto* person = dynamic_cast<vexa::gui::RelationField*>(positions.getFormView().getField("id_persoon"));
    // The cast gives null when the card shows another kind of field for this column, and the test
    // stops here before using it.
    ASSERT_NE(person, nullptr);
    vexa::gui::ScopedNonInteractive batch;
    auto& mode = vexa::gui::interactiveMode();
    mode.defaultConditions = {Condition::like("Persoon", "achternaam", "bak")};
    mode.defaultObjectId = bakker_;
    person->chooseRecord();
    EXPECT_EQ(person->getValue(), vexa::Value(bakker_));
    // Cancel keeps the value; the dialog is the field's own, made once.
    mode.defaultResult = Button::Cancel;
    // Offers a different record together with Cancel, so a field that ignored the button would
    // change from Bakker to Jansen and be noticed.
    mode.defaultObjectId = jansen_;
    person->chooseRecord();
    EXPECT_EQ(person->getValue(), vexa::Value(bakker_));
    // chooseRecord() has run twice by now, yet the field has one dialog among its descendants: the
    // second call used the first one's dialog.
    EXPECT_EQ(descendants<vexa::gui::FindDialog>(person).size(), 1u);
    positions.abort();
}

}  // namespace
}  // namespace tessivo::test

namespace tessivo::test {
namespace {

TEST_F(SearchCommands, DeletingTheSavedCollectionInAnEditIsRefused) {
    addSaved("Klanten", jan());
    frame_->select("database/Persoon/Klanten");
    ASSERT_EQ(view_->getCollectionName(), "Klanten");
    ASSERT_TRUE(view_->edit());
    // Kept to show afterwards that the refused delete left the very same edit open.
    const auto edited = view_->getCollection().getEditedId();
    // The caller owns the menu it gets, so the pointer deletes it at the end of the test.
    std::unique_ptr<wxMenu> menu(view_->getTreeviewPopupMenu());
    // The disabled item is only the first barrier. The command can also be called directly, as
    // below, and has to refuse by itself.
    EXPECT_FALSE(menu->IsEnabled(vexa::gui::ID_TREE_DELETE_SELECTION));

    // The tree menu's command, as the main window runs it.
    EXPECT_FALSE(view_->deleteCollection("Klanten"));
    ASSERT_FALSE(answers_.asked().empty());
    EXPECT_EQ(answers_.asked().back().title, "Wrong collection chosen");
    EXPECT_EQ(view_->getCollectionName(), "Klanten");
    EXPECT_TRUE(view_->getCollection().getState().isEditState());
    EXPECT_EQ(view_->getCollection().getEditedId(), edited);
    EXPECT_NE(model().getInactiveCollectionByName("Klanten"), nullptr);

    // Two questions, two answers: one Yes to drop the edit and one to delete the collection. With
    // the edit gone the same call succeeds, so the edit was the reason for the refusal.
    answers_.answerNext(Button::Yes);
    ASSERT_TRUE(view_->abort());
    answers_.answerNext(Button::Yes);
    EXPECT_TRUE(view_->deleteCollection("Klanten"));
    EXPECT_EQ(model().getInactiveCollectionByName("Klanten"), nullptr);
}

}  // namespace
}  // namespace tessivo::test
