// The real program, started as a user starts it: a second start wakes the
// first copy and ends; with -nocheckrunning both run.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/testdatabase.h"
#include "support/testenv.h"

namespace tessivo::test {
namespace {

namespace fs = std::filesystem;

// An installed tree in a temporary directory: a copy of the program, the
// built description files and data, and settings that name the test
// database.
class InstalledProgram {
public:
    // The directories come first because neither the copy nor the symlinks create missing parents.
    // The settings go to user-data/xml before any start, so each copy started from this tree finds
    // the same database.
    explicit InstalledProgram(const TestDatabase& database) {
        fs::create_directories(dir_.path() / "bin");
        fs::create_directories(dir_.path() / "user-data" / "xml");
        fs::create_directories(dir_.path() / "run");
        fs::copy_file(TESSIVO_PROGRAM, program());
        fs::create_directory_symlink(TESSIVO_BUILD_DIR "/bin/xml", dir_.path() / "bin" / "xml");
        fs::create_directory_symlink(TESSIVO_BUILD_DIR "/data", dir_.path() / "data");
        writeFile(dir_.path() / "user-data" / "xml" / "settings-data.xml",
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<settings>\n"
                  "\t<data name=\"databaseserver\" value=\"" + database.server().host + "\" />\n"
                  "\t<data name=\"databasenaam\" value=\"" + database.path() + "\" />\n"
                  "\t<data name=\"databasepassword\" value=\"" + database.password() + "\" />\n"
                  "\t<data name=\"minmizedtask\" value=\"False\" />\n</settings>\n");
    }
    // An ASSERT that fails returns from the test early, so the copies it started are ended here.
    // The body runs before dir_ is destroyed, so the processes are gone before their tree is. The
    // waitpid after SIGKILL collects the child; for one that exitStatus already collected it
    // returns at once with an error, which is ignored.
    ~InstalledProgram() {
        for (pid_t pid : started_) {
            if (::kill(pid, 0) == 0) ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    fs::path program() const { return dir_.path() / "bin" / "tessivo"; }
    // Empty until the log file exists, so a test can poll from the moment of the start.
    std::string log() const {
        const fs::path file = dir_.path() / "log" / "debug.log";
        return fs::exists(file) ? readFile(file) : std::string();
    }
    // Counts occurrences, not lines: the search resumes one character after each hit, so two on
    // one line count as 2. Copies started from one tree share this log, so the number covers them
    // together.
    std::size_t count(const std::string& line) const {
        const std::string text = log();
        std::size_t n = 0;
        for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
        return n;
    }

    // The child sets its runtime and working directories and then becomes the program; if execv
    // fails it ends with 127, which exitStatus reports. Copies from one tree get the same runtime
    // directory.
    pid_t start(const std::vector<std::string>& arguments = {}) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("TESSIVO_RUNTIME_DIR", (dir_.path() / "run").c_str(), 1);
            ::chdir((dir_.path() / "bin").c_str());
            std::vector<std::string> words{program().string()};
            words.insert(words.end(), arguments.begin(), arguments.end());
            // argv points into the strings of words, so words must be complete before the pointers
            // are taken: a later insert could move them.
            std::vector<char*> argv;
            for (std::string& w : words) argv.push_back(w.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        // Only the parent gets here, as the child leaves through execv or _exit.
        started_.push_back(pid);
        return pid;
    }

    // Waits until `done` holds; false after `seconds`.
    static bool waitFor(const std::function<bool()>& done, int seconds = 90) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        // The condition is tested before the clock, so it is tried at least once, even with zero
        // seconds.
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return true;
    }
    // The exit status of a process that ended within `seconds`, else none.
    static std::optional<int> exitStatus(pid_t pid, int seconds) {
        std::optional<int> status;
        waitFor(
            [&] {
                int raw = 0;
                // waitpid answers 0 while the child runs and -1 once it has been collected, so a
                // second call for the same pid waits out its time and gives none.
                if (::waitpid(pid, &raw, WNOHANG) != pid) return false;
                // Death by a signal maps to 128 plus its number, so SIGTERM (15) gives 143. A test
                // that expects 0 after SIGTERM thus requires the program to catch it and exit by
                // itself.
                status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
                return true;
            },
            seconds);
        return status;
    }
    // Collects a child that has ended, after which exitStatus can no longer get its status.
    static bool running(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == 0; }

private:
    TempDir dir_;
    std::vector<pid_t> started_;
};

// These texts must match the program's log exactly, since the tests follow its progress only
// through them.
constexpr const char* kOpen = "Main window open";
constexpr const char* kWoken = "Woken by a second start";
constexpr const char* kGuarded = "Checking for other running instances";

class RunningProgram : public DatabaseSuite<RunningProgram> {};

TEST_F(RunningProgram, SecondStartWakesTheFirstAndEnds) {
    InstalledProgram installed(db());
    const pid_t first = installed.start();
    ASSERT_TRUE(InstalledProgram::waitFor([&] { return installed.count(kOpen) == 1; })) << installed.log();

    const pid_t second = installed.start();
    EXPECT_EQ(InstalledProgram::exitStatus(second, 30), 0);
    // The second copy may end before the first has logged the wake-up, hence a wait and not a
    // plain check.
    EXPECT_TRUE(InstalledProgram::waitFor([&] { return installed.count(kWoken) == 1; }, 10)) << installed.log();
    EXPECT_EQ(installed.count(kOpen), 1u);  // no second main window
    EXPECT_TRUE(InstalledProgram::running(first));

    ::kill(first, SIGTERM);
    EXPECT_EQ(InstalledProgram::exitStatus(first, 30), 0);
}

TEST_F(RunningProgram, AWakeUpDuringTheFirstStartIsKeptUntilItsMainWindowExists) {
    InstalledProgram installed(db());
    const pid_t first = installed.start();
    // The first copy holds the guard but is still connecting and building.
    ASSERT_TRUE(InstalledProgram::waitFor([&] { return installed.count(kGuarded) == 1; })) << installed.log();
    const pid_t second = installed.start();
    EXPECT_EQ(InstalledProgram::exitStatus(second, 30), 0);
    ASSERT_TRUE(InstalledProgram::waitFor([&] { return installed.count(kWoken) == 1; })) << installed.log();
    const std::string log = installed.log();
    // A missing kOpen would give npos, the largest value, and fail the comparison too.
    EXPECT_LT(log.find(kOpen), log.find(kWoken));
    ::kill(first, SIGTERM);
    EXPECT_EQ(InstalledProgram::exitStatus(first, 30), 0);
}

TEST_F(RunningProgram, WithoutTheCheckBothCopiesRun) {
    InstalledProgram installed(db());
    const pid_t first = installed.start();
    ASSERT_TRUE(InstalledProgram::waitFor([&] { return installed.count(kOpen) == 1; })) << installed.log();
    const pid_t second = installed.start({"-nocheckrunning"});
    // The count reaches 2 because both copies log to the same file, one main window each.
    ASSERT_TRUE(InstalledProgram::waitFor([&] { return installed.count(kOpen) == 2; })) << installed.log();
    EXPECT_TRUE(InstalledProgram::running(first));
    EXPECT_TRUE(InstalledProgram::running(second));
    EXPECT_EQ(installed.count(kWoken), 0u);
    for (pid_t pid : {second, first}) {
        ::kill(pid, SIGTERM);
        EXPECT_EQ(InstalledProgram::exitStatus(pid, 30), 0);
    }
}

}  // namespace
}  // namespace tessivo::test
