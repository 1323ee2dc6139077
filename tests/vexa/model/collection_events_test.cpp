// Two workstations joined by the database events alone: a store on one
// reaches the other's change listener, whose table name the other's GUI
// thread (here: the test thread) hands to its table, which brings the
// collections up to date.
#include <gtest/gtest.h>

#include <chrono>

#include "support/collection_fixture.h"
#include "support/tablenamequeue.h"

namespace {

using namespace vexa::persistence;
using tessivo::test::CollectionTest;
using tessivo::test::Ids;
using tessivo::test::TableNameQueue;

class CollectionsThroughEvents : public CollectionTest {
protected:
    void SetUp() override {
        CollectionTest::SetUp();
        if (HasFatalFailure()) return;
        setUpWorkstation(there, "bob", "PC2");
        listener = there.database->addUpdateListener([this](const std::string& t) { queue.push(t); });
    }
    void TearDown() override {
        if (there.database) there.database->removeUpdateListener(listener);
        CollectionTest::TearDown();
    }
    // Takes in table names until the person table's change has arrived.
    bool takeInPersonChanges() {
        for (std::string name = queue.pop(); !name.empty(); name = queue.pop()) {
            there.database->getTableByName(name).onDBChanged();
            if (name == "Persoon") return true;
        }
        return false;
    }

    TableNameQueue queue;
    Database::ListenerId listener = 0;
};

}  // namespace

TEST_F(CollectionsThroughEvents, AddChangeAndRemoveArriveAtTheOtherWorkstation) {
    ASSERT_TRUE(there.database->isChangeListenerRunning());
    auto theirs = there.collection();
    EXPECT_TRUE(theirs->isEmpty());

    const std::int64_t a = here.addPerson("A");
    ASSERT_TRUE(takeInPersonChanges());
    EXPECT_EQ(theirs->getIdList(), (Ids{a}));

    // Arrivals stand at the front until the next re-query sorts them in.
    const std::int64_t b = here.addPerson("B");
    ASSERT_TRUE(takeInPersonChanges());
    EXPECT_EQ(theirs->getIdList(), (Ids{b, a}));

    // A change that still meets the conditions keeps the record in place.
    auto record = here.persons->getObjectById(a);
    record->getField("achternaam").set(vexa::Value("C"));
    here.persons->updateObject(*record);
    ASSERT_TRUE(takeInPersonChanges());
    EXPECT_EQ(theirs->getIdList(), (Ids{b, a}));
    EXPECT_EQ(there.persons->getObjectById(a)->getValues().at("achternaam"), vexa::Value("C"));

    // Removing their current record hands over to the one that remains.
    theirs->setCurrentNumberById(b);
    here.persons->removeObjectById(b);
    ASSERT_TRUE(takeInPersonChanges());
    EXPECT_EQ(theirs->getIdList(), (Ids{a}));
    EXPECT_EQ(theirs->getCurrentId(), a);
}

TEST_F(CollectionsThroughEvents, ALockTakenElsewhereChangesNothing) {
    const std::int64_t a = here.addPerson("A");
    ASSERT_TRUE(takeInPersonChanges());
    auto theirs = there.collection();
    ASSERT_EQ(theirs->getIdList(), (Ids{a}));
    ASSERT_TRUE(here.persons->lockRecord(a).acquired);
    ASSERT_TRUE(takeInPersonChanges());  // the trigger fires, nothing is new
    EXPECT_TRUE(there.database->getChangedIdList("Persoon").empty());
    EXPECT_EQ(theirs->getIdList(), (Ids{a}));
}
