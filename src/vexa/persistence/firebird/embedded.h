// The local mode: the database engine runs inside the program (a plain path
// as connection string) instead of in a server.
//
// What the engine needs, as measured with the Debian Firebird 3.0 packages:
// - By default the engine runs in Super mode and opens a database file
//   exclusively: a second process gets "Database already opened with engine
//   instance, incompatible with current". With `ServerMode = SuperClassic`
//   several processes of one user share the file, and events posted in one
//   process wake waits in the others.
// - That setting must come from a firebird.conf of our own, found through
//   the environment variable FIREBIRD (the configuration root). A directory
//   holding only that firebird.conf is enough: the engine plugin, the message
//   file (firebird.msg) and the character set library are found at the
//   package's fixed paths under /usr/lib/x86_64-linux-gnu/firebird/3.0,
//   whatever FIREBIRD says. Missing plugins.conf and databases.conf only mean
//   no external routines and no aliases, which the program does not use.
// - The lock files go to FIREBIRD_LOCK; the default /tmp/firebird is closed
//   to ordinary users. Every process that shares a database must use the same
//   lock directory.
// - The client library reads both variables once, at its first call; later
//   changes have no effect. The same library serves server connections, which
//   the file above does not change.
// - The embedded engine checks no password, and an ordinary user needs no
//   access to the server's security database. It logs to
//   /var/log/firebird/firebird3.0.log only where that is writable.
// - Database files are the same as a server's: moving one to a server is a
//   change of owner (the server's account) and of connection string.
#pragma once

#include <filesystem>

namespace vexa::fb {

// Writes `configRoot`/firebird.conf for shared embedded use (created with its
// directories if needed, rewritten only when its content differs), creates
// `lockDir` (mode 0700) and sets FIREBIRD and FIREBIRD_LOCK. Call it before
// the first call into the client library in the process, that is before any
// Attachment, Service or Events is made. Throws vexa::IOError when a
// directory or the file cannot be written.
void prepareEmbeddedEnvironment(const std::filesystem::path& configRoot,
                                const std::filesystem::path& lockDir);

}  // namespace vexa::fb
