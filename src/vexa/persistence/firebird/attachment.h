// A connection to one Firebird database: the root object of the Firebird
// layer, which is the only code of the program that talks to the client
// library. The database is named by a connection string, "host:/path.fdb"
// (or "host/port:/path.fdb", or an alias) for a server, a plain path for the
// embedded engine (see embedded.h). Every connection uses UTF8 as its
// character set and SQL dialect 3.
//
// Lifetime: transactions and statements keep their connection's state
// alive, so destroying the Attachment first does not leave them dangling;
// the connection is detached once the last of them is gone. An explicit
// detach() ends the connection at once and rolls back its active
// transactions; the objects that still refer to it then fail with fb::Error
// when used. So end transactions and statements before their attachment.
//
// Threads: one connection may be used from several threads (the client
// library serialises the calls), but detach() must not run while another
// thread uses the connection's transactions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vexa/persistence/firebird/error.h"

namespace vexa::fb {

namespace detail {
struct AttachmentCore;
}

// How a new database is made.
struct DatabaseOptions {
    // Page size in bytes (4096, 8192, 16384); 0 takes the server's default.
    unsigned pageSize = 0;
    // Default character set of the database's text columns.
    std::string charset = "UTF8";
};

class Attachment {
public:
    // Not connected.
    Attachment();
    // Detaches when this was the last user of the connection; errors are
    // swallowed (call detach() to see them).
    ~Attachment();
    Attachment(Attachment&&) noexcept;
    Attachment& operator=(Attachment&&) noexcept;
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    // Opens an existing database. Throws fb::Error (isLoginFailure() for a
    // refused account; isc_io_error both for a missing file and for a file
    // another engine holds).
    static Attachment connect(const std::string& database, const std::string& user,
                              const std::string& password);
    // Creates a database and connects to it; the account becomes its owner.
    // Throws when the file exists or the account may not create databases.
    static Attachment create(const std::string& database, const std::string& user,
                             const std::string& password, const DatabaseOptions& options = {});

    bool isConnected() const;
    // The connection string this attachment was opened with.
    const std::string& database() const;
    // Rolls back the active transactions of this connection, then detaches;
    // afterwards isConnected() is false. Throws when the server refuses.
    void detach();
    // Deletes the database file and ends the connection. Fails while other
    // connections use the database.
    void dropDatabase();
    // A round trip to the server; throws when the connection is lost.
    void ping();
    // The number of user connections to this database, this one included,
    // from the monitoring tables. Only SYSDBA, the database's owner and
    // holders of RDB$ADMIN see all connections; any other account counts
    // only its own.
    std::int64_t userAttachmentCount();

    // For the layer's own classes: the shared connection state.
    const std::shared_ptr<detail::AttachmentCore>& core() const { return core_; }

private:
    explicit Attachment(std::shared_ptr<detail::AttachmentCore> core);
    std::shared_ptr<detail::AttachmentCore> core_;
};

}  // namespace vexa::fb
