// Two workstations editing and removing the same records, the faults that
// the soak run (scripts/soak.sh) found, each in its smallest form: an edit
// under the lock starts from what is stored, a removed record cannot be
// locked, and a compression that removes records for good before another
// workstation took in their removal still takes them out of its
// collections.
#include <gtest/gtest.h>

#include "support/collection_fixture.h"
#include "vexa/core/errors.h"

namespace {

using namespace vexa;
using namespace vexa::persistence;
using tessivo::test::CollectionTest;
using tessivo::test::Ids;

class EditingOnTwoWorkstations : public CollectionTest {
protected:
    void SetUp() override {
        CollectionTest::SetUp();
        if (HasFatalFailure()) return;
        setUpWorkstation(there, "bob", "PC2");
    }
    // Raises the counter of `id` as an edit does: lock, read, store, release.
    static void raise(tessivo::test::Workstation& w, std::int64_t id) {
        ASSERT_TRUE(w.persons->lockRecord(id).acquired);
        const auto object = w.persons->getObjectById(id);
        object->set("aantal", Value(object->get("aantal").asInt() + 1));
        w.persons->updateObject(*object);
        w.persons->releaseRecord(id);
    }
};

TEST_F(EditingOnTwoWorkstations, AnEditUnderTheLockStartsFromWhatTheOtherStored) {
    const std::int64_t id = here.addPerson("A", 0);
    there.persons->getObjectById(id);  // cached there
    raise(here, id);
    // There, the change has not been taken in yet when the next edit starts.
    raise(there, id);
    here.persons->removeFromCache(id);
    EXPECT_EQ(here.persons->getObjectById(id)->get("aantal"), Value(std::int64_t{2}));
}

TEST_F(EditingOnTwoWorkstations, ARemovedRecordCannotBeLocked) {
    const std::int64_t id = here.addPerson("A");
    here.persons->removeObjectById(id);
    EXPECT_THROW(there.persons->lockRecord(id), GetError);
    EXPECT_THROW(there.persons->lockRecord(id, true), GetError);
}

TEST_F(EditingOnTwoWorkstations, ACompressionBeforeTheRemovalWasTakenInStillTakesTheRecordOut) {
    const Ids ids = addPersons(3);
    auto theirs = there.collection();
    ASSERT_EQ(theirs->getSize(), 3);
    here.persons->removeObjectById(ids[1]);
    here.database->compressDatabase();
    there.persons->onDBChanged();
    EXPECT_EQ(theirs->getIdList(), (Ids{ids[0], ids[2]}));
    // Later changes come in as before.
    const std::int64_t d = here.addPerson("D");
    there.persons->onDBChanged();
    EXPECT_EQ(theirs->getSize(), 3);
    EXPECT_TRUE(theirs->contains(d));
}

}  // namespace
