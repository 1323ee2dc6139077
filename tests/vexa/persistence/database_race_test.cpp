// Two workstations (two Database objects on one database, each on its own
// thread) that add records and take locks at the same moment: ids are never
// handed out twice and a free lock goes to exactly one of them. Two that
// start at the same moment both start.
#include <gtest/gtest.h>

#include <tuple>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <thread>

#include "support/database_fixture.h"
#include "support/atonce.h"
#include "vexa/persistence/bulkwrite.h"

namespace {

using namespace vexa;
using namespace vexa::persistence;
using tessivo::test::DatabaseTest;
using tessivo::test::schemaXml;

const std::string kSchema = schemaXml("<table name=\"Item\"><column name=\"naam\" type=\"dbtypes.stringType\"/></table>");

class TwoWorkstations : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (HasFatalFailure()) return;
        std::tie(a, b) = openTwoWorkstations(kSchema);
    }

    // Runs `work(workstation, index)` on both workstations at once, each on
    // its own thread, and rethrows the first failure.
    template <class Work>
    void race(Work work) {
        tessivo::test::runAtOnce([&](int which) { work(which == 0 ? *a : *b, which); });
    }

    Database* a = nullptr;
    Database* b = nullptr;
};

TEST_F(TwoWorkstations, ConcurrentAddsNeverShareAnId) {
    constexpr int perWorkstation = 150;
    std::vector<AddAnswer> answers[2];
    std::barrier start(2);
    race([&](Database& db, int which) {
        start.arrive_and_wait();
        for (int i = 0; i < perWorkstation; ++i)
            answers[which].push_back(db.addRecord("Item", {{"naam", Bytes{std::to_string(which)}}}));
    });
    std::vector<std::int64_t> ids;
    for (const auto& list : answers)
        for (const AddAnswer& answer : list) ids.push_back(answer.id);
    std::sort(ids.begin(), ids.end());
    std::vector<std::int64_t> expected(2 * perWorkstation);
    for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<std::int64_t>(i) + 1;
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(a->getTableSize("Item"), 2 * perWorkstation);
    // Each workstation's versions grow with its own adds.
    for (const auto& list : answers)
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end(),
                                   [](const AddAnswer& x, const AddAnswer& y) { return x.version < y.version; }));
}

TEST_F(TwoWorkstations, ConcurrentIdRequestsNeverShareAnId) {
    constexpr int perWorkstation = 300;
    std::vector<std::int64_t> ids[2];
    std::barrier start(2);
    race([&](Database& db, int which) {
        start.arrive_and_wait();
        for (int i = 0; i < perWorkstation; ++i) ids[which].push_back(db._getTableNextId("Item"));
    });
    std::vector<std::int64_t> all = ids[0];
    all.insert(all.end(), ids[1].begin(), ids[1].end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "an id was handed out twice";
    EXPECT_EQ(all.front(), 1);
    EXPECT_EQ(all.back(), 2 * perWorkstation);
}

TEST_F(TwoWorkstations, AFreeLockGoesToExactlyOne) {
    constexpr int records = 60;
    for (int i = 0; i < records; ++i) a->addRecord("Item", {{"naam", Bytes{"r"}}});
    std::vector<LockAnswer> answers[2];
    std::barrier step(2);
    race([&](Database& db, int which) {
        for (int id = 1; id <= records; ++id) {
            step.arrive_and_wait();  // both try the same record together
            answers[which].push_back(db.lockRecord("Item", id));
        }
    });
    for (int i = 0; i < records; ++i) {
        const LockAnswer& ofA = answers[0][i];
        const LockAnswer& ofB = answers[1][i];
        ASSERT_NE(ofA.acquired, ofB.acquired) << "record " << i + 1;
        const LockAnswer& loser = ofA.acquired ? ofB : ofA;
        const std::string holder = text(scalar("SELECT lockedby FROM Item WHERE id = ?", {i + 1}));
        EXPECT_EQ(loser.holder, holder) << "record " << i + 1;
        EXPECT_TRUE(holder.starts_with(ofA.acquired ? "alice on PC1" : "bob on PC2")) << holder;
        EXPECT_EQ((ofA.acquired ? ofA : ofB).holder, "");
    }
}

// A record removed under its lock while the other workstation compresses:
// the compression may remove the record for good between the removal and
// the release of its lock. Neither step may fail, and no record is left
// locked or removed but not compressed away for ever.
TEST_F(TwoWorkstations, RemovingUnderTheLockWhileTheOtherCompresses) {
    constexpr int records = 200;
    std::atomic<bool> removing{true};
    std::barrier start(2);
    race([&](Database& db, int which) {
        start.arrive_and_wait();
        if (which == 1) {
            while (removing.load()) db.compressDatabase();
            return;
        }
        try {
            for (int i = 0; i < records; ++i) {
                const std::int64_t id = db.addRecord("Item", {{"naam", Bytes{"r"}}}).id;
                ASSERT_TRUE(db.lockRecord("Item", id).acquired) << id;
                db.removeRecord("Item", id);
                db.releaseRecord("Item", id);
            }
        } catch (...) {
            removing = false;
            throw;
        }
        removing = false;
    });
    a->compressDatabase();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Item"), Value(std::int64_t{0}));
}

}  // namespace

namespace {

class StartingTogether : public tessivo::test::DatabaseTest {};

// Two workstations starting at the same moment, on a fresh database and
// again on the one they made: both start, whoever makes what.
TEST_F(StartingTogether, BothWorkstationsStartOnAFreshAndOnAnExistingDatabase) {
    for (const char* round : {"fresh", "existing"}) {
        SCOPED_TRACE(round);
        Database* both[2] = {&open(kSchema), &open(kSchema)};
        EXPECT_NO_THROW(tessivo::test::runAtOnce([&](int which) { both[which]->initialize(); }));
        EXPECT_NO_THROW(both[0]->addRecord("Item", {{"naam", Bytes{std::string("x")}}}));
        closeAll();
    }
}

}  // namespace

namespace {

// Two workstations starting at the same moment with a changed description
// both alter the same table: one alters it, the other waits and finds it
// altered. Neither drops the other's copy, and every record keeps every
// value. Several rounds, so that the two meet at different steps.
TEST_F(StartingTogether, BothWorkstationsAlterAChangedTableWithoutLosingARecord) {
    constexpr int records = 2000;
    const std::string before =
        schemaXml("<table name=\"Item\"><column name=\"naam\" type=\"dbtypes.stringType\"/></table>");
    std::string description = before;
    {
        Database& db = open(before);
        db.initialize();
        // The bulk write ends before its Database does.
        BulkWrite bulk(db, {1000, std::chrono::seconds(10)});
        for (int i = 1; i <= records; ++i) db.addRecord("Item", {{"naam", Bytes{std::to_string(i)}}});
        bulk.commit();
    }
    closeAll();
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        // Each round adds one column and drops the previous round's.
        const std::string added = "extra" + std::to_string(round);
        const std::string after = schemaXml("<table name=\"Item\"><column name=\"naam\" type=\"dbtypes.stringType\"/>"
                                            "<column name=\"" + added + "\" type=\"dbtypes.boolType\"/></table>");
        Database* both[2] = {&open(after), &open(after)};
        EXPECT_NO_THROW(tessivo::test::runAtOnce([&](int which) { both[which]->initialize(); }));
        closeAll();
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM Item"), Value(std::int64_t{records}));
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM Item WHERE CAST(naam AS INTEGER) = id"), Value(std::int64_t{records}));
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM Item WHERE " + added + " = 0"), Value(std::int64_t{records}));
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM temp_Item"), Value(std::int64_t{records}));
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM vexa_columns WHERE tablename = 'Item'"), Value(std::int64_t{2}));
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM vexa_alterations"), Value(std::int64_t{0}));
    }
}

}  // namespace
