// A transaction on one connection: read committed with record versions,
// so readers never wait for writers and see what others committed, and
// "wait" on locks by default. Rolled back on destruction unless committed.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "vexa/core/value.h"
#include "vexa/persistence/firebird/error.h"

namespace Firebird {
class ITransaction;
}

namespace vexa::fb {

class Attachment;
class ResultSet;
namespace detail {
struct AttachmentCore;
struct TransactionState;
}

enum class Access { ReadWrite, ReadOnly };

class Transaction {
public:
    // Starts a transaction. `lockTimeoutSeconds`: how long a write waits for
    // a row another transaction holds before failing with a lock conflict;
    // negative waits until that transaction ends, 0 fails at once.
    explicit Transaction(Attachment& attachment, Access access = Access::ReadWrite,
                         int lockTimeoutSeconds = -1);
    // Rolls back if still active; errors are swallowed.
    ~Transaction();
    Transaction(Transaction&&) noexcept;
    Transaction& operator=(Transaction&&) noexcept;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isActive() const;
    // Ends the transaction. After a failed commit the transaction is still
    // active (and rolled back on destruction). Both throw once the
    // transaction has ended, also when detaching its connection ended it.
    void commit();
    void rollback();

    // One-off statements, prepared for this call only (see Statement for
    // statements run many times). `execute` answers the number of rows
    // inserted, updated or deleted; `executeScalar` the first column of the
    // first row, None without rows; `query` the open result set.
    std::uint64_t execute(std::string_view sql, const ValueList& params = {});
    Value executeScalar(std::string_view sql, const ValueList& params = {});
    ResultSet query(std::string_view sql, const ValueList& params = {});
    // Every row of a query at once.
    std::vector<ValueList> fetchAll(std::string_view sql, const ValueList& params = {});

    // For the layer's own classes.
    Firebird::ITransaction* handle() const;
    const std::shared_ptr<detail::AttachmentCore>& connection() const { return connection_; }

private:
    std::shared_ptr<detail::AttachmentCore> connection_;
    std::shared_ptr<detail::TransactionState> state_;
};

}  // namespace vexa::fb
