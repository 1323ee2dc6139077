/*
 * Hands out a statement's rows one at a time, either fetched from an open server cursor or taken
 * from a list already in memory. next() uses the cursor while there is one and the list otherwise,
 * and leaves the current row in row_. Reaching the cursor's end closes it and gives up the
 * transaction reference, so later calls find neither and answer false again.
 */
#include "vexa/persistence/firebird/resultset.h"

#include <utility>

#include "vexa/persistence/firebird/handles.h"

namespace vexa::fb {

ResultSet::ResultSet(std::shared_ptr<detail::StatementCore> statement, Firebird::IResultSet* cursor,
                     Firebird::ITransaction* transaction)
    : statement_(std::move(statement)), cursor_(cursor), transaction_(transaction) {
    // Our own reference: the Transaction object may commit (and release its
    // reference) while this result set still exists; reads then fail cleanly.
    transaction_->addRef();
}

ResultSet::ResultSet(std::shared_ptr<detail::StatementCore> statement, std::vector<ValueList> rows)
    : statement_(std::move(statement)), pending_(std::move(rows)) {}

ResultSet::~ResultSet() { close(); }

// Cursor and transaction are taken out of the source, so its destructor does not release them a
// second time.
ResultSet::ResultSet(ResultSet&& o) noexcept
    : statement_(std::move(o.statement_)),
      cursor_(std::exchange(o.cursor_, nullptr)),
      transaction_(std::exchange(o.transaction_, nullptr)),
      pending_(std::move(o.pending_)),
      pendingPos_(o.pendingPos_),
      row_(std::move(o.row_)) {}

ResultSet& ResultSet::operator=(ResultSet&& o) noexcept {
    if (this != &o) {
        // Runs while statement_ still holds the old statement, which the old cursor belongs to.
        close();
        statement_ = std::move(o.statement_);
        cursor_ = std::exchange(o.cursor_, nullptr);
        transaction_ = std::exchange(o.transaction_, nullptr);
        pending_ = std::move(o.pending_);
        pendingPos_ = o.pendingPos_;
        row_ = std::move(o.row_);
    }
    return *this;
}

void ResultSet::close() {
    if (cursor_) {
        detail::Status st;
        cursor_->close(&st);
        // A successful close releases the cursor itself; only after a failure is the reference
        // still ours. The error is dropped because the destructor comes through here.
        if (st.failed()) cursor_->release();
        cursor_ = nullptr;
    }
    if (transaction_) std::exchange(transaction_, nullptr)->release();
}

bool ResultSet::next() {
    if (!cursor_) {
        if (pendingPos_ < pending_.size()) {
            // Moved out, so each row can be delivered only once.
            row_ = std::move(pending_[pendingPos_++]);
            return true;
        }
        row_.clear();
        return false;
    }
    detail::Status st;
    detail::OutputMessage& out = *statement_->output;
    const int r = cursor_->fetchNext(&st, out.buffer());
    if (r == Firebird::IStatus::RESULT_NO_DATA) {
        close();
        row_.clear();
        return false;
    }
    st.check();
    // The buffer belongs to the statement and the next fetch overwrites it, so the row is
    // converted at once.
    out.read(row_, statement_->connection->get(), transaction_);
    return true;
}

// A moved-from result set has no statement and reports no columns.
unsigned ResultSet::columnCount() const { return statement_ ? statement_->output->count() : 0; }

const std::vector<std::string>& ResultSet::columnNames() const {
    static const std::vector<std::string> none;
    return statement_ ? statement_->output->names() : none;
}

// Collects only the rows not yet read.
std::vector<ValueList> ResultSet::fetchAll() {
    std::vector<ValueList> rows;
    while (next()) rows.push_back(row_);
    return rows;
}

}  // namespace vexa::fb
