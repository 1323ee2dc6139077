// Bulk writes against the test server: adds that commit in batches, what this
// workstation and another one see before and after a batch commits, the id
// counter and the versions when another workstation writes at the same time,
// the writes that commit the batch first, and a batch that is lost.
#include <gtest/gtest.h>

#include <tuple>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "support/database_fixture.h"
#include "vexa/core/errors.h"
#include "vexa/persistence/bulkwrite.h"
#include "vexa/persistence/table.h"
#include "vexa/persistence/changelistener.h"

namespace {

using namespace std::chrono_literals;
using namespace vexa;
using namespace vexa::persistence;
using tessivo::test::DatabaseTest;
using tessivo::test::schemaXml;

const std::string kSchema = schemaXml(
    "<table name=\"Item\"><column name=\"naam\" type=\"dbtypes.stringType\"/></table>"
    "<table name=\"Other\"><column name=\"naam\" type=\"dbtypes.stringType\"/></table>");

ValuesMap named(const std::string& name) { return {{"naam", Bytes{name}}}; }

// Batches that only a count or an explicit commit ends.
BulkWriteLimits everyRecords(std::size_t n) { return {n, std::chrono::hours(1)}; }

class RecordingModel : public TableModel {
public:
    explicit RecordingModel(Table& table) : table_(table) { table.setModel(this); }
    ~RecordingModel() override { table_.setModel(nullptr); }
    void onAddObject(std::int64_t id) override { calls.push_back("add " + std::to_string(id)); }
    void onUpdateObject(std::int64_t id) override { calls.push_back("update " + std::to_string(id)); }
    void onRemoveObject(std::int64_t id) override { calls.push_back("remove " + std::to_string(id)); }
    void onDBChanged(const std::vector<std::int64_t>& ids) override { changed.push_back(ids); }
    std::vector<std::string> calls;
    std::vector<std::vector<std::int64_t>> changed;

private:
    Table& table_;
};

class BulkWriteTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (HasFatalFailure()) return;
        std::tie(a, b) = openTwoWorkstations(kSchema);
    }
    Database* a = nullptr;
    Database* b = nullptr;
};

TEST_F(BulkWriteTest, AddsCommitInBatchesAndThisWorkstationSeesThemAtOnce) {
    BulkWrite bulk(*a, everyRecords(3));
    a->addRecord("Item", named("een"));
    a->addRecord("Item", named("twee"));
    EXPECT_EQ(bulk.pendingRecords(), 2u);
    // This workstation reads in the batch ...
    EXPECT_EQ(a->getTableSize("Item"), 2);
    EXPECT_EQ(a->getRecord("Item", 2).at("naam"), Value(Bytes{"twee"}));
    EXPECT_EQ(a->getIdList("Item", {Condition::equals("Item", "naam", "een")}), (std::vector<std::int64_t>{1}));
    EXPECT_TRUE(a->checkRecordWithConditions("Item", 2, {}));
    // ... the other one sees nothing until it commits.
    EXPECT_EQ(b->getTableSize("Item"), 0);

    a->addRecord("Item", named("drie"));  // the third add closes the batch
    EXPECT_EQ(bulk.pendingRecords(), 0u);
    EXPECT_EQ(b->getTableSize("Item"), 3);

    a->addRecord("Item", named("vier"));
    bulk.commit();
    EXPECT_EQ(b->getTableSize("Item"), 4);
    EXPECT_TRUE(a->isBulkWriteActive());
}

TEST_F(BulkWriteTest, TheEndCommitsWhatIsPendingAndNestedOnesWait) {
    {
        BulkWrite outer(*a, everyRecords(100));
        {
            BulkWrite inner(*a, everyRecords(1));  // the outer limits count
            a->addRecord("Item", named("een"));
            a->addRecord("Item", named("twee"));
        }
        EXPECT_EQ(b->getTableSize("Item"), 0);
        EXPECT_TRUE(a->isBulkWriteActive());
    }
    EXPECT_FALSE(a->isBulkWriteActive());
    EXPECT_EQ(b->getTableSize("Item"), 2);
    // Single adds commit on their own again.
    a->addRecord("Item", named("drie"));
    EXPECT_EQ(b->getTableSize("Item"), 3);
}

TEST_F(BulkWriteTest, TheIdCounterIsStoredWithTheBatchAndAFailedAddLeavesItsIdFree) {
    {
        BulkWrite bulk(*a, everyRecords(100));
        EXPECT_EQ(a->addRecord("Item", named("een")).id, 1);
        EXPECT_ANY_THROW(a->addRecord("Item", {{"naam", Bytes{std::string(300, 'x')}}}));  // too long
        EXPECT_EQ(a->addRecord("Item", named("twee")).id, 2);
        EXPECT_EQ(a->addRecord("Other", named("ander")).id, 1);
    }
    EXPECT_EQ(scalar("SELECT id FROM vexa_tables WHERE name = 'Item'"), Value(std::int64_t{2}));
    EXPECT_EQ(scalar("SELECT id FROM vexa_tables WHERE name = 'Other'"), Value(std::int64_t{1}));
    EXPECT_EQ(b->addRecord("Item", named("drie")).id, 3);
}

// Another workstation adding and changing in the same table while this one
// loads in batches: every id once, and no two changes with one version, so
// that whoever has taken in a version has seen every change below it.
TEST_F(BulkWriteTest, IdsAndVersionsStayDistinctWhileAnotherWorkstationWrites) {
    const std::int64_t shared = b->addRecord("Item", named("gedeeld")).id;
    constexpr int perWorkstation = 120;
    std::vector<AddAnswer> added[2];
    std::vector<std::int64_t> changedVersions;
    std::exception_ptr failure[2];
    std::thread loader([&] {
        try {
            BulkWrite bulk(*a, {7, 5ms});
            for (int i = 0; i < perWorkstation; ++i) added[0].push_back(a->addRecord("Item", named("a")));
        } catch (...) {
            failure[0] = std::current_exception();
        }
    });
    std::thread other([&] {
        try {
            for (int i = 0; i < perWorkstation; ++i) {
                added[1].push_back(b->addRecord("Item", named("b")));
                changedVersions.push_back(b->updateRecord("Item", shared, named("b" + std::to_string(i))));
            }
        } catch (...) {
            failure[1] = std::current_exception();
        }
    });
    loader.join();
    other.join();
    for (auto& f : failure)
        if (f) std::rethrow_exception(f);

    std::set<std::int64_t> ids{shared}, versions;
    std::size_t answers = changedVersions.size() + 1;
    versions.insert(changedVersions.begin(), changedVersions.end());
    versions.insert(1);  // the shared record's first version
    for (const auto& list : added)
        for (const AddAnswer& answer : list) {
            ids.insert(answer.id);
            versions.insert(answer.version);
            ++answers;
        }
    EXPECT_EQ(ids.size(), 2u * perWorkstation + 1);
    EXPECT_EQ(*ids.rbegin(), 2 * perWorkstation + 1);
    EXPECT_EQ(versions.size(), answers) << "two changes got one version";
    EXPECT_EQ(scalar("SELECT id FROM vexa_tables WHERE name = 'Item'"), Value(std::int64_t{2 * perWorkstation + 1}));
}

// The batch holds the table's counter row: another workstation's change of
// that table waits for the commit and gets a version above the batch's, and
// this workstation's table takes it in.
TEST_F(BulkWriteTest, AChangeOfAnotherWorkstationWaitsForTheBatch) {
    const std::int64_t existing = b->addRecord("Item", named("oud")).id;
    Table& items = a->getTableByName("Item");
    items.setLastVersion(a->getLastVersion("Item"));
    RecordingModel model(items);
    BulkWrite bulk(*a, everyRecords(100));
    const std::int64_t pending = items.addObject({{"naam", "nieuw"}})->getId();

    std::atomic<bool> done{false};
    std::int64_t otherVersion = 0;
    std::thread change([&] {
        otherVersion = b->updateRecord("Item", existing, named("veranderd"));
        done = true;
    });
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(done.load()) << "the change did not wait for the batch";
    bulk.commit();
    change.join();
    EXPECT_GT(otherVersion, a->getRecordVersion("Item", pending));

    items.onDBChanged();
    ASSERT_EQ(model.changed.size(), 1u);
    EXPECT_EQ(model.changed[0], (std::vector<std::int64_t>{existing}));
}

TEST_F(BulkWriteTest, LocksAndChangesCommitTheBatchFirst) {
    const std::int64_t existing = a->addRecord("Item", named("oud")).id;
    BulkWrite bulk(*a, everyRecords(100));
    const std::int64_t pending = a->addRecord("Item", named("nieuw")).id;

    // A lock is seen by others at once, and so is the record it is on.
    EXPECT_TRUE(a->lockRecord("Item", pending).acquired);
    EXPECT_EQ(bulk.pendingRecords(), 0u);
    const LockAnswer refused = b->lockRecord("Item", pending);
    EXPECT_FALSE(refused.acquired);
    EXPECT_TRUE(refused.holder.starts_with("alice on PC1")) << refused.holder;

    a->addRecord("Item", named("nog een"));
    a->updateRecord("Item", existing, named("veranderd"));
    EXPECT_EQ(bulk.pendingRecords(), 0u);
    EXPECT_EQ(b->getTableSize("Item"), 3);
    EXPECT_EQ(b->getRecord("Item", existing).at("naam"), Value(Bytes{"veranderd"}));
}

TEST_F(BulkWriteTest, OtherWorkstationsHearOfTheRecordsWhenTheBatchCommits) {
    std::mutex mutex;
    std::condition_variable heard;
    std::vector<std::string> tables;
    Subscription listening = b->changes().addUpdateListener([&](const std::string& table) {
        std::lock_guard<std::mutex> lock(mutex);
        tables.push_back(table);
        heard.notify_all();
    });
    BulkWrite bulk(*a, everyRecords(100));
    a->addRecord("Item", named("een"));
    a->addRecord("Item", named("twee"));
    {
        std::unique_lock<std::mutex> lock(mutex);
        EXPECT_FALSE(heard.wait_for(lock, 300ms, [&] { return !tables.empty(); })) << "heard before the commit";
    }
    bulk.commit();
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(heard.wait_for(lock, 10s, [&] { return !tables.empty(); }));
    EXPECT_EQ(tables.front(), "Item");
}

// A batch whose commit fails (here: its connection is gone) takes its
// records with it; the table forgets them and its model hears they are gone.
TEST_F(BulkWriteTest, ALostBatchIsTakenBackFromTheTableAndItsModel) {
    Table& items = a->getTableByName("Item");
    items.setLastVersion(a->getLastVersion("Item"));
    RecordingModel model(items);
    {
        BulkWrite bulk(*a, everyRecords(100));
        auto first = items.addObject({{"naam", "een"}});
        items.addObject({{"naam", "twee"}});
        EXPECT_EQ(items.getLastVersion(), 2);

        a->getConnection().detach();
        try {
            bulk.commit();
            FAIL() << "the commit of a batch without connection succeeded";
        } catch (const BulkCommitError& e) {
            EXPECT_EQ(e.lostRecords(), 2u);
        }
        EXPECT_TRUE(first->isDeleted());
        EXPECT_EQ(items.getCachedObject(1), nullptr);
        EXPECT_EQ(items.getCachedObject(2), nullptr);
        EXPECT_EQ(items.getLastVersion(), 0);
    }
    EXPECT_EQ(model.calls, (std::vector<std::string>{"add 1", "add 2", "remove 2", "remove 1"}));
    EXPECT_EQ(b->getTableSize("Item"), 0);
    EXPECT_EQ(b->addRecord("Item", named("na")).id, 1);
}

}  // namespace
