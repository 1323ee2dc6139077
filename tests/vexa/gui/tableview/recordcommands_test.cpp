// The table view's record commands with the locks of two workstations.
#include "support/mainwindow_fixture.h"

#include "vexa/gui/fields/textbasedfield.h"
#include "vexa/gui/cards/formview.h"
#include "vexa/gui/shell/treeview.h"
#include "vexa/gui/shell/viewframe.h"

#include <algorithm>

#include <wx/menu.h>

#include "vexa/gui/shell/commandids.h"

namespace tessivo::test {
namespace {

using vexa::gui::Button;

// Drives the table view's commands on one person record while a second connection competes for its
// lock. SetUp stores the person, builds the window, makes the person current and opens the other
// workstation; a test then queues answers, calls a command and checks the questions, the edit
// state, the bold tree node and the lock. Answers are used up in the order they were queued, so
// they have to be ready before the command runs. LinkDuringAnEdit builds on this with a second
// person and a position that links to it.
class RecordCommands : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure()) return;
        id_ = add(database_->getTableByName("Persoon"), {{"achternaam", std::string("Jansen")}});
        // A person is stored in a country: the company's when none is chosen.
        add(database_->getTableByName("Land"), {{"landnaam", std::string("Nederland")}});
        add(database_->getTableByName("Bedrijfsgegevens"), {{"land", std::string("Nederland")}});
        buildFrame();
        frame_->select("database/Persoon");
        // Borrowed from the window, so it may not be used after closeFrame().
        view_ = &tableView("Persoon");
        // The commands work on the current record, so the person is made current by id and not by
        // a position that other records could shift.
        view_->getCollection().setCurrentNumberById(id_);
        other_ = openWorkstation();
        // This name has to turn up in the lock question, which tells the user who holds the
        // record.
        other_->setWorkstation("bob", "PC2");
    }
    bool marked() {
        vexa::gui::TreeView* tree = frame_->getTreeView();
        // The tree shows a running edit by setting the table's node in bold.
        return tree->IsBold(tree->getNodeByUrl("database/Persoon"));
    }
    vexa::persistence::Table& theirs() { return other_->getTableByName("Persoon"); }
    // Whether this workstation can take the record's lock now (and gives it back).
    bool freeForUs() {
        vexa::persistence::Table& ours = database_->getTableByName("Persoon");
        const bool acquired = ours.lockRecord(id_).acquired;
        // Given back only if this probe took it, so that asking changes nothing and leaves a lock
        // of the other workstation alone.
        if (acquired) ours.releaseRecord(id_);
        return acquired;
    }

    std::int64_t id_ = 0;
    vexa::gui::TableView* view_ = nullptr;
};

TEST_F(RecordCommands, EditOfARecordLockedElsewhereAnsweredNoChangesNothing) {
    ASSERT_TRUE(theirs().lockRecord(id_).acquired);
    answers_.answerNext(Button::No);
    EXPECT_FALSE(view_->edit());
    // No ends the command at the first question; the second one, about stealing, comes only after
    // a Yes.
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_NE(answers_.asked()[0].message.find("bob"), std::string::npos) << answers_.asked()[0].message;
    EXPECT_EQ(answers_.asked()[0].defaultButton, Button::Cancel);
    EXPECT_FALSE(view_->getCollection().getState().isEditState());
    EXPECT_FALSE(marked());
    EXPECT_FALSE(freeForUs());  // still theirs
}

TEST_F(RecordCommands, YesTwiceStealsTheLock) {
    ASSERT_TRUE(theirs().lockRecord(id_).acquired);
    answers_.answerNext(Button::Yes);
    answers_.answerNext(Button::Yes);
    EXPECT_TRUE(view_->edit());
    EXPECT_EQ(answers_.asked().size(), 2u);
    // The defaults are Cancel first and No here, so confirming both questions by their default
    // button does not steal a lock.
    EXPECT_EQ(answers_.asked()[1].defaultButton, Button::No);
    EXPECT_TRUE(view_->getCollection().getState().isEditState());
    EXPECT_TRUE(marked());
    EXPECT_FALSE(theirs().lockRecord(id_).acquired);  // ours now
}

TEST_F(RecordCommands, ACancelledDeleteReleasesNothingOfTheirs) {
    ASSERT_TRUE(theirs().lockRecord(id_).acquired);
    answers_.answerNext(Button::Cancel);
    EXPECT_FALSE(view_->deleteRecord());
    // The other workstation's lock must survive the cancelled command: a release by record id
    // alone would free it.
    EXPECT_FALSE(freeForUs());
    EXPECT_TRUE(view_->getCollection().contains(id_));
    // With the lock gone, the next delete gets past the lock question and reaches its own
    // confirmation, by then holding our lock.
    theirs().releaseRecord(id_);
    // Our own delete cancelled at its question releases our lock.
    answers_.answerNext(Button::No);
    EXPECT_FALSE(view_->deleteRecord());
    EXPECT_TRUE(freeForUs());
}

TEST_F(RecordCommands, ARefusedStoreKeepsTheEditAndTheMarking) {
    ASSERT_TRUE(view_->edit());
    auto* date = dynamic_cast<vexa::gui::TextBasedField*>(view_->getFormView().getField("geboortedatum"));
    ASSERT_NE(date, nullptr);
    // ChangeValue() sets the text without sending a text event. The value cannot be read as a
    // date, so the store has to fail.
    date->getTextCtrl()->ChangeValue("31-02-nooit");
    EXPECT_FALSE(view_->store());
    EXPECT_TRUE(view_->getCollection().getState().isEditState());
    EXPECT_TRUE(marked());
    EXPECT_FALSE(theirs().lockRecord(id_).acquired);  // the lock stays ours

    // The same edit goes on after the refusal: once the value is a valid date, a second store
    // succeeds without a new edit().
    date->getTextCtrl()->ChangeValue("2008/02/03");
    EXPECT_TRUE(view_->store());
    EXPECT_FALSE(marked());
    EXPECT_TRUE(theirs().lockRecord(id_).acquired);  // released at the store
    // The check above took the lock for the other workstation, so it is given back here.
    theirs().releaseRecord(id_);
}

TEST_F(RecordCommands, NewAndStoreAddARecordThatTheOtherWorkstationSees) {
    ASSERT_TRUE(view_->newRecord());
    EXPECT_TRUE(marked());
    auto* name = dynamic_cast<vexa::gui::TextBasedField*>(view_->getFormView().getField("achternaam"));
    name->getTextCtrl()->ChangeValue("Visser");
    ASSERT_TRUE(view_->store());
    // After the store the new record is the current one, which is how its id is found.
    const auto id = view_->getCollection().getCurrentId();
    ASSERT_TRUE(id);
    // Read through the other connection, so the name must have reached the database and not just
    // this window's collection.
    EXPECT_EQ(theirs().getObjectById(*id)->get("achternaam"), vexa::Value(std::string("Visser")));
    EXPECT_FALSE(marked());
}

TEST_F(RecordCommands, AbortAnsweredNoKeepsEditing) {
    ASSERT_TRUE(view_->edit());
    answers_.answerNext(Button::No);
    // False means that the abort did not happen; the edit goes on until the second call is
    // answered Yes.
    EXPECT_FALSE(view_->abort());
    EXPECT_TRUE(view_->getCollection().getState().isEditState());
    answers_.answerNext(Button::Yes);
    EXPECT_TRUE(view_->abort());
    EXPECT_FALSE(marked());
    EXPECT_TRUE(freeForUs());
}

}  // namespace
}  // namespace tessivo::test

namespace tessivo::test {
namespace {

TEST_F(RecordCommands, SelectAllOnAFullSelectionAsksNothing) {
    vexa::model::Collection& c = view_->getCollection();
    // Called on the collection, which asks nothing, to set up the full selection; the view's own
    // command follows and finds nothing to change.
    c.selectAll();
    view_->selectAll();
    EXPECT_TRUE(answers_.asked().empty());
    answers_.answerNext(Button::No);
    view_->selectNone();  // asked, and No keeps the selection
    EXPECT_EQ(answers_.asked().size(), 1u);
    // The selection equals the full id list, so the refused command did not drop a part of it.
    EXPECT_EQ(c.getSelection(), c.getIdList());
    c.selectNone();
    view_->selectNone();  // nothing selected: nothing to ask
    EXPECT_EQ(answers_.asked().size(), 1u);
}

TEST_F(RecordCommands, DeletingThreeSelectedCardsLocksEachAndClearsTheSelection) {
    vexa::persistence::Table& persons = database_->getTableByName("Persoon");
    // The elements of a braced list are evaluated from left to right, so chosen holds A, B and C
    // in that order.
    std::vector<std::int64_t> chosen = {add(persons, {{"achternaam", std::string("A")}}),
                                        add(persons, {{"achternaam", std::string("B")}}),
                                        add(persons, {{"achternaam", std::string("C")}})};
    vexa::model::Collection& c = view_->getCollection();
    c.setSelection(chosen);
    // One of them is locked elsewhere: its lock question is asked and refused.
    ASSERT_TRUE(theirs().lockRecord(chosen[1]).acquired);
    answers_.answerNext(Button::Yes);     // delete all 3?
    answers_.answerNext(Button::Cancel);  // steal B's lock?
    view_->deleteSelection();
    // One question covers the whole selection and one the locked card; A and C are deleted without
    // a question of their own.
    ASSERT_EQ(answers_.asked().size(), 2u);
    EXPECT_NE(answers_.asked()[0].message.find("all 3 records"), std::string::npos) << answers_.asked()[0].message;
    EXPECT_FALSE(c.contains(chosen[0]));
    EXPECT_TRUE(c.contains(chosen[1]));
    EXPECT_FALSE(c.contains(chosen[2]));
    // The selection is emptied even though B could not be deleted and stays in the collection.
    EXPECT_TRUE(c.getSelection().empty());
    // The first person was not in the selection and so is left alone.
    EXPECT_TRUE(c.contains(id_));
    theirs().releaseRecord(chosen[1]);
}

TEST_F(RecordCommands, ASelectionFileOfAnotherTableIsRefusedWithItsName) {
    TempDir dir;
    database_->getTableByName("Instantie");
    vexa::model::Collection& firms = frame_->getModelByName("Instantie").getCollectionByName("default").operator*();
    // Written through the collection of the other table, so the file carries that table's name,
    // which the refusal has to mention.
    firms.saveSelectionToFile(dir.path() / "firms.sel");
    view_->openSelection(dir.path() / "firms.sel");
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].title, "Error opening selection");
    EXPECT_NE(answers_.asked()[0].message.find("Instantie"), std::string::npos) << answers_.asked()[0].message;

    view_->getCollection().setSelection({id_});
    view_->saveSelection(dir.path() / "persons.sel");
    // Cleared in between, so the selection found afterwards can only come from the file.
    view_->getCollection().selectNone();
    view_->openSelection(dir.path() / "persons.sel");
    EXPECT_EQ(view_->getCollection().getSelection(), std::vector<std::int64_t>{id_});
}

}  // namespace
}  // namespace tessivo::test

namespace tessivo::test {
namespace {

TEST_F(RecordCommands, TheSortMenuSortsTheCollectionAndIsTicked) {
    vexa::model::Collection& c = view_->getCollection();
    const auto columns = c.getAllColumnNames();
    const auto voornaam = std::find(columns.begin(), columns.end(), "voornaam") - columns.begin();
    // A column's menu id is the base id plus its place among all column names: a column at index 2
    // has ID_SORTCOLUMN + 2.
    wxCommandEvent byColumn(wxEVT_MENU, vexa::gui::ID_SORTCOLUMN + static_cast<int>(voornaam));
    frame_->ProcessWindowEvent(byColumn);  // as the menu bar delivers it
    EXPECT_EQ(c.getSortColumnName(), "voornaam");
    wxCommandEvent descending(wxEVT_MENU, vexa::gui::ID_SORTDESCENDING);
    // The direction is a command of its own and leaves the chosen column as it was, so both
    // entries are ticked below.
    frame_->ProcessWindowEvent(descending);
    EXPECT_FALSE(c.getSortAscending());
    wxMenuBar* bar = view_->getViewFrame().getMenuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsChecked(vexa::gui::ID_SORTCOLUMN + static_cast<int>(voornaam)));
    EXPECT_TRUE(bar->IsChecked(vexa::gui::ID_SORTDESCENDING));
}

}  // namespace
}  // namespace tessivo::test

namespace tessivo::test {
namespace {

TEST_F(RecordCommands, AnActionOfThePositionsGoesToThePerson) {
    // The position points to the person through id_persoon, which is the link the action follows.
    const std::int64_t position = add(database_->getTableByName("Functie"), {{"id_persoon", id_}});
    frame_->select("database/Functie");
    vexa::gui::TableView& positions = tableView("Functie");
    positions.getCollection().setCurrentNumberById(position);
    // Both checks guard runAction(0), which picks an action by its place in the description.
    ASSERT_FALSE(positions.getDescription().actions.empty());
    ASSERT_EQ(positions.getDescription().actions[0].name, "Go to the person");
    view_->getCollection().end();  // somewhere else first
    positions.runAction(0);
    EXPECT_TRUE(answers_.asked().empty());
    EXPECT_EQ(frame_->getCurrentUrl(), "database/Persoon");
    EXPECT_EQ(view_->getCollection().getCurrentId(), id_);
}

}  // namespace
}  // namespace tessivo::test

namespace tessivo::test {
namespace {

// A link on a position's card moves the person view's collection while it
// is in an edit: the edited person stays the one the commands work on.
class LinkDuringAnEdit : public RecordCommands {
protected:
    void SetUp() override {
        RecordCommands::SetUp();
        if (HasFatalFailure()) return;
        vexa::persistence::Table& persons = database_->getTableByName("Persoon");
        linked_ = add(persons, {{"achternaam", std::string("Bakker")}});
        position_ = add(database_->getTableByName("Functie"), {{"id_persoon", linked_}});
        // Makes the first person current again, so that the edit in each test starts on Jansen and
        // not on the record added last.
        view_->getCollection().setCurrentNumberById(id_);
    }
    // Edits the person, then follows the position's link to the other person.
    void editThenFollowTheLink() {
        ASSERT_TRUE(view_->edit());
        frame_->select("database/Functie");
        vexa::gui::TableView& positions = tableView("Functie");
        positions.getCollection().setCurrentNumberById(position_);
        // Following the link moves the person view while its edit is still open, which is the
        // state these tests need.
        positions.runAction(0);
        ASSERT_EQ(view_->getCollection().getCurrentId(), linked_);
        ASSERT_TRUE(view_->getCollection().getState().isEditState());
        // From here the current record and the edited one differ: linked_ is current, id_ is
        // edited and locked.
        ASSERT_EQ(view_->getCollection().getEditedId(), id_);
    }
    bool freeForThem(std::int64_t id) {
        // Asked from the other workstation, because the question is whether our window still holds
        // the lock.
        const bool acquired = theirs().lockRecord(id).acquired;
        if (acquired) theirs().releaseRecord(id);
        return acquired;
    }

    std::int64_t linked_ = 0;
    std::int64_t position_ = 0;
};

TEST_F(LinkDuringAnEdit, AStoreWritesTheEditedRecord) {
    editThenFollowTheLink();
    auto* name = dynamic_cast<vexa::gui::TextBasedField*>(view_->getFormView().getField("achternaam"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getText(), "Jansen");  // the card still shows the edited person
    name->getTextCtrl()->ChangeValue("Jansen-Smit");
    ASSERT_TRUE(view_->store());
    EXPECT_EQ(theirs().getObjectById(id_)->get("achternaam"), vexa::Value(std::string("Jansen-Smit")));
    // A store that went by the current record would have put Jansen-Smit here; Bakker has to be
    // unchanged.
    EXPECT_EQ(theirs().getObjectById(linked_)->get("achternaam"), vexa::Value(std::string("Bakker")));
    EXPECT_TRUE(freeForThem(id_));
}

TEST_F(LinkDuringAnEdit, AbortReleasesTheEditedRecordsLock) {
    editThenFollowTheLink();
    // Shows that the lock really is held before the abort, so that finding it free afterwards
    // proves the release.
    EXPECT_FALSE(freeForThem(id_));
    answers_.answerNext(Button::Yes);
    ASSERT_TRUE(view_->abort());
    EXPECT_TRUE(freeForThem(id_));
}

TEST_F(LinkDuringAnEdit, ClosingReleasesTheEditedRecordsLock) {
    editThenFollowTheLink();
    answers_.answerNext(Button::Yes);  // close while editing
    // The view is gone after this, so the lock is checked through the other connection alone.
    closeFrame();
    EXPECT_TRUE(freeForThem(id_));
}

}  // namespace
}  // namespace tessivo::test
