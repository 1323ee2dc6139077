// The open batch of a bulk write (see bulkwrite.h for what a bulk write
// keeps and changes): one read-write transaction of the Database that adds
// run in and reads join, with the adds whose calls have returned and the
// counter rows it holds. Owned by its Database and used only under the
// Database's lock; BulkWrite begins and ends it.
//
// Counters: the batch holds the counter rows of the tables it adds to from
// its first add to each on, counts ids and versions itself, and stores the
// counters just before it commits; a failed add leaves its id and version
// free. A failed commit rolls everything back, tells the tables of the lost
// adds (newest first) and throws BulkCommitError.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vexa/persistence/bulkwrite.h"
#include "vexa/persistence/recordtypes.h"

namespace vexa::fb {
class Transaction;
}  // namespace vexa::fb

namespace vexa::persistence {

class Database;
class Table;

// A table's counter row in vexa_tables: the last id and the last version
// handed out.
struct CounterRow {
    std::int64_t id = 0;
    std::int64_t version = 0;
    bool operator==(const CounterRow&) const = default;
};

class BulkBatch {
public:
    using Work = std::function<void(fb::Transaction&)>;

    explicit BulkBatch(Database& database);
    ~BulkBatch();
    BulkBatch(const BulkBatch&) = delete;
    BulkBatch& operator=(const BulkBatch&) = delete;

    // Whether a BulkWrite is in progress.
    bool active() const { return depth_ > 0; }
    // Begins one level; the outermost one's limits count.
    void begin(const BulkWriteLimits& limits);
    // Ends one level; the outermost commits the open batch (BulkCommitError).
    void end();
    // The adds of the open batch whose calls have returned.
    std::size_t pending() const { return adds_.size(); }
    // The open batch; opens one when there is none.
    fb::Transaction& open();
    // Runs an add's `work` in the open batch (opened when there is none). A
    // lock conflict commits the batch, so that another writer waiting for
    // one of its rows can go on, and runs `work` again in a new one.
    void runIn(const Work& work);
    // Inside the batch: the id and version for the next add to `table`;
    // noteAdd takes them once the add has succeeded.
    CounterRow nextIdAndVersion(fb::Transaction& tr, const std::string& table);
    // Inside the batch: the version for the next change of a record of
    // `table` (the id counter stays); noteAdd takes it once the change has
    // succeeded.
    CounterRow nextVersion(fb::Transaction& tr, const std::string& table);
    void noteAdd(const std::string& table, const CounterRow& taken);
    // After an add ran in the batch: keeps it pending, or commits the batch
    // when it has reached its limits.
    void notePending(Table& table, std::int64_t id, std::int64_t version);
    // The same after a change of an existing record ran in the batch (a
    // counter step); a lost change is told to its table as such.
    void notePendingChange(Table& table, std::int64_t id, std::int64_t version);
    // Commits the open batch, if any. On failure rolls it back, tells the
    // tables of the pending adds, and throws BulkCommitError counting those
    // adds plus `alsoLost` (an add whose call has not returned yet).
    void commit(std::size_t alsoLost = 0);

private:
    struct PendingAdd {
        Table* table;
        std::int64_t id;
        std::int64_t version;
        bool added = true;  // false: a change of an existing record
    };
    void keepPending(const PendingAdd& write);
    // The counter of `table` in the open batch, taken on first use.
    struct Counter;
    Counter& counterOf(fb::Transaction& tr, const std::string& table);
    // Per table added to in the open batch: the counter as stored and the
    // last id and version handed out.
    struct Counter {
        CounterRow stored;
        CounterRow last;
    };

    Database& database_;
    int depth_ = 0;  // nested BulkWrites; 0: none
    BulkWriteLimits limits_;
    std::unique_ptr<fb::Transaction> batch_;  // the open batch, or none
    std::chrono::steady_clock::time_point batchStarted_;
    std::vector<PendingAdd> adds_;
    std::map<std::string, Counter> counters_;
};

}  // namespace vexa::persistence
