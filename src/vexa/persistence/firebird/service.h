// The server's services manager: the server version, backups and restores.
// A backup and a restore run inside the server process, so file paths are
// paths on the server's machine, and the files and their directories must be
// readable and writable by the account the server runs as.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vexa/persistence/firebird/error.h"

namespace vexa::fb {

enum class RestoreMode {
    Create,   // fails when the database file exists
    Replace,  // overwrites it; fails while it is in use
};

class Service {
public:
    // Connects to "host:service_mgr" (a server) or "service_mgr" (the
    // embedded engine). Backups and restores need SYSDBA or the database's
    // owner.
    Service(const std::string& serviceManager, const std::string& user, const std::string& password);
    ~Service();
    Service(Service&&) noexcept;
    Service& operator=(Service&&) noexcept;
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // The server's version text, such as "LI-V3.0.11.33637 Firebird 3.0".
    std::string serverVersion();
    // Writes a transportable backup of `database` (a path or alias the server
    // knows) to `backupFile`, and returns when it is complete.
    void backup(const std::string& database, const std::string& backupFile);
    // Restores `backupFile` into `database`; the account becomes the owner.
    void restore(const std::string& backupFile, const std::string& database,
                 RestoreMode mode = RestoreMode::Create);
    // The number of user connections to `database`, opened with this
    // service's account (see Attachment::userAttachmentCount for the rights
    // needed to see the connections of other accounts); the counting
    // connection itself is not included.
    std::int64_t attachmentCount(const std::string& database);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vexa::fb
