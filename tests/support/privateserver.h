// A database server of the test's own: the installed Firebird server binary
// run as this process's user on a free port of 127.0.0.1, with its own
// configuration root, lock directory, security database and data directory
// under a temporary directory. Unlike the shared test server it may be
// stopped and started again; only this instance is ever stopped.
//
// The configuration root links the installed server's message file, plugins
// and character sets and holds a firebird.conf of its own (port, address,
// security database). The security database is a copy of the installed one,
// in which the program's account gets the test server's password and the
// right to create databases (set through embedded access before the first
// start).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "support/testenv.h"

namespace tessivo::test {

class PrivateServer {
public:
    // Prepares the directories and the accounts; throws std::runtime_error
    // with the reason when that cannot be done here. Starts nothing.
    explicit PrivateServer(std::string password);
    // Stops the server when it runs.
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // Starts the server and waits until it listens; std::runtime_error when
    // it does not within 20 seconds.
    void start();
    // Stops it (SIGTERM, after 10 seconds SIGKILL) and waits for its end.
    void stop();
    bool running() const { return pid_ > 0; }

    int port() const { return port_; }
    const std::string& password() const { return password_; }
    // "127.0.0.1/PORT": the server part of a connection string.
    std::string host() const { return "127.0.0.1/" + std::to_string(port_); }
    // A file path in the server's data directory.
    std::string path(const std::string& name) const { return (dir_.path() / "data" / name).string(); }

private:
    bool listening() const;

    TempDir dir_;
    std::string password_;
    int port_ = 0;
    pid_t pid_ = 0;
};

}  // namespace tessivo::test
