// Internal: the state shared between the public classes of the Firebird
// layer. A connection's state is co-owned by its attachment, transactions
// and statements, and a statement's by its result sets, so that a
// connection is detached and a statement freed only after the last object
// that uses it is gone, whatever order the owners are destroyed in.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vexa/persistence/firebird/client.h"
#include "vexa/persistence/firebird/message.h"

namespace vexa::fb::detail {

// A transaction's interface, shared with its connection so that detaching
// can end it.
struct TransactionState {
    Firebird::ITransaction* handle = nullptr;  // one counted reference, owned

    // Rolls back if still active; errors are swallowed.
    void end();
};

struct AttachmentCore {
    Ref<Firebird::IAttachment> attachment;
    std::string database;

    ~AttachmentCore();
    // The interface; throws when the connection was detached or dropped.
    Firebird::IAttachment* get() const;
    // Rolls back the active transactions, then detaches; throws on failure
    // and stays attached then.
    void detach();
    // Registers a started transaction, for detach().
    void enlist(const std::shared_ptr<TransactionState>& transaction);

private:
    std::mutex mutex_;
    std::vector<std::weak_ptr<TransactionState>> transactions_;
};

struct StatementCore {
    std::shared_ptr<AttachmentCore> connection;
    Ref<Firebird::IStatement> statement;
    std::string sql;
    bool hasCursor = false;
    std::unique_ptr<InputMessage> input;
    std::unique_ptr<OutputMessage> output;

    ~StatementCore();
};

}  // namespace vexa::fb::detail
