// The local mode: two processes of one user open one embedded database at
// the same time, and an event posted in one wakes the wait in the other.
//
// The client library reads its configuration once per process, and this
// test process has talked to the server already; so the work runs in child
// processes: this same binary, started with TESSIVO_EMBEDDED_ROLE set, does
// its part from a static initialiser (before main and before any client
// call) and exits.
#include <gtest/gtest.h>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "support/testenv.h"
#include "vexa/persistence/firebird/attachment.h"
#include "vexa/persistence/firebird/embedded.h"
#include "vexa/persistence/firebird/events.h"
#include "vexa/persistence/firebird/service.h"
#include "vexa/persistence/firebird/transaction.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using namespace vexa;
using namespace vexa::fb;

void say(const std::string& line) {
    std::cout << line << std::endl;
}

// ---- the child processes ------------------------------------------------------

// "first": creates the database, keeps it open, waits for the event "ping".
int runFirst(const std::string& db) {
    Attachment att = Attachment::create(db, "TVO", "");
    {
        Transaction tr(att);
        tr.execute("create table shared_rows (id integer not null primary key, who varchar(10))");
        tr.commit();
        Transaction fill(att);
        fill.execute("insert into shared_rows values (1, ?)", {"first"});
        fill.commit();
    }
    Events events(db, "TVO", "", {"ping", "other"});
    say("ready");
    const auto answer = events.waitFor(20s);
    if (!answer) return 2;
    say("ping=" + std::to_string(answer->at("ping")) + " other=" + std::to_string(answer->at("other")));
    Transaction tr(att, Access::ReadOnly);
    say("rows=" + tr.executeScalar("select count(*) from shared_rows").str() +
        " connections=" + std::to_string(att.userAttachmentCount()));
    return 0;
}

// "second": opens the database while the first holds it, adds a row and
// posts "ping" in the same transaction.
int runSecond(const std::string& db) {
    Attachment att = Attachment::connect(db, "TVO", "");
    Transaction tr(att);
    tr.execute("insert into shared_rows values (2, ?)", {"second"});
    tr.execute("execute block as begin post_event 'ping'; end");
    tr.commit();
    say("version=" + Service("service_mgr", "SYSDBA", "").serverVersion());
    return 0;
}

int runChild(const std::string& role, const std::string& dir) {
    try {
        prepareEmbeddedEnvironment(dir + "/conf", dir + "/lock");
        const std::string db = dir + "/shared.fdb";
        return role == "first" ? runFirst(db) : runSecond(db);
    } catch (const std::exception& e) {
        say(std::string("error: ") + e.what());
        return 1;
    }
}

const bool childRan = [] {
    const char* role = std::getenv("TESSIVO_EMBEDDED_ROLE");
    const char* dir = std::getenv("TESSIVO_EMBEDDED_DIR");
    if (!role || !dir) return false;
    const int code = runChild(role, dir);
    std::cout.flush();
    std::_Exit(code);
}();

// ---- the parent -----------------------------------------------------------------

// A child started with its standard output on a pipe.
class Child {
public:
    Child(const std::string& role, const std::string& dir) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        std::vector<std::string> env{"TESSIVO_EMBEDDED_ROLE=" + role, "TESSIVO_EMBEDDED_DIR=" + dir};
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        char exe[] = "/proc/self/exe";
        char* argv[] = {exe, nullptr};
        const int rc = posix_spawn(&pid_, exe, &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_ = fds[0];
        if (rc != 0) throw std::runtime_error("posix_spawn failed");
    }
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
    }
    // The next line of output, or "" when none comes within `timeout`.
    std::string readLine(std::chrono::milliseconds timeout) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return "";
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[512];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n <= 0) return "";
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // The exit status, or -1 when the child does not end within `timeout`.
    int exitCode(std::chrono::milliseconds timeout) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            ::usleep(10000);
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
};

TEST(FirebirdEmbedded, TwoProcessesShareOneDatabaseAndItsEvents) {
    ASSERT_FALSE(childRan);
    tessivo::test::TempDir dir;
    Child first("first", dir.path().string());
    ASSERT_EQ(first.readLine(30s), "ready");
    Child second("second", dir.path().string());
    EXPECT_EQ(second.readLine(30s).rfind("version=LI-V3", 0), 0u);
    EXPECT_EQ(second.exitCode(30s), 0);
    EXPECT_EQ(first.readLine(30s), "ping=1 other=0");
    // The second process's row is there; its connection is gone, leaving the
    // first process's own connection and its event connection.
    EXPECT_EQ(first.readLine(30s), "rows=2 connections=2");
    EXPECT_EQ(first.exitCode(30s), 0);
}

TEST(FirebirdEmbedded, PreparingWritesTheConfigurationAndSetsTheEnvironment) {
    tessivo::test::TempDir dir;
    const char* oldRoot = std::getenv("FIREBIRD");
    const char* oldLock = std::getenv("FIREBIRD_LOCK");
    const std::string savedRoot = oldRoot ? oldRoot : "", savedLock = oldLock ? oldLock : "";
    prepareEmbeddedEnvironment(dir / "conf", dir / "lock");
    EXPECT_EQ(std::string(std::getenv("FIREBIRD")), (dir / "conf").string());
    EXPECT_EQ(std::string(std::getenv("FIREBIRD_LOCK")), (dir / "lock").string());
    EXPECT_NE(tessivo::test::readFile(dir / "conf" / "firebird.conf").find("ServerMode = SuperClassic"),
              std::string::npos);
    EXPECT_EQ(std::filesystem::status(dir / "lock").permissions(), std::filesystem::perms::owner_all);
    oldRoot ? ::setenv("FIREBIRD", savedRoot.c_str(), 1) : ::unsetenv("FIREBIRD");
    oldLock ? ::setenv("FIREBIRD_LOCK", savedLock.c_str(), 1) : ::unsetenv("FIREBIRD_LOCK");
}

}  // namespace
