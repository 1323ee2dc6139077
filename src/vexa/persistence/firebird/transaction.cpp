/*
 * Starts, ends and runs SQL in one Firebird transaction. Its handle lives in a state object that
 * is also enlisted with the connection, so detaching can end the transaction while this object
 * still exists. Work on the transaction goes through handle(), which throws once that pointer is
 * null. The one-off calls prepare a temporary Statement and run it at once.
 */
#include "vexa/persistence/firebird/transaction.h"

#include <utility>

#include "vexa/persistence/firebird/attachment.h"
#include "vexa/persistence/firebird/handles.h"
#include "vexa/persistence/firebird/statement.h"

namespace vexa::fb {

Transaction::Transaction(Attachment& attachment, Access access, int lockTimeoutSeconds)
    : connection_(attachment.core()) {
    if (!connection_) throw Error("not connected");
    detail::Xpb tpb(Firebird::IXpbBuilder::TPB);
    tpb.tag(access == Access::ReadOnly ? isc_tpb_read : isc_tpb_write);
    tpb.tag(isc_tpb_read_committed).tag(isc_tpb_rec_version);
    // 0 gives nowait, -1 gives wait without a limit, and 5 gives wait with a lock timeout of 5
    // seconds.
    if (lockTimeoutSeconds == 0) {
        tpb.tag(isc_tpb_nowait);
    } else {
        tpb.tag(isc_tpb_wait);
        if (lockTimeoutSeconds > 0) tpb.integer(isc_tpb_lock_timeout, lockTimeoutSeconds);
    }
    detail::Status st;
    Firebird::ITransaction* handle = connection_->get()->startTransaction(&st, tpb.length(), tpb.buffer());
    st.check();
    state_ = std::make_shared<detail::TransactionState>();
    state_->handle = handle;
    connection_->enlist(state_);
}

Transaction::~Transaction() {
    if (state_) state_->end();
}

Transaction::Transaction(Transaction&&) noexcept = default;

Transaction& Transaction::operator=(Transaction&& o) noexcept {
    if (this != &o) {
        // The transaction held so far is ended first; its uncommitted work is not carried over.
        if (state_) state_->end();
        connection_ = std::move(o.connection_);
        state_ = std::move(o.state_);
    }
    return *this;
}

bool Transaction::isActive() const { return state_ && state_->handle; }

Firebird::ITransaction* Transaction::handle() const {
    if (!isActive()) throw Error("the transaction has ended");
    return state_->handle;
}

void Transaction::commit() {
    detail::Status st;
    handle()->commit(&st);
    st.check();
    // Reached only after success, when commit() has already consumed the reference. A failed
    // commit throws above and leaves the handle set, so a rollback is still possible.
    state_->handle = nullptr;
}

void Transaction::rollback() {
    detail::Status st;
    handle()->rollback(&st);
    if (st.failed()) {
        // The transaction is unusable either way (typically a lost
        // connection): drop it, then report.
        std::exchange(state_->handle, nullptr)->release();
        st.check();
    }
    state_->handle = nullptr;
}

std::uint64_t Transaction::execute(std::string_view sql, const ValueList& params) {
    Statement s(*this, sql);
    return s.execute(*this, params);
}

Value Transaction::executeScalar(std::string_view sql, const ValueList& params) {
    Statement s(*this, sql);
    return s.executeScalar(*this, params);
}

ResultSet Transaction::query(std::string_view sql, const ValueList& params) {
    Statement s(*this, sql);
    // The result set outlives this local Statement because it shares the statement's core.
    return s.open(*this, params);
}

std::vector<ValueList> Transaction::fetchAll(std::string_view sql, const ValueList& params) {
    return query(sql, params).fetchAll();
}

}  // namespace vexa::fb
