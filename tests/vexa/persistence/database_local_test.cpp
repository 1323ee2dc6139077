// The local mode: with an empty server the database file lives under the
// user-data directory, is created on the first start, and two copies of the
// program use it at the same time.
//
// The database client reads its configuration once per process and this
// test process talks to the test server, so the copies of the program run
// as child processes: this binary, started with TESSIVO_LOCALDB_ROLE set and
// only the copy's test selected, so that nothing calls the client before it.
#include <gtest/gtest.h>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include <pugixml.hpp>

#include "support/testenv.h"
#include "vexa/core/paths.h"
#include "vexa/persistence/database.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using namespace vexa;
using namespace vexa::persistence;

const char* const kSchema =
    "<database><table name=\"Item\"><column name=\"naam\" type=\"dbtypes.stringType\"/></table></database>";

// ---- the copies of the program ---------------------------------------------------

void say(const std::string& line) { std::cout << "@" << line << std::endl; }

int runCopy(const std::string& role, const std::filesystem::path& dir) {
    setProgramDirectory(dir / "bin");
    std::filesystem::create_directories(dir / "log");
    pugi::xml_document doc;
    doc.load_string(kSchema);
    Database db(doc.first_child(), "", "local.fdb", "");
    db.initialize();
    db.setWorkstation(role, "PC");
    const AddAnswer added = db.addRecord("Item", {{"naam", Bytes{role}}});
    say("added " + std::to_string(added.id));
    if (role != "first") return 0;
    // Keep the database open until the parent says the second copy is done.
    for (int i = 0; i < 400 && !std::filesystem::exists(dir / "go"); ++i) std::this_thread::sleep_for(50ms);
    say("size " + std::to_string(db.getTableSize("Item")));
    return 0;
}

// The part of one copy, run only in the child processes (the parent starts
// them with --gtest_also_run_disabled_tests and a filter for this test).
TEST(DISABLED_LocalDatabaseCopy, Run) {
    const char* role = std::getenv("TESSIVO_LOCALDB_ROLE");
    const char* dir = std::getenv("TESSIVO_LOCALDB_DIR");
    ASSERT_TRUE(role && dir);
    int code = 1;
    try {
        code = runCopy(role, dir);
    } catch (const std::exception& e) {
        say(std::string("error: ") + e.what());
    }
    std::cout.flush();
    std::_Exit(code);
}

// ---- the parent -------------------------------------------------------------------

// A copy of this binary in a role, its standard output on a pipe.
class Copy {
public:
    Copy(const std::string& role, const std::filesystem::path& dir) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        std::vector<std::string> env{"TESSIVO_LOCALDB_ROLE=" + role, "TESSIVO_LOCALDB_DIR=" + dir.string()};
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        char exe[] = "/proc/self/exe";
        char filter[] = "--gtest_filter=DISABLED_LocalDatabaseCopy.Run";
        char disabled[] = "--gtest_also_run_disabled_tests";
        char* argv[] = {exe, filter, disabled, nullptr};
        const int rc = posix_spawn(&pid_, exe, &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_ = fds[0];
        if (rc != 0) throw std::runtime_error("posix_spawn failed");
    }
    ~Copy() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
    }

    // The next line of output, or "" after `timeout` or at the end.
    std::string readLine(std::chrono::milliseconds timeout = 30s) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const std::size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                // Only the copy's own lines; the test framework prints too.
                if (line.starts_with("@")) return line.substr(1);
                continue;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return "";
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return "";
            char chunk[512];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n <= 0) return "";
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // The exit status; waits for the end.
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
};

TEST(LocalDatabase, CreatedUnderUserDataAndSharedByTwoCopies) {
    tessivo::test::TempDir dir;
    Copy first("first", dir.path());
    ASSERT_EQ(first.readLine(), "added 1");
    EXPECT_TRUE(std::filesystem::exists(dir / "user-data/local.fdb"));
    EXPECT_TRUE(std::filesystem::exists(dir / "user-data/firebird/firebird.conf"));

    Copy second("second", dir.path());
    EXPECT_EQ(second.readLine(), "added 2");
    EXPECT_EQ(second.wait(), 0);

    tessivo::test::writeFile(dir / "go", "");
    EXPECT_EQ(first.readLine(), "size 2");
    EXPECT_EQ(first.wait(), 0);
}

}  // namespace
