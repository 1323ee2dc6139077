// The record cache keeps a bounded number of objects itself and answers for
// any object still held elsewhere, one object per record while it is in use.
#include <gtest/gtest.h>

#include "support/database_fixture.h"
#include "vexa/persistence/recordcache.h"
#include "vexa/persistence/table.h"

namespace {

using namespace vexa::persistence;
using tessivo::test::DatabaseTest;
using tessivo::test::schemaXml;

class RecordCaches : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (HasFatalFailure()) return;
        table = &openInitialized(schemaXml("<table name=\"Persoon\">"
                                           "<column name=\"achternaam\" type=\"dbtypes.stringType\"/></table>"))
                     .getTableByName("Persoon");
    }
    std::shared_ptr<DBObject> object(std::int64_t id) {
        return DBObject::create(*table, id, {{"achternaam", "P" + std::to_string(id)}});
    }
    Table* table = nullptr;
};

TEST_F(RecordCaches, KeepsTheMostRecentlyUsedWithinItsBound) {
    RecordCache cache(3);
    for (std::int64_t id = 1; id <= 3; ++id) cache.put(object(id));
    ASSERT_NE(cache.get(1), nullptr);  // 1 is now the most recent, 2 the oldest
    cache.put(object(4));
    EXPECT_EQ(cache.get(2), nullptr);
    for (std::int64_t id : {1, 3, 4}) EXPECT_NE(cache.get(id), nullptr) << id;
    EXPECT_EQ(cache.keptCount(), 3u);
}

TEST_F(RecordCaches, AnObjectInUseElsewhereIsAnsweredBeyondTheBound) {
    RecordCache cache(2);
    auto held = object(1);
    cache.put(held);
    for (std::int64_t id = 2; id <= 10; ++id) cache.put(object(id));
    EXPECT_EQ(cache.get(1), held);
    // Put back among the kept ones, it stays after its holder lets go.
    const std::weak_ptr<DBObject> weak = held;
    cache.put(object(11));
    held.reset();
    EXPECT_FALSE(weak.expired());
    EXPECT_NE(cache.get(1), nullptr);
}

TEST_F(RecordCaches, BrowsingAnyNumberOfRecordsKeepsOnlyTheBoundAlive) {
    RecordCache cache(50);
    std::vector<std::weak_ptr<DBObject>> all;
    for (std::int64_t id = 1; id <= 20000; ++id) {
        auto o = object(id);
        all.push_back(o);
        cache.put(std::move(o));
        if (id % 7 == 0) cache.get(id - 3);  // now and then one read again
    }
    std::size_t alive = 0;
    for (const auto& w : all) alive += !w.expired();
    EXPECT_EQ(alive, 50u);
    EXPECT_EQ(cache.keptCount(), 50u);
}

TEST_F(RecordCaches, ARemovedOrReplacedRecordIsAnsweredAnew) {
    RecordCache cache(5);
    const auto first = object(1);
    cache.put(first);
    cache.remove(1);
    EXPECT_EQ(cache.get(1), nullptr);  // even though `first` is still held

    cache.put(first);
    const auto second = object(1);
    cache.put(second);
    EXPECT_EQ(cache.get(1), second);
    EXPECT_EQ(cache.keptCount(), 1u);

    cache.clear();
    EXPECT_EQ(cache.get(1), nullptr);
    EXPECT_EQ(cache.keptCount(), 0u);
}

}  // namespace
