// Bulk writes (see bulkwrite.h) and their open batch (bulkbatch.h). Adds run
// in the batch, reads join it, and every other write of the Database
// commits it first (inWriteTransaction, executeAndCommit).
#include <exception>
#include <thread>

#include "vexa/core/logger.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/bulkbatch.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/fillmessage.h"
#include "vexa/persistence/firebird/statement.h"
#include "vexa/persistence/firebird/transaction.h"

namespace vexa::persistence {

namespace {
// As for single writes: each retry follows the end of the other writer's
// transaction, so every retry can make progress.
constexpr int maxConflictRetries = 1000;
}  // namespace

// The mutex is recursive, so a thread already inside a Database call can take it again.
BulkWrite::BulkWrite(Database& database, BulkWriteLimits limits) : database_(database) {
    std::lock_guard<std::recursive_mutex> lock(database_.mutex_);
    database_.bulk_->begin(limits);
}

// An exception leaving a destructor would end the program, so the failure stops here. By then
// commit has already told the tables about their lost records.
BulkWrite::~BulkWrite() {
    try {
        std::lock_guard<std::recursive_mutex> lock(database_.mutex_);
        database_.bulk_->end();
    } catch (const std::exception& e) {
        debug("BulkWrite: the last batch could not be stored", e.what());
    }
}

void BulkWrite::commit() {
    std::lock_guard<std::recursive_mutex> lock(database_.mutex_);
    database_.bulk_->commit();
}

// Changes kept by notePendingChange count too, and the number returns to zero with every commit.
std::size_t BulkWrite::pendingRecords() const {
    std::lock_guard<std::recursive_mutex> lock(database_.mutex_);
    return database_.bulk_->pending();
}

// True for the whole life of a BulkWrite, even between batches when no transaction is open.
bool Database::isBulkWriteActive() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return bulk_->active();
}

BulkBatch::BulkBatch(Database& database) : database_(database) {}

// Defined here because the header only forward declares fb::Transaction, and unique_ptr needs the
// complete type to delete it.
BulkBatch::~BulkBatch() = default;

// With an outer limit of 500 records and an inner one of 10, depth_ goes from 0 to 2 and 500 stays
// in force.
void BulkBatch::begin(const BulkWriteLimits& limits) {
    if (depth_++ == 0) limits_ = limits;
}

void BulkBatch::end() {
    // An inner end leaves the batch open. For the outermost, depth_ is already 0 when commit runs,
    // so the bulk write is over even if that throws.
    if (depth_ == 0 || --depth_ > 0) return;
    commit();
}

// The time limit counts from the opening of the transaction, not from the start of the BulkWrite,
// so idle time between batches does not use it up.
fb::Transaction& BulkBatch::open() {
    if (!batch_) {
        batch_ = std::make_unique<fb::Transaction>(database_.getConnection());
        batchStarted_ = std::chrono::steady_clock::now();
    }
    return *batch_;
}

// The work may run many times, so it must ask for its id and version anew on each run: the commit
// between attempts drops the cached counters.
void BulkBatch::runIn(const Work& work) {
    for (int attempt = 1;; ++attempt) {
        try {
            work(open());
            return;
        } catch (const fb::Error& e) {
            // A failed statement leaves the batch as it was before it.
            if (!e.isLockConflict() || attempt >= maxConflictRetries) throw;
        }
        // Outside the try, so a BulkCommitError goes to the caller and the work is not repeated.
        commit();
        if (attempt % 10 == 0) std::this_thread::yield();
    }
}

BulkBatch::Counter& BulkBatch::counterOf(fb::Transaction& tr, const std::string& table) {
    auto it = counters_.find(table);
    if (it == counters_.end()) {
        // The row is locked and read once per batch and table; later calls use the cached entry.
        // If this throws, nothing is cached.
        const CounterRow stored = database_.lockCounterIn(tr, table);
        it = counters_.emplace(table, Counter{stored, stored}).first;
    }
    return it->second;
}

// Only looks ahead: with last at id 41 and version 90 it returns 42 and 91, and returns them again
// until noteAdd stores them.
CounterRow BulkBatch::nextIdAndVersion(fb::Transaction& tr, const std::string& table) {
    const Counter& counter = counterOf(tr, table);
    return {counter.last.id + 1, counter.last.version + 1};
}

CounterRow BulkBatch::nextVersion(fb::Transaction& tr, const std::string& table) {
    const Counter& counter = counterOf(tr, table);
    return {counter.last.id, counter.last.version + 1};
}

// Must come before notePending or notePendingChange, which may commit and clear the counters; at()
// throws for a table without an entry.
void BulkBatch::noteAdd(const std::string& table, const CounterRow& taken) { counters_.at(table).last = taken; }

void BulkBatch::notePending(Table& table, std::int64_t id, std::int64_t version) {
    keepPending({&table, id, version, true});
}

void BulkBatch::notePendingChange(Table& table, std::int64_t id, std::int64_t version) {
    keepPending({&table, id, version, false});
}

void BulkBatch::keepPending(const PendingAdd& write) {
    // The write in hand is counted: at a limit of 500 it commits when 499 are pending. Time is
    // checked only here, so no timer closes an idle batch.
    const bool full = adds_.size() + 1 >= limits_.recordsPerCommit ||
                      std::chrono::steady_clock::now() - batchStarted_ >= limits_.maxBatchTime;
    if (full) {
        // This write commits with the batch; should that fail, its caller
        // learns it from the error, not from its table.
        commit(1);
        return;
    }
    adds_.push_back(write);
}

void BulkBatch::commit(std::size_t alsoLost) {
    if (!batch_) return;
    // All state moves into locals before anything can fail, so the object is ready for a new batch
    // whatever happens below. The clear calls are needed because a moved-from container has no
    // guaranteed content.
    std::unique_ptr<fb::Transaction> batch = std::move(batch_);
    std::vector<PendingAdd> adds = std::move(adds_);
    adds_.clear();
    const std::map<std::string, Counter> counters = std::move(counters_);
    counters_.clear();
    try {
        // One update per table covers the whole batch: three adds starting from id 41 and version
        // 90 store 44 and 93. Running it in the batch makes the counters commit or roll back with
        // their records.
        for (const auto& [table, counter] : counters)
            if (counter.last != counter.stored)
                database_.prepared(*batch, "UPDATE vexa_tables SET id = ?, lastversion = ? WHERE name = ?")
                    .execute(*batch, {counter.last.id, counter.last.version, Bytes{table}});
        batch->commit();
        return;
    } catch (const std::exception& e) {
        batch.reset();  // rolls back
        const std::size_t lost = adds.size() + alsoLost;
        debug(format("BulkWrite: a batch of %i records could not be committed", static_cast<std::int64_t>(lost)), e.what());
        // Newest first, so that each table's last known version ends below
        // its oldest lost add.
        for (auto it = adds.rbegin(); it != adds.rend(); ++it) {
            // Each table is told in its own try, so one failing hook does not keep the others from
            // dropping their lost records.
            try {
                if (it->added) it->table->onAddLost(it->id, it->version);
                else it->table->onChangeLost(it->id, it->version);
            } catch (const std::exception& hookError) {
                debug("BulkWrite: a table could not take back a lost add", hookError.what());
            }
        }
        throw BulkCommitError(
            fillMessage(_I("%i added records could not be stored: %s"), {std::to_string(lost), e.what()}), lost);
    }
}

}  // namespace vexa::persistence
