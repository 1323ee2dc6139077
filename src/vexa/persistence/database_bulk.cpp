// Database: bulk writes (see bulkwrite.h). The open batch is one read-write
// transaction kept in bulk_; adds run in it, reads join it, and every other
// write commits it first (inWriteTransaction, executeAndCommit).
#include <exception>
#include <thread>

#include "vexa/core/logger.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/bulkwrite.h"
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

BulkWrite::BulkWrite(Database& database, BulkWriteLimits limits) : database_(database) {
    database_.beginBulkWrite(limits);
}

BulkWrite::~BulkWrite() {
    try {
        database_.endBulkWrite();
    } catch (const std::exception& e) {
        debug("BulkWrite: the last batch could not be stored", e.what());
    }
}

void BulkWrite::commit() {
    std::lock_guard<std::recursive_mutex> lock(database_.mutex_);
    database_.commitBulkBatch();
}

std::size_t BulkWrite::pendingRecords() const { return database_.pendingBulkRecords(); }

bool Database::isBulkWriteActive() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return bulk_.depth > 0;
}

void Database::beginBulkWrite(const BulkWriteLimits& limits) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (bulk_.depth++ == 0) bulk_.limits = limits;
}

void Database::endBulkWrite() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (bulk_.depth == 0 || --bulk_.depth > 0) return;
    commitBulkBatch();
}

std::size_t Database::pendingBulkRecords() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return bulk_.adds.size();
}

fb::Transaction& Database::openBulkBatch() {
    if (!bulk_.batch) {
        bulk_.batch = std::make_unique<fb::Transaction>(getConnection());
        bulk_.batchStarted = std::chrono::steady_clock::now();
    }
    return *bulk_.batch;
}

void Database::runInBulkBatch(const Work& work) {
    for (int attempt = 1;; ++attempt) {
        try {
            work(openBulkBatch());
            return;
        } catch (const fb::Error& e) {
            // A failed statement leaves the batch as it was before it.
            if (!e.isLockConflict() || attempt >= maxConflictRetries) throw;
        }
        commitBulkBatch();
        if (attempt % 10 == 0) std::this_thread::yield();
    }
}

Database::CounterRow Database::nextBulkIdAndVersion(fb::Transaction& tr, const std::string& table) {
    auto it = bulk_.counters.find(table);
    if (it == bulk_.counters.end()) {
        const CounterRow stored = lockCounterIn(tr, table);
        it = bulk_.counters.emplace(table, BulkState::Counter{stored, stored}).first;
    }
    return {it->second.last.id + 1, it->second.last.version + 1};
}

void Database::noteBulkAdd(const std::string& table, const CounterRow& taken) { bulk_.counters.at(table).last = taken; }

void Database::notePendingAdd(Table& table, std::int64_t id, std::int64_t version) {
    const bool full = bulk_.adds.size() + 1 >= bulk_.limits.recordsPerCommit ||
                      std::chrono::steady_clock::now() - bulk_.batchStarted >= bulk_.limits.maxBatchTime;
    if (full) {
        // This add commits with the batch; should that fail, its caller
        // learns it from the error, not from its table.
        commitBulkBatch(1);
        return;
    }
    bulk_.adds.push_back({&table, id, version});
}

void Database::commitBulkBatch(std::size_t alsoLost) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!bulk_.batch) return;
    std::unique_ptr<fb::Transaction> batch = std::move(bulk_.batch);
    std::vector<PendingAdd> adds = std::move(bulk_.adds);
    bulk_.adds.clear();
    const std::map<std::string, BulkState::Counter> counters = std::move(bulk_.counters);
    bulk_.counters.clear();
    try {
        for (const auto& [table, counter] : counters)
            if (counter.last != counter.stored)
                prepared(*batch, "UPDATE vexa_tables SET id = ?, lastversion = ? WHERE name = ?")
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
            try {
                it->table->onAddLost(it->id, it->version);
            } catch (const std::exception& hookError) {
                debug("BulkWrite: a table could not take back a lost add", hookError.what());
            }
        }
        throw BulkCommitError(
            fillMessage(_I("%i added records could not be stored: %s"), {std::to_string(lost), e.what()}), lost);
    }
}

}  // namespace vexa::persistence
