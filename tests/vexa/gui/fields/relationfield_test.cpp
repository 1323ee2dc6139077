// Relation and reference fields: what they show of the referenced record,
// how they follow its table's default collection (also for changes made on
// another workstation), choosing and clearing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include <wx/button.h>

#include "support/field_fixture.h"
#include "support/tablenamequeue.h"
#include "vexa/gui/fields/referencefield.h"
#include "vexa/gui/fields/relationfield.h"
#include "vexa/persistence/changelistener.h"

namespace {

using namespace vexa::gui;
using vexa::Value;
using tessivo::test::FieldDatabaseTest;
using tessivo::test::FieldWorkstation;
using tessivo::test::TableNameQueue;
namespace db = vexa::persistence;

// Runs relation and reference fields against tables that hold Land records, with a simulated user
// answering the prompts. Each test stores records through a workstation, gives a field an id, and
// then compares the display text with the value the field keeps. The two can differ: a deleted
// record changes the text, while the relation field keeps its id. Changes reach a field through
// the tables of its own workstation, so a change made elsewhere counts only once that
// workstation's table has been told. Answers must be queued before the call that opens the prompt.
class RelationFieldTest : public FieldDatabaseTest {
protected:
    RelationField* relation(FieldWorkstation& w) {
        auto type = std::dynamic_pointer_cast<const db::RelationType>(w.table("Persoon").getColumnType("id_land"));
        return frame_->place(new RelationField(frame_->parent(), type, w.model("Land")));
    }
};

TEST_F(RelationFieldTest, ShowsTheDisplayColumnsJoinedLeavingOutEmptyOnes) {
    const std::int64_t nl = addLand(here, "Nederland", "NL");
    const std::int64_t be = addLand(here, "België");
    RelationField* field = relation(here);
    EXPECT_EQ(field->getDisplayText(), "");
    EXPECT_EQ(field->getValue(), Value());

    field->setValue(nl);
    EXPECT_EQ(field->getDisplayText(), "Nederland, NL");
    EXPECT_EQ(field->getValue(), Value(nl));
    field->setValue(be);
    EXPECT_EQ(field->getDisplayText(), "België");
    // An integer that matches no record is accepted: the text reports the missing card and the
    // field stays valid.
    field->setValue(987654);
    EXPECT_EQ(field->getDisplayText(), "Card does not exist");
    EXPECT_TRUE(field->isValid());
    field->clear();
    EXPECT_EQ(field->getDisplayText(), "");
    // "NL" is the code of an existing record, yet only an id identifies a record here, so text is
    // refused by its type.
    EXPECT_THROW(field->setValue("NL"), vexa::TypeError);
}

TEST_F(RelationFieldTest, FollowsChangesMadeOnThisWorkstation) {
    const std::int64_t nl = addLand(here, "Nederland", "NL");
    RelationField* field = relation(here);
    field->setValue(nl);
    int refreshed = 0;
    // Subscribed after setValue, so the counter can only be raised by the update and removal that
    // follow.
    vexa::Subscription listening = field->addRefreshListener([&](RelationField&) { ++refreshed; });

    auto record = here.table("Land").getObjectById(nl);
    record->set("landnaam", Value("Holland"));
    here.table("Land").updateObject(*record);
    EXPECT_EQ(field->getDisplayText(), "Holland, NL");
    EXPECT_GT(refreshed, 0);

    here.table("Land").removeObjectById(nl);
    EXPECT_EQ(field->getDisplayText(), "Card does not exist");
    EXPECT_EQ(field->getValue(), Value(nl)) << "the reference itself stays";
}

TEST_F(RelationFieldTest, ARecordDeletedOnAnotherWorkstationShowsCardDoesNotExist) {
    const std::int64_t nl = addLand(here, "Nederland", "NL");
    openWorkstation(there, "bob", "PC2");
    // Declared before the subscription whose callback refers to it, so the queue is destroyed
    // after the subscription.
    TableNameQueue queue;
    // The callback only stores the table name. The loop further down does the actual notifying,
    // which keeps the moment of the refresh under the test's control.
    vexa::Subscription listener = there.database->changes().addUpdateListener([&](const std::string& t) { queue.push(t); });
    RelationField* field = relation(there);
    field->setValue(nl);
    // Proves that the record was readable on this workstation first; without it, the final text
    // could come from a record that was never found.
    ASSERT_EQ(field->getDisplayText(), "Nederland, NL");
    int refreshed = 0;
    vexa::Subscription listening = field->addRefreshListener([&](RelationField&) { ++refreshed; });

    here.table("Land").removeObjectById(nl);
    // What the other main window does with the table names it hears.
    bool heard = false;
    // An empty name means nothing more was heard and ends the loop, so a missing notification
    // shows up as a failed assertion on heard.
    for (std::string name = queue.pop(); !name.empty() && !heard; name = queue.pop()) {
        there.table(name).onDBChanged();
        heard = name == "Land";
    }
    listener.reset();
    ASSERT_TRUE(heard);
    EXPECT_EQ(field->getDisplayText(), "Card does not exist");
    EXPECT_GT(refreshed, 0);
}

TEST_F(RelationFieldTest, TheChooserListsTheDefaultCollectionAndSetsTheChosenId) {
    const std::int64_t a = addLand(here, "Aruba", "AW");
    const std::int64_t b = addLand(here, "België", "BE");
    addLand(here, "Curaçao");
    RelationField* field = relation(here);
    field->setValue(a);
    // The chooser answers with a position, not an id. Both positions are looked up in the
    // collection's own id order, so the test does not depend on how the collection sorts its
    // records.
    const std::vector<std::int64_t> ids = here.defaultCollection("Land").getIdList();
    const int bAt = static_cast<int>(std::find(ids.begin(), ids.end(), b) - ids.begin());
    const int aAt = static_cast<int>(std::find(ids.begin(), ids.end(), a) - ids.begin());

    answers_.answerChoice({Button::Ok, bAt});
    field->chooseRecord();
    ASSERT_EQ(answers_.choicePrompts().size(), 1u);
    const ChoiceRequest& asked = answers_.choicePrompts()[0];
    EXPECT_EQ(asked.title, "Find a Land");
    EXPECT_EQ(asked.choices.size(), 3u);
    EXPECT_EQ(asked.choices[static_cast<std::size_t>(bAt)], "België, BE");
    EXPECT_EQ(asked.defaultIndex, aAt) << "the current record is preselected";
    EXPECT_EQ(field->getValue(), Value(b));
    EXPECT_EQ(field->getDisplayText(), "België, BE");

    // Cancel comes with index -1, and the value chosen before must survive it.
    answers_.answerChoice({Button::Cancel, -1});
    field->chooseRecord();
    EXPECT_EQ(field->getValue(), Value(b));
}

TEST_F(RelationFieldTest, TheRecordChooserCanBeReplaced) {
    const std::int64_t a = addLand(here, "Aruba");
    RelationField* field = relation(here);
    // The chooser is shared by all relation fields, and this lambda refers to locals of the test.
    // The previous one must be put back before the test ends, or a later choice would call into
    // destroyed variables.
    auto previous = RelationField::setRecordChooser(
        [&](RelationField&, vexa::model::Model& m) -> std::optional<std::int64_t> {
            // Compares addresses: the chooser must receive the very model the field was built
            // with.
            EXPECT_EQ(&m, &here.model("Land"));
            return a;
        });
    field->chooseRecord();
    RelationField::setRecordChooser(previous);
    EXPECT_EQ(field->getValue(), Value(a));
    EXPECT_TRUE(answers_.choicePrompts().empty());
}

TEST_F(RelationFieldTest, TheRedXClearsAfterTheQuestion) {
    const std::int64_t a = addLand(here, "Aruba");
    RelationField* field = relation(here);
    field->clearWithQuestion();
    EXPECT_TRUE(answers_.asked().empty()) << "nothing to clear, nothing asked";

    field->setValue(a);
    // The answer is queued first because clearWithQuestion asks during the call. No keeps the id,
    // and the Yes below empties the field.
    answers_.answerNext(Button::No);
    field->clearWithQuestion();
    EXPECT_EQ(field->getValue(), Value(a));
    answers_.answerNext(Button::Yes);
    field->clearWithQuestion();
    EXPECT_EQ(field->getValue(), Value());
    // Three calls but two questions, since the first call found an empty field.
    ASSERT_EQ(answers_.asked().size(), 2u);
    EXPECT_EQ(answers_.asked()[0].message, "Are you sure you want to clear the contents of this field?");
    EXPECT_EQ(answers_.asked()[0].title, "Clear refereefield");
}

TEST_F(RelationFieldTest, ButtonsFollowTheFieldTheTextIsNeverEditable) {
    RelationField* field = relation(here);
    field->setEnabled(false);
    EXPECT_FALSE(field->getChooseButton()->IsEnabled());
    EXPECT_FALSE(field->getClearButton()->IsEnabled());
    field->setEnabled(true);
    EXPECT_TRUE(field->getChooseButton()->IsEnabled());
    EXPECT_TRUE(field->getClearButton()->IsEnabled());
    EXPECT_FALSE(field->getText()->IsEditable());
}

TEST_F(RelationFieldTest, AReferenceFieldShowsOneColumnOfTheRecord) {
    const std::int64_t nl = addLand(here, "Nederland", "NL");
    // Shows the single column "code", so the result is "NL" and not the joined "Nederland, NL" of
    // a relation field. Here getText() returns the shown string, while on a relation field it
    // returns the text control.
    auto* field = frame_->place(new ReferenceField(frame_->parent(), here.model("Land"), "code"));
    EXPECT_EQ(field->getText(), "");
    field->setValue(nl);
    EXPECT_EQ(field->getText(), "NL");
    EXPECT_EQ(field->getValue(), Value(nl));
    // The value is not set again afterwards; the removal itself must make the field replace its
    // text.
    here.table("Land").removeObjectById(nl);
    EXPECT_EQ(field->getText(), "Card does not exist");
    field->clear();
    EXPECT_EQ(field->getText(), "");
}

}  // namespace
