// The counters: numbers taken in the database in one step, so that two
// workstations never get the same one; the single counters' record; the
// named counters' rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>

#include "stdapp/volgnummer/counters.h"
#include "support/atonce.h"
#include "support/testdatabase.h"
#include "vexa/persistence/bulkwrite.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/table.h"

namespace tessivo::test {
namespace {

// Opens two Database objects, here_ and there_, on one database and takes numbers from both to
// check that none is given twice. A single counter stores the next number to give: at 7 it gives 7
// and becomes 8. A named counter stores the last number given: at 1000 it gives 1001 and keeps
// that. Each Database caches its records, so a test drops or refreshes the cached one before it
// reads what the other side wrote. The named number is a text column, the single one a whole
// number from 1 up.
constexpr const char* kCounterSchema = R"xml(<vexa><database>
  <table name="Volgnummer">
    <column name="naam" type="dbtypes.StringType(60)"/>
    <column name="nummer" type="dbtypes.StringType(20)"/>
  </table>
  <table name="Volgnummer_Persoon">
    <column name="nummer" type="dbtypes.IntType(1, 2147483647)"/>
  </table>
</database></vexa>)xml";

class Counters : public DatabaseSuite<Counters> {
protected:
    void SetUp() override {
        DatabaseSuite::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function. Without this check the code
        // below would go on without a usable database.
        if (HasFatalFailure()) return;
        // Must come before the workstations are made, because both are built from nodes of this
        // document.
        ASSERT_TRUE(schema_.load_string(kCounterSchema));
        here_ = workstation();
        there_ = workstation();
        // Removes what an earlier test left behind, so every test starts with empty counters.
        for (const char* name : {"Volgnummer", "Volgnummer_Persoon"}) {
            vexa::persistence::Table& t = here_->getTableByName(name);
            for (std::int64_t id : t.getIdList()) t.removeObjectById(id);
        }
    }
    // Each call makes a separate Database with its own cache on the suite's database, which is
    // what lets two of them stand for two workstations.
    std::unique_ptr<vexa::persistence::Database> workstation() {
        auto database = std::make_unique<vexa::persistence::Database>(schema_.document_element().first_child(),
                                                                      db().server().host, db().path(), db().password());
        database->initialize();
        return database;
    }
    vexa::persistence::Table& persons(vexa::persistence::Database& d) { return d.getTableByName("Volgnummer_Persoon"); }
    vexa::persistence::Table& named(vexa::persistence::Database& d) { return d.getTableByName("Volgnummer"); }

    // Declared before the databases, so it is destroyed after them. The nodes they were built from
    // are only handles into this document.
    pugi::xml_document schema_;
    std::unique_ptr<vexa::persistence::Database> here_, there_;
};

TEST_F(Counters, TwoWorkstationsTakingNumbersAtOnceNeverShareOne) {
    // One list for each thread, so the threads share no container and need no lock.
    std::vector<std::int64_t> taken[2];
    vexa::persistence::Database* workstations[2] = {here_.get(), there_.get()};
    // The table starts empty: both may find it so, and only one adds the record.
    runAtOnce([&](int which) {
        for (int i = 0; i < 200; ++i)
            taken[which].push_back(stdapp::volgnummer::takeSingleNumber(persons(*workstations[which])));
    });
    std::set<std::int64_t> all(taken[0].begin(), taken[0].end());
    all.insert(taken[1].begin(), taken[1].end());
    // 400 different numbers with lowest 1 and highest 400 mean that there is no duplicate and also
    // no gap.
    EXPECT_EQ(all.size(), 400u);
    EXPECT_EQ(*all.begin(), 1);
    EXPECT_EQ(*all.rbegin(), 400);
    EXPECT_EQ(persons(*here_).getSize(), 1);
    // Each side sees its own numbers rise, whatever the other side takes in between.
    for (const auto& own : taken) EXPECT_TRUE(std::is_sorted(own.begin(), own.end()));
}

// An import takes its numbers inside a bulk write, whose batch holds the
// counter until it commits; the other workstation takes numbers one by one,
// or inside a bulk write of its own.
TEST_F(Counters, NumbersTakenInsideBulkWritesAreNeverSharedWithAnotherWorkstation) {
    for (const bool bothInBulk : {false, true}) {
        SCOPED_TRACE(bothInBulk ? "both in bulk writes" : "one in a bulk write");
        // Empties the counter for the second round too, so both rounds start at 1 and can expect
        // the same numbers.
        for (std::int64_t id : persons(*here_).getIdList()) persons(*here_).removeObjectById(id);
        std::vector<std::int64_t> taken[2];
        vexa::persistence::Database* workstations[2] = {here_.get(), there_.get()};
        runAtOnce([&](int which) {
            // Optional, because in the first round only thread 0 works in a bulk write. It lives
            // inside the lambda, so it has ended before runAtOnce returns and the checks start.
            std::optional<vexa::persistence::BulkWrite> bulk;
            // Small batches, so that several commit while the other side waits.
            if (which == 0 || bothInBulk) bulk.emplace(*workstations[which], vexa::persistence::BulkWriteLimits{7});
            // Each number taken is one more pending record, so 200 of them pass the limit of 7
            // many times.
            for (int i = 0; i < 200; ++i)
                taken[which].push_back(stdapp::volgnummer::takeSingleNumber(persons(*workstations[which])));
        });
        std::set<std::int64_t> all(taken[0].begin(), taken[0].end());
        all.insert(taken[1].begin(), taken[1].end());
        EXPECT_EQ(all.size(), 400u);
        EXPECT_EQ(*all.begin(), 1);
        EXPECT_EQ(*all.rbegin(), 400);
        EXPECT_EQ(persons(*there_).getSize(), 1);
        const std::int64_t id = persons(*there_).getIdList().front();
        // Without this the value could come from the cache of there_ and miss the last numbers
        // that here_ took.
        persons(*there_).removeFromCache(id);
        // 400 numbers were given from 1 on, and the record holds the next one.
        EXPECT_EQ(persons(*there_).getObjectById(id)->get("nummer"), vexa::Value(std::int64_t{401}));
    }
}

TEST_F(Counters, NumbersTakenInsideABulkWriteAreSeenAtOnceAndCommittedWithIt) {
    // Taken outside the bulk write, so the record exists and is committed with 2 before the batch
    // starts.
    EXPECT_EQ(stdapp::volgnummer::takeSingleNumber(persons(*here_)), 1);
    const std::int64_t id = persons(*here_).getIdList().front();
    {
        // Limits of 1000 records and one hour are far out of reach here, so the batch commits only
        // when the block ends.
        vexa::persistence::BulkWrite bulk(*here_, {1000, std::chrono::hours(1)});
        // The bulk write sees its own uncommitted change, otherwise the second call would give 2
        // again.
        EXPECT_EQ(stdapp::volgnummer::takeSingleNumber(persons(*here_)), 2);
        EXPECT_EQ(stdapp::volgnummer::takeSingleNumber(persons(*here_)), 3);
        EXPECT_EQ(bulk.pendingRecords(), 2u);
        // Not committed yet: the other workstation still reads the old number.
        persons(*there_).removeFromCache(id);
        EXPECT_EQ(persons(*there_).getObjectById(id)->get("nummer"), vexa::Value(std::int64_t{2}));
    }
    // The batch is committed now. This call lets there_ notice it and replace the 2 it has just
    // cached.
    persons(*there_).onDBChanged();
    EXPECT_EQ(persons(*there_).getObjectById(id)->get("nummer"), vexa::Value(std::int64_t{4}));
}

TEST_F(Counters, TwoWorkstationsTakingNamedNumbersAtOnceNeverShareOne) {
    // The stored 1000 counts as already given, so the first number taken is 1001.
    const std::int64_t id = named(*here_).addObject({{"naam", "Offertes"}, {"nummer", "1000"}})->getId();
    std::vector<std::int64_t> taken[2];
    vexa::persistence::Database* workstations[2] = {here_.get(), there_.get()};
    runAtOnce([&](int which) {
        for (int i = 0; i < 200; ++i)
            taken[which].push_back(stdapp::volgnummer::takeNamedNumber(named(*workstations[which]), id));
    });
    std::set<std::int64_t> all(taken[0].begin(), taken[0].end());
    all.insert(taken[1].begin(), taken[1].end());
    EXPECT_EQ(all.size(), 400u);
    // Together with the 400 different numbers and the final 1400 this leaves no gap.
    EXPECT_EQ(*all.begin(), 1001);
    // Numbers taken by there_ may have passed the copy that here_ holds, so the record is read
    // anew.
    named(*here_).removeFromCache(id);
    EXPECT_EQ(named(*here_).getObjectById(id)->get("nummer"), vexa::Value("1400"));
}

TEST_F(Counters, ATakenNumberReachesTheOtherWorkstationAsAChange) {
    const std::int64_t first = stdapp::volgnummer::takeSingleNumber(persons(*here_));
    EXPECT_EQ(first, 1);
    // The record was made by here_, and there_ finds its id in the shared database.
    const std::int64_t id = persons(*there_).getIdList().front();
    persons(*there_).onDBChanged();
    EXPECT_EQ(persons(*there_).getObjectById(id)->get("nummer"), vexa::Value(std::int64_t{2}));  // cached now
    EXPECT_EQ(stdapp::volgnummer::takeSingleNumber(persons(*here_)), 2);
    // The value 2 is in the cache of there_, and this call is what makes the new 3 visible.
    persons(*there_).onDBChanged();
    EXPECT_EQ(persons(*there_).getObjectById(id)->get("nummer"), vexa::Value(std::int64_t{3}));
}

TEST_F(Counters, TheFirstRecordInNumberOrderIsUsedAndAnEmptyNumberCountsAsOne) {
    vexa::persistence::Table& t = persons(*here_);
    // The higher number is added first, so using the first record added instead of the lowest
    // number would give 50.
    const std::int64_t high = t.addObject({{"nummer", std::int64_t{50}}})->getId();
    const std::int64_t low = t.addObject({{"nummer", std::int64_t{7}}})->getId();
    EXPECT_EQ(stdapp::volgnummer::singleCounterRecord(t), low);
    EXPECT_EQ(stdapp::volgnummer::takeSingleNumber(t), 7);
    EXPECT_EQ(t.getObjectById(low)->get("nummer"), vexa::Value(std::int64_t{8}));
    // Taking a number changes only the record that was chosen.
    EXPECT_EQ(t.getObjectById(high)->get("nummer"), vexa::Value(std::int64_t{50}));
    // Both records go, so that the one with the empty number is the only candidate.
    t.removeObjectById(high);
    t.removeObjectById(low);
    t.addObject({{"nummer", vexa::Value()}});
    // The empty number gives 1 and the record then holds 2, which the next call gives.
    EXPECT_EQ(stdapp::volgnummer::takeSingleNumber(t), 1);
    EXPECT_EQ(stdapp::volgnummer::takeSingleNumber(t), 2);
}

TEST_F(Counters, ANamedCounterWithoutAWholeNumberIsRefused) {
    vexa::persistence::Table& t = named(*here_);
    const std::int64_t letters = t.addObject({{"naam", "x"}, {"nummer", "abc"}})->getId();
    EXPECT_THROW(stdapp::volgnummer::takeNamedNumber(t, letters), vexa::ValueError);
    // The refusal comes before anything is written, so the text is still there.
    EXPECT_EQ(t.getObjectById(letters)->get("nummer"), vexa::Value("abc"));
    const std::int64_t empty = t.addObject({{"naam", "y"}, {"nummer", vexa::Value()}})->getId();
    // An empty number counts as nothing given yet, so the first one is 1 and no error is raised.
    EXPECT_EQ(stdapp::volgnummer::takeNamedNumber(t, empty), 1);
    EXPECT_THROW(stdapp::volgnummer::takeNamedNumber(t, 999999), vexa::GetError);
}

TEST(NamedCounterRules, ANameAndAWholeNumberAreRequired) {
    using vexa::Value;
    struct Case {
        Value naam, nummer;
        // Empty when the values are accepted.
        std::optional<std::string> message;
    };
    const Case cases[] = {
        {Value("Offertes"), Value("12"), std::nullopt},
        {Value("Offertes"), Value("abc"), "Please enter valid sequence number"},
        {Value("Offertes"), Value("1 2"), "Please enter valid sequence number"},
        {Value("Offertes"), Value(), "Please enter valid sequence number"},
        {Value(), Value("12"), "Please enter name"},
    };
    for (const Case& c : cases) {
        const auto refusal = stdapp::volgnummer::checkNamedCounter({{"naam", c.naam}, {"nummer", c.nummer}});
        // The message is read only if there is a refusal, because accepted values give nothing to
        // dereference.
        EXPECT_EQ(refusal ? std::optional<std::string>(refusal->message) : std::nullopt, c.message)
            << c.naam.repr() << " " << c.nummer.repr();
    }
    // With both fields wrong the title is that of the number, so the number is checked first. The
    // name gets its turn once the number is valid.
    EXPECT_EQ(stdapp::volgnummer::checkNamedCounter({{"naam", Value()}, {"nummer", Value("x")}})->title,
              "Invalid data");
    EXPECT_EQ(stdapp::volgnummer::checkNamedCounter({{"naam", Value()}, {"nummer", Value("1")}})->title,
              "Invalid name");
}

}  // namespace
}  // namespace tessivo::test
