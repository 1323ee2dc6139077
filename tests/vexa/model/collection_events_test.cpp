// Two workstations joined by the database events alone: a store on one
// reaches the other's change listener, whose table name the other's GUI
// thread (here: the test thread) hands to its table, which brings the
// collections up to date.
#include <gtest/gtest.h>

#include <chrono>

#include "support/collection_fixture.h"
#include "support/tablenamequeue.h"
#include "vexa/persistence/changelistener.h"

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
        listener = there.database->changes().addUpdateListener([this](const std::string& t) { queue.push(t); });
    }
    void TearDown() override {
        listener.reset();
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
    vexa::Subscription listener;
};

}  // namespace

TEST_F(CollectionsThroughEvents, AddChangeAndRemoveArriveAtTheOtherWorkstation) {
    ASSERT_TRUE(there.database->changes().isRunning());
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

// Compressing removes deleted records for good, often the ones with the
// highest versions. A change stored afterwards by yet another workstation
// must still get a version above every version the watching workstation
// has taken in, or it would never look at it.
TEST_F(CollectionsThroughEvents, VersionsOnlyGrowAfterCompressRemovedTheHighest) {
    const std::int64_t a = here.addPerson("A");
    const std::int64_t b = here.addPerson("B");
    ASSERT_TRUE(takeInPersonChanges());
    auto theirs = there.collection();
    ASSERT_EQ(theirs->getIdList().size(), 2u);

    here.persons->removeObjectById(b);  // now the highest version
    ASSERT_TRUE(takeInPersonChanges());
    const std::int64_t seen = there.persons->getLastVersion();
    ASSERT_EQ(seen, here.database->getRecordVersion("Persoon", b));
    here.database->compressDatabase();
    ASSERT_LT(here.database->getLastVersion("Persoon"), seen);

    // A third workstation stores a change.
    tessivo::test::Workstation third;
    setUpWorkstation(third, "carol", "PC3");
    auto record = third.persons->getObjectById(a);
    record->getField("achternaam").set(vexa::Value("Nieuw"));
    third.persons->updateObject(*record);
    EXPECT_GT(third.database->getRecordVersion("Persoon", a), seen);

    ASSERT_TRUE(takeInPersonChanges());
    EXPECT_EQ(theirs->getIdList(), (Ids{a}));
    EXPECT_EQ(there.persons->getObjectById(a)->getValues().at("achternaam"), vexa::Value("Nieuw"));
}
