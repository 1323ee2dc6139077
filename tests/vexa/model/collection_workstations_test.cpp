// Two workstations on one database: what one stores reaches the other's
// collections when that one takes in its table's changes (the change
// listener's job, driven here by calling Table::onDBChanged directly).
#include <gtest/gtest.h>

#include "support/collection_fixture.h"
#include "vexa/core/errors.h"

namespace {

using namespace vexa;
using namespace vexa::model;
using namespace vexa::persistence;
using tessivo::test::CollectionTest;
using tessivo::test::Ids;
using tessivo::test::Recorder;

using Events = std::vector<std::string>;

class CollectionsOnTwoWorkstations : public CollectionTest {
protected:
    void SetUp() override {
        CollectionTest::SetUp();
        if (HasFatalFailure()) return;
        // Both start before either writes: a start re-creates the triggers.
        setUpWorkstation(there, "bob", "PC2");
    }
};

TEST_F(CollectionsOnTwoWorkstations, ARemovedCurrentRecordHandsOverToTheOneThatFollowed) {
    const Ids ids = addPersons(5);
    auto theirs = there.collection();
    theirs->setCurrentNumber(2);
    Recorder recorder(*theirs);

    here.persons->removeObjectById(ids[2]);
    EXPECT_EQ(theirs->getIdList(), ids);  // nothing until the change is taken in
    there.persons->onDBChanged();
    EXPECT_EQ(theirs->getIdList(), (Ids{ids[0], ids[1], ids[3], ids[4]}));
    EXPECT_EQ(theirs->getCurrentNumber(), 2);
    EXPECT_EQ(theirs->getCurrentId(), ids[3]);
    EXPECT_EQ(recorder.events, (Events{"refresh", "dbchanged"}));

    // The last record leaves: the new last one is current.
    theirs->end();
    here.persons->removeObjectById(ids[4]);
    there.persons->onDBChanged();
    EXPECT_EQ(theirs->getCurrentId(), ids[3]);
    EXPECT_EQ(theirs->getCurrentNumber(), 2);
}

TEST_F(CollectionsOnTwoWorkstations, StoresOnOneAreMergedIntoTheOthersCollection) {
    const Ids ids = addPersons(3);  // aantal 1, 2, 3
    auto mine = here.collection();
    auto theirs = there.collection(aantalBelow(3));
    theirs->selectAll();
    theirs->setCurrentNumber(1);
    ASSERT_EQ(theirs->getCurrentId(), ids[1]);

    // An edit here takes their current record out of their conditions.
    mine->setCurrentNumber(1);
    mine->edit();
    mine->store({{"aantal", 10}});
    Recorder recorder(*theirs);
    there.persons->onDBChanged();
    EXPECT_EQ(theirs->getIdList(), (Ids{ids[0]}));
    EXPECT_EQ(theirs->getSelection(), (Ids{ids[0]}));
    EXPECT_EQ(theirs->getCurrentId(), ids[0]);
    EXPECT_EQ(recorder.events, (Events{"refresh", "dbchanged"}));
    // They read the record as it is stored now.
    EXPECT_EQ(there.persons->getObjectById(ids[1])->get("aantal"), Value(10));

    // A new record here that meets their conditions enters at the front; a
    // change that keeps it in leaves it in its place.
    mine->newRecord();
    const auto added = mine->store({{"achternaam", "Nieuw"}, {"aantal", 0}, {"id_land", Value()}});
    mine->setCurrentNumber(mine->getNumberOfId(ids[0]).value());
    mine->edit();
    mine->store({{"achternaam", "Aa"}});
    there.persons->onDBChanged();
    EXPECT_EQ(theirs->getIdList(), (Ids{added->id(), ids[0]}));
    EXPECT_EQ(theirs->getCurrentId(), ids[0]);
    EXPECT_EQ(theirs->getObjectById(ids[0])->get("achternaam"), Value("Aa"));
    EXPECT_EQ(theirs->getState().name(), std::string("StateView"));

    // Everything they held leaves: StateView turns into StateEmpty.
    mine->begin();
    mine->deleteRecord();
    mine->deleteRecord();
    ASSERT_FALSE(mine->contains(ids[0]));
    there.persons->onDBChanged();
    EXPECT_TRUE(theirs->isEmpty());
    EXPECT_EQ(theirs->getState().name(), std::string("StateEmpty"));
    EXPECT_EQ(theirs->getCurrentId(), std::nullopt);
}

TEST_F(CollectionsOnTwoWorkstations, StoringARecordThatTheOtherRemovedFailsAndKeepsTheEdit) {
    const Ids ids = addPersons(2);
    auto theirs = there.collection();
    theirs->edit();
    here.persons->removeObjectById(ids[0]);
    there.persons->onDBChanged();
    // The record left the list; the edit state stays.
    EXPECT_EQ(theirs->getIdList(), (Ids{ids[1]}));
    EXPECT_EQ(theirs->getState().name(), std::string("StateEditCurrent"));
    EXPECT_THROW(theirs->store({{"aantal", 5}}), GetError);
    EXPECT_EQ(theirs->getState().name(), std::string("StateEditCurrent"));
    EXPECT_TRUE(theirs->inEditMode());
    EXPECT_EQ(here.persons->getObjectById(ids[1])->get("aantal"), Value(2));
    theirs->abort();
    EXPECT_EQ(theirs->getState().name(), std::string("StateView"));
}

TEST_F(CollectionsOnTwoWorkstations, ARecordArrivingDuringANewRecordDoesNotReloadTheCard) {
    auto theirs = there.collection();
    theirs->newRecord();
    Recorder recorder(*theirs);
    const std::int64_t id = here.addPerson("A");
    there.persons->onDBChanged();
    EXPECT_EQ(theirs->getIdList(), (Ids{id}));
    EXPECT_EQ(theirs->getCurrentId(), id);
    EXPECT_EQ(theirs->getState().name(), std::string("StateEditNew"));
    EXPECT_EQ(recorder.events, (Events{"refresh", "dbchanged"}));
}

TEST_F(CollectionsOnTwoWorkstations, ALargeBatchIsTakenInAsAWholeWithOneRefresh) {
    auto theirs = there.collection(aantalBelow(3));
    const std::int64_t kept = here.addPerson("Blijft", 1);
    there.persons->onDBChanged();
    theirs->selectAll();
    Recorder recorder(*theirs);
    Ids meeting;
    for (int i = 0; i < 20; ++i) {
        const std::int64_t id = here.addPerson("P" + std::to_string(i), i % 2 ? 5 : 1);
        if (i % 2 == 0) meeting.insert(meeting.begin(), id);
    }
    auto gone = here.persons->getObjectById(kept);
    gone->set("aantal", 9);
    here.persons->updateObject(*gone);
    there.persons->onDBChanged();
    EXPECT_EQ(theirs->getIdList(), meeting);
    EXPECT_TRUE(theirs->getSelection().empty());
    EXPECT_EQ(recorder.events, (Events{"refresh", "dbchanged"}));
}

}  // namespace
