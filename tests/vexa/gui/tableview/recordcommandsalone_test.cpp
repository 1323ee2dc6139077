// The record commands without a window: a view of their own over a real
// collection, two workstations sharing the record locks, and the questions
// answered through the dialog seam.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/testdatabase.h"
#include "support/testworkstation.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/gui/tableview/recordcommands.h"
#include "vexa/model/collection.h"
#include "vexa/model/model.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace tessivo::test {
namespace {

using vexa::Value;
using vexa::gui::Button;
using vexa::gui::RecordCommands;
using vexa::persistence::ValuesMap;

// Both workstations are built from this one schema. The integer column matters to the store tests:
// text put in aantal is what makes the table reject a record.
constexpr const char* kSchema = R"xml(<vexa><database>
  <table name="Persoon">
    <column name="achternaam" type="dbtypes.StringType(60)"/>
    <column name="aantal" type="dbtypes.intType"/>
  </table>
</database></vexa>)xml";

constexpr const char* kRefusal = "U heeft niet genoeg rechten om deze actie uit te voeren";

// What the commands see of a table view: the collection, a privilege list,
// the marking and a card whose checks the test sets.
class ViewWithoutWindow : public vexa::gui::RecordCommandsView {
public:
    // Keeps a pointer and not a copy, so the collection must outlive this view.
    explicit ViewWithoutWindow(vexa::model::Collection& collection) : collection_(&collection) {}

    vexa::model::Collection& getCollection() const override { return *collection_; }
    std::string getName() const override { return "Persoon"; }
    // Privileges are listed by exclusion: with refused empty every command is allowed, and a test
    // takes one away by adding its name.
    bool isAllowed(const std::string& privilege) const override { return !refused.contains(privilege); }
    void markEdit(bool editing) override { marked = editing; }
    bool cardAllowsStore() override { return allowStore; }
    ValuesMap cardValues() const override { return values; }
    // Keeps the id it is told, so a test can see which record was stored and that a failed store
    // reported none.
    void cardStored(std::int64_t id) override { stored.push_back(id); }
    bool cardAllowsDelete() override { return allowDelete; }
    void cardDeleted(std::int64_t id) override { deleted.push_back(id); }

    std::set<std::string> refused;
    bool marked = false;
    bool allowStore = true;
    bool allowDelete = true;
    // What store() gets from the card. It may hold a part of the columns: with only aantal in it,
    // achternaam is not passed at all.
    ValuesMap values;
    std::vector<std::int64_t> stored;
    std::vector<std::int64_t> deleted;

private:
    vexa::model::Collection* collection_;
};

// Two workstations work on one database under different user and machine names, so a lock taken by
// one is refused to the other. The commands run on the side of here_; there_ serves to hold locks,
// to probe them and to read back what was written.
class RecordCommandsAlone : public DatabaseSuite<RecordCommandsAlone> {
protected:
    void SetUp() override {
        DatabaseSuite::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so without this check
        // the lines below would go on without a working database.
        if (HasFatalFailure()) return;
        here_ = std::make_unique<TestWorkstation>(db(), kSchema, std::make_pair(std::string("alice"), std::string("PC1")));
        there_ = std::make_unique<TestWorkstation>(db(), kSchema, std::make_pair(std::string("bob"), std::string("PC2")));
        // Starts from an empty table, so that Jansen and Visser are its only records; the delete
        // test counts on the collection being empty once both are gone.
        here_->empty({"Persoon"});
        first_ = add("Jansen");
        second_ = add("Visser");
        // edit() and deleteRecord() are given no id and work on the current record, so the tests
        // start with Jansen as the current one.
        collection().setCurrentNumberById(first_);
        view_ = std::make_unique<ViewWithoutWindow>(collection());
        commands_ = std::make_unique<RecordCommands>(*view_);
        seam_ = std::make_unique<vexa::gui::ScopedDialogSeam>(answers_);
    }
    // Takes things down in the reverse order of their use: the commands were built on the view,
    // and the view points to a collection that belongs to here_.
    void TearDown() override {
        seam_.reset();
        commands_.reset();
        view_.reset();
        there_.reset();
        here_.reset();
    }

    std::int64_t add(const std::string& name) {
        // Each record starts with aantal 1, the value that later shows a record was left alone.
        return here_->table("Persoon").addObject({{"achternaam", name}, {"aantal", Value(std::int64_t{1})}})->id();
    }
    vexa::model::Collection& collection() { return *here_->model("Persoon").getCollectionByName("default"); }
    vexa::persistence::Table& theirs() { return there_->table("Persoon"); }
    // Whether the other workstation can take the record's lock now (and gives it back).
    bool freeForThem(std::int64_t id) {
        // The probe really takes the lock, so it has to give it back. When it fails there is
        // nothing to release, and the holder's lock stays as it was. Their own earlier lock also
        // makes it fail, so false means that either side holds the record.
        const bool acquired = theirs().lockRecord(id).acquired;
        if (acquired) theirs().releaseRecord(id);
        return acquired;
    }
    // The collection's own state, kept apart from the view's marked flag; the tests check both
    // because a command has to change them together.
    bool editing() { return collection().getState().isEditState(); }

    std::unique_ptr<TestWorkstation> here_;
    std::unique_ptr<TestWorkstation> there_;
    std::int64_t first_ = 0;
    std::int64_t second_ = 0;
    std::unique_ptr<ViewWithoutWindow> view_;
    std::unique_ptr<RecordCommands> commands_;
    vexa::gui::ScriptedDialogSeam answers_;
    std::unique_ptr<vexa::gui::ScopedDialogSeam> seam_;
};

TEST_F(RecordCommandsAlone, NewAndStoreAddARecordTheOtherWorkstationReads) {
    ASSERT_TRUE(commands_->newRecord());
    EXPECT_TRUE(view_->marked);
    EXPECT_FALSE(commands_->newRecord());  // already in an edit
    // Set before store(), which asks the view for these values when it runs.
    view_->values = {{"achternaam", Value(std::string("de Boer"))}, {"aantal", Value(std::int64_t{4})}};
    ASSERT_TRUE(commands_->store());
    EXPECT_FALSE(view_->marked);
    EXPECT_FALSE(editing());
    ASSERT_EQ(view_->stored.size(), 1u);
    EXPECT_EQ(theirs().getObjectById(view_->stored[0])->get("achternaam"), Value(std::string("de Boer")));
    // Neither the second newRecord() nor the store put up a message or a question.
    EXPECT_TRUE(answers_.asked().empty());
}

// Edit of a record another workstation holds locked, by the answers given.
TEST_F(RecordCommandsAlone, EditOfARecordLockedElsewhere) {
    // The list of answers also gives the number of questions expected: {No} must end after one
    // question, {Yes, No} after two. Only a second Yes leads to an edit.
    const struct {
        const char* label;
        std::vector<Button> answers;
        bool edits;
    } cases[] = {
        {"No", {Button::No}, false},
        {"Cancel", {Button::Cancel}, false},
        {"Yes, then No", {Button::Yes, Button::No}, false},
        {"Yes, Yes", {Button::Yes, Button::Yes}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Taken again for each case, which works only because the end of the loop body leaves the
        // record unlocked.
        ASSERT_TRUE(theirs().lockRecord(first_).acquired);
        // A seam of its own for each case, so that asked() counts this case's questions and not
        // those of earlier ones.
        vexa::gui::ScriptedDialogSeam answers(c.answers);
        vexa::gui::ScopedDialogSeam scope(answers);
        EXPECT_EQ(commands_->edit(), c.edits);
        ASSERT_EQ(answers.asked().size(), c.answers.size());
        // The question has to name the holder of the lock, here the user name given to there_.
        EXPECT_NE(answers.asked()[0].message.find("bob"), std::string::npos) << answers.asked()[0].message;
        EXPECT_EQ(answers.asked()[0].title, "Record locked");
        EXPECT_EQ(answers.asked()[0].defaultButton, Button::Cancel);
        if (c.answers.size() > 1) EXPECT_EQ(answers.asked()[1].defaultButton, Button::No);
        EXPECT_EQ(editing(), c.edits);
        EXPECT_EQ(view_->marked, c.edits);
        // Theirs still, or ours after stealing: they cannot take it either way.
        EXPECT_FALSE(freeForThem(first_));
        // After two times Yes the lock is ours and abort() must free it, with one more Yes for its
        // own question. In the other cases it is still theirs, so they release it.
        if (c.edits) {
            answers.answerNext(Button::Yes);
            EXPECT_TRUE(commands_->abort());
            EXPECT_TRUE(freeForThem(first_));
        } else {
            theirs().releaseRecord(first_);
        }
    }
}

TEST_F(RecordCommandsAlone, AStoreTheCardRefusesOrTheTableRejectsKeepsTheEditAndTheLock) {
    ASSERT_TRUE(commands_->edit());
    // The first hurdle is the card. Its refusal must leave the edit open, with the mark and the
    // lock in place.
    view_->allowStore = false;
    EXPECT_FALSE(commands_->store());
    EXPECT_TRUE(editing());
    EXPECT_TRUE(view_->marked);
    EXPECT_FALSE(freeForThem(first_));

    view_->allowStore = true;
    view_->values = {{"aantal", Value(std::string("veel"))}};  // no number
    EXPECT_FALSE(commands_->store());
    // One message in all, the table's error: the card's refusal before it added none here.
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].kind, "errormessage");
    EXPECT_TRUE(editing());
    EXPECT_TRUE(view_->marked);
    EXPECT_FALSE(freeForThem(first_));
    EXPECT_TRUE(view_->stored.empty());

    // The same edit goes on without a new edit(), which shows that the two failed stores left it
    // usable.
    view_->values = {{"achternaam", Value(std::string("Jansen-Smit"))}};
    ASSERT_TRUE(commands_->store());
    EXPECT_EQ(view_->stored, (std::vector<std::int64_t>{first_}));
    EXPECT_FALSE(view_->marked);
    EXPECT_TRUE(freeForThem(first_));
    EXPECT_EQ(theirs().getObjectById(first_)->get("achternaam"), Value(std::string("Jansen-Smit")));
}

TEST_F(RecordCommandsAlone, AbortReleasesTheLockOfTheEditedRecordEvenWhenTheCurrentOneMoved) {
    ASSERT_TRUE(commands_->edit());
    // Another view (a link on another card) moves this collection meanwhile.
    collection().setCurrentNumberById(second_);
    ASSERT_EQ(collection().getCurrentId(), second_);
    ASSERT_TRUE(here_->table("Persoon").lockRecord(second_).acquired);  // a lock of ours that must stay

    // No at the question of abort() keeps the edit, and with it the lock on the record being
    // edited.
    answers_.answerNext(Button::No);
    EXPECT_FALSE(commands_->abort());
    EXPECT_TRUE(editing());
    EXPECT_FALSE(freeForThem(first_));

    answers_.answerNext(Button::Yes);
    EXPECT_TRUE(commands_->abort());
    EXPECT_FALSE(editing());
    EXPECT_FALSE(view_->marked);
    EXPECT_TRUE(freeForThem(first_));
    // An abort that went by the current record would free Visser here and leave Jansen locked. It
    // has to use the id taken at the start of the edit.
    EXPECT_FALSE(freeForThem(second_));
    // abort() left this lock alone, so the test gives it back itself.
    here_->table("Persoon").releaseRecord(second_);
}

TEST_F(RecordCommandsAlone, AStoreAfterTheCurrentRecordMovedWritesTheEditedRecord) {
    ASSERT_TRUE(commands_->edit());
    collection().setCurrentNumberById(second_);
    // Jansen goes from 1 to 9 and Visser must still have 1. Had the store used the current record,
    // the 9 would be Visser's.
    view_->values = {{"aantal", Value(std::int64_t{9})}};
    ASSERT_TRUE(commands_->store());
    EXPECT_EQ(theirs().getObjectById(first_)->get("aantal"), Value(std::int64_t{9}));
    EXPECT_EQ(theirs().getObjectById(second_)->get("aantal"), Value(std::int64_t{1}));
    EXPECT_TRUE(freeForThem(first_));
}

TEST_F(RecordCommandsAlone, DeleteAsksTakesTheLockAndAlwaysGivesItBack) {
    // No at the question: nothing deleted, the lock given back.
    answers_.answerNext(Button::No);
    EXPECT_FALSE(commands_->deleteRecord());
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].title, "Delete record");
    EXPECT_TRUE(collection().contains(first_));
    EXPECT_TRUE(freeForThem(first_));

    // The card refuses: the same.
    view_->allowDelete = false;
    answers_.answerNext(Button::Yes);
    EXPECT_FALSE(commands_->deleteRecord());
    EXPECT_TRUE(collection().contains(first_));
    EXPECT_TRUE(freeForThem(first_));

    // Locked elsewhere and not stolen: nothing of theirs is released.
    view_->allowDelete = true;
    ASSERT_TRUE(theirs().lockRecord(first_).acquired);
    answers_.answerNext(Button::Cancel);
    EXPECT_FALSE(commands_->deleteRecord());
    // Our attempt fails, so their lock is still there after the cancelled delete.
    EXPECT_FALSE(here_->table("Persoon").lockRecord(first_).acquired);
    theirs().releaseRecord(first_);

    // Yes: deleted for both workstations.
    answers_.answerNext(Button::Yes);
    EXPECT_TRUE(commands_->deleteRecord());
    EXPECT_EQ(view_->deleted, (std::vector<std::int64_t>{first_}));
    EXPECT_FALSE(collection().contains(first_));
    // Reading through the other workstation shows that the record is gone from the database and
    // not just from our collection.
    EXPECT_THROW(theirs().getObjectById(first_), std::exception);

    // Without the question (deleting a selection) nothing is asked.
    const std::size_t asked = answers_.asked().size();
    // The record that was current is deleted, so the next one is made current explicitly.
    collection().setCurrentNumberById(second_);
    EXPECT_TRUE(commands_->deleteRecord(false));
    EXPECT_EQ(answers_.asked().size(), asked);
    EXPECT_TRUE(collection().isEmpty());
    EXPECT_FALSE(commands_->deleteRecord());  // nothing left
}

// Each command refused for lack of its privilege: one message, nothing changes.
TEST_F(RecordCommandsAlone, ACommandWithoutItsPrivilegeIsRefusedWithTheMessage) {
    // The lambdas capture nothing and therefore convert to plain function pointers, which lets one
    // table hold all three commands.
    const struct {
        const char* privilege;
        bool (*run)(RecordCommands&);
    } cases[] = {
        {"TABLE_NEW_RECORD", [](RecordCommands& c) { return c.newRecord(); }},
        {"TABLE_EDIT_RECORD", [](RecordCommands& c) { return c.edit(); }},
        {"TABLE_DELETE_RECORD", [](RecordCommands& c) { return c.deleteRecord(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.privilege);
        // The assignment replaces the whole set, so in each round exactly one privilege is missing
        // and the one of the round before is granted again.
        view_->refused = {c.privilege};
        vexa::gui::ScriptedDialogSeam answers;
        vexa::gui::ScopedDialogSeam scope(answers);
        EXPECT_FALSE(c.run(*commands_));
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].message, kRefusal);
        EXPECT_EQ(answers.asked()[0].title, "Actie geweigerd");
        EXPECT_FALSE(editing());
        EXPECT_FALSE(view_->marked);
        EXPECT_TRUE(collection().contains(first_));
        // The refusal must not leave a lock behind on the current record.
        EXPECT_TRUE(freeForThem(first_));
    }
}

}  // namespace
}  // namespace tessivo::test
