// Loading many records at once. Normally every add of the record store runs
// in a transaction of its own and commits before it returns; on a local
// database with forced writes each commit costs several synchronous page
// writes, which limits adds to a few hundred per second at best. While a
// BulkWrite lives, the adds of its Database share one transaction that
// commits every so many records or milliseconds.
//
// What stays as it was:
// - Records go through Table::addObject as always: the table caches them
//   and tells its model at once, and this workstation's reads (record
//   reads, id queries, condition checks) run in the open batch, so they
//   see its records before the batch commits.
// - Ids come from the table's counter row in the batch's transaction, so
//   they stay unique across workstations. The counter row stays locked
//   until the batch commits: another workstation's add, change or removal
//   in that table waits for at most one batch, and versions still follow
//   the order of commits.
// - Other workstations hear of the records when their batch commits (the
//   tables' triggers post their events in the batch's transaction).
// - Counter steps (Database::stepCounter) join the batch too: the batch
//   holds the counter record until it commits, so another workstation's
//   step waits for at most one batch and then reads the moved counter; the
//   numbers stay unique, and a batch that is lost takes its numbers back
//   with the records that used them.
// - Every other write (changes, removals, record locks, sessions, system
//   records, schema) commits the open batch first and then runs in its own
//   transaction as always; record locks are never held back.
//
// When a batch fails to commit, its records are gone: their tables drop
// them from their caches and tell their models they were removed, and the
// call that committed throws BulkCommitError.
//
// Bulk writes nest: only the outermost one's limits count and its end
// commits. Made and ended on the thread that writes (the GUI thread).
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "vexa/core/errors.h"

namespace vexa::persistence {

class Database;

// When a batch of a bulk write commits: after this many adds, or when an
// add comes this long after the batch's first one, whichever is first. The
// time bounds how long other workstations may wait for the counter rows.
struct BulkWriteLimits {
    std::size_t recordsPerCommit = 500;
    std::chrono::milliseconds maxBatchTime{200};
};

// A batch of a bulk write could not be committed; its adds were rolled
// back. `lostRecords` counts them, the add that was committing included.
class BulkCommitError : public AddError {
public:
    BulkCommitError(const std::string& message, std::size_t lostRecords)
        : AddError(message), lostRecords_(lostRecords) {}
    std::size_t lostRecords() const { return lostRecords_; }

private:
    std::size_t lostRecords_;
};

class BulkWrite {
public:
    // Starts batching the adds of `database` (see above).
    explicit BulkWrite(Database& database, BulkWriteLimits limits = {});
    // Commits what is pending and ends the batching; a failure is logged,
    // not thrown (call commit() first to see it).
    ~BulkWrite();
    BulkWrite(const BulkWrite&) = delete;
    BulkWrite& operator=(const BulkWrite&) = delete;

    // Commits the pending adds now; the bulk write goes on. Throws
    // BulkCommitError when the commit fails.
    void commit();
    // The adds made since the last commit.
    std::size_t pendingRecords() const;

private:
    Database& database_;
};

}  // namespace vexa::persistence
