/*
 * Runs a Firebird server of its own from a throwaway configuration tree. The constructor builds
 * that tree, copies the security database, picks the port and lets isql set the account, all
 * before a server exists. start() then launches the server with the same root and lock directory
 * and polls the port until a connection succeeds; stop() ends and reaps it. Both rest on pid_,
 * which is above zero only while there is a child still to be waited for. The port and the files
 * outlive a stop, so a later start() serves the same databases at the same address.
 */
#include "support/privateserver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tessivo::test {

namespace {

namespace fs = std::filesystem;

const char* const kServer = "/usr/sbin/firebird";
const char* const kIsql = "/usr/bin/isql-fb";
const char* const kInstalledRoot = "/usr/lib/x86_64-linux-gnu/firebird/3.0";
const char* const kInstalledSecurity = "/var/lib/firebird/3.0/system/security3.fdb";

// A port of 127.0.0.1 that nothing listens on now.
int freePort() {
    // Binding with port 0 lets the kernel choose an unused port, which getsockname then reads
    // back. The result stays 0 if either call fails, and that is what the check after the close
    // reports.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) throw std::runtime_error("no socket for finding a free port");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    if (port == 0) throw std::runtime_error("no free port on 127.0.0.1");
    return port;
}

// Makes an SQL string literal by doubling each single quote: it's becomes 'it''s'.
std::string sqlQuote(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// Runs `program` with `args` and `env`, standard input from `input` and
// output to `log`; answers its exit status. The child dies with the test.
pid_t spawn(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& input, const std::string& log) {
    // argv and envp hold bare pointers into argStore and envStore, so both vectors must be
    // complete before the first data() is taken and stay unchanged until execve. Building them
    // ahead of the fork leaves the child little more than system calls.
    std::vector<std::string> argStore{program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore = env;
    for (std::string& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Files are opened in the child, so a failure shows up only as exit status 126, and a
        // failed execve as 127. O_APPEND keeps the output of earlier runs when the server is
        // started again.
        const int in = ::open(input.c_str(), O_RDONLY);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (in < 0 || out < 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::setsid();
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    // The parent gets the process id at once, while the child may still be running; whoever calls
    // this has to wait for it.
    return pid;
}

}  // namespace

PrivateServer::PrivateServer(std::string password) : password_(std::move(password)) {
    for (const char* needed : {kServer, kIsql, kInstalledRoot, kInstalledSecurity})
        if (!fs::exists(needed)) throw std::runtime_error(std::string(needed) + " is missing");
    const fs::path root = dir_ / "root";
    for (const char* sub : {"root", "lock", "data"}) fs::create_directories(dir_ / sub);
    // Only these items are shared with the installation. firebird.conf and databases.conf are
    // written as real files below, so the installed ones stay untouched.
    for (const char* item : {"firebird.msg", "intl", "lib", "plugins", "UDF", "plugins.conf"})
        fs::create_symlink(fs::path(kInstalledRoot) / item, root / item);
    const fs::path security = dir_ / "data" / "security3.fdb";
    std::error_code ec;
    fs::copy_file(kInstalledSecurity, security, ec);
    if (ec) throw std::runtime_error("cannot copy the security database: " + ec.message());
    // Chosen once per object and written into firebird.conf, so host() stays valid across stop()
    // and start().
    port_ = freePort();
    {
        // The inner block closes the three streams, which flushes them to disk before isql reads
        // the script and the configuration.
        std::ofstream conf(root / "firebird.conf");
        conf << "RemoteServicePort = " << port_ << "\nRemoteBindAddress = 127.0.0.1\nUdfAccess = None\n"
             << "ServerMode = Super\nSecurityDatabase = " << security.string() << "\n";
        std::ofstream aliases(root / "databases.conf");
        aliases << "security.db = " << security.string() << "\n";
        std::ofstream sql(dir_ / "accounts.sql");
        sql << "create or alter user tvo password " << sqlQuote(password_) << ";\n"
            << "grant create database to user tvo;\ncommit;\n";
    }
    // Embedded access to the copy checks no password.
    const pid_t isql = spawn(kIsql, {"-q", "-bail", "-user", "SYSDBA", security.string()},
                             {"FIREBIRD=" + root.string(), "FIREBIRD_LOCK=" + (dir_ / "lock").string(),
                              "PATH=/usr/bin:/bin"},
                             (dir_ / "accounts.sql").string(), (dir_ / "accounts.log").string());
    int status = 0;
    ::waitpid(isql, &status, 0);
    // With -bail isql gives up at the first failing statement, so a non-zero status covers SQL
    // errors as well as the 126 and 127 of spawn(). WIFEXITED comes first because a child killed
    // by a signal has no exit status.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("cannot set the accounts of the private server (see " +
                                 (dir_ / "accounts.log").string() + ")");
}

// An exception leaving a destructor would end the test process. dir_ is destroyed after this body,
// so the server has ended before its directory object goes.
PrivateServer::~PrivateServer() {
    try {
        stop();
    } catch (...) {
    }
}

bool PrivateServer::listening() const {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return ok;
}

void PrivateServer::start() {
    if (running()) return;
    pid_ = spawn(kServer, {},
                 {"FIREBIRD=" + (dir_ / "root").string(), "FIREBIRD_LOCK=" + (dir_ / "lock").string(),
                  "PATH=/usr/bin:/bin"},
                 "/dev/null", (dir_ / "server.log").string());
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!listening()) {
        int status = 0;
        // With WNOHANG the call returns 0 while the child lives and its id once it has ended and
        // been reaped. pid_ must then be cleared, or stop() would signal an id that no longer
        // belongs to this child.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = 0;
            throw std::runtime_error("the private server ended at its start (see " +
                                     (dir_ / "server.log").string() + ")");
        }
        if (std::chrono::steady_clock::now() > giveUp) {
            // Ends the silent server before throwing, so a failed start leaves running() false and
            // start() can be tried again.
            stop();
            throw std::runtime_error("the private server does not listen on port " + std::to_string(port_));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void PrivateServer::stop() {
    if (!running()) return;
    ::kill(pid_, SIGTERM);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    // Polling rather than blocking lets the ten-second limit apply; after SIGKILL the wait may
    // block, since that signal cannot be ignored.
    while (::waitpid(pid_, &status, WNOHANG) != pid_) {
        if (std::chrono::steady_clock::now() > giveUp) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    pid_ = 0;
}

}  // namespace tessivo::test
