// The stream log writer, the redirection of the standard streams and the
// exception log.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <regex>
#include <thread>

#include "support/runtime_support.h"
#include "vexa/core/errors.h"
#include "vexa/core/exceptionlogger.h"
#include "vexa/core/logfilewriter.h"
#include "vexa/core/streamredirect.h"

namespace fs = std::filesystem;
using tessivo::test::ProgramDirTest;
using tessivo::test::readFile;
using tessivo::test::ScopedCurrentDir;
using tessivo::test::TempDir;
using tessivo::test::writeFile;

namespace {

// Runs `body` in a child process and answers its wait status.
template <class F>
int inChild(F body) {
    // Text still buffered here would be copied into the child by fork, and a flush in the child
    // would then print it a second time.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = ::fork();
    if (pid == 0) {
        body();
        // _exit skips the exit handlers and static destructors of the test program, and it does
        // not flush stdio either. A body that needs its buffered output must flush it before
        // returning.
        _exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The raw wait status, not an exit code: callers take it apart with WIFEXITED and WEXITSTATUS,
    // or with WIFSIGNALED and WTERMSIG where the child has to die from a signal.
    return status;
}

}  // namespace

class LogFiles : public ProgramDirTest {};

TEST_F(LogFiles, WriterAppendsUtf8Text) {
    vexa::LogFileWriter w(log("stdoutlog.log"));
    EXPECT_TRUE(w.write("caf\xC3\xA9\n"));
    // The second text has no newline and the file must end without one, so the writer adds no
    // separators of its own.
    EXPECT_TRUE(w.write("tweede"));
    EXPECT_EQ(readFile(log("stdoutlog.log")), "caf\xC3\xA9\ntweede");
}

TEST_F(LogFiles, WriterNotesAFailureInErrorLogOfTheWorkingDirectory) {
    TempDir cwd;
    ScopedCurrentDir in(cwd.path());
    // Nothing creates the directory `missing`, so a file in it cannot be opened, whatever rights
    // the test runs with.
    const fs::path unwritable = base() / "missing" / "stdoutlog.log";
    vexa::LogFileWriter w(unwritable);
    EXPECT_FALSE(w.write("lost"));
    EXPECT_FALSE(w.write("lost"));
    const std::string line = "Error while writing to " + unwritable.string() + ".\n";
    // Each failed write leaves its own line, so two failures give the same line twice.
    EXPECT_EQ(readFile(cwd / "error.log"), line + line);
}

TEST_F(LogFiles, WriterDropsTheTextWhenErrorLogFailsToo) {
    TempDir cwd;
    ScopedCurrentDir in(cwd.path());
    // A directory of this name cannot be opened for writing, so the note about the failure fails
    // as well.
    fs::create_directory(cwd / "error.log");
    vexa::LogFileWriter w(base() / "missing" / "x.log");
    EXPECT_NO_THROW(EXPECT_FALSE(w.write("lost")));
}

TEST_F(LogFiles, RedirectionCatchesEveryKindOfOutputAndAppends) {
    writeFile(log("stdoutlog.log"), "earlier\n");
    // Redirection changes the descriptors of the whole process, so it is done in a child and the
    // test runner keeps its own output.
    int status = inChild([] {
        // Exit code 3 sets a failed redirection apart from a body that ran to its end, which gives
        // 0.
        if (!vexa::redirectStandardStreams()) _exit(3);
        std::printf("c-out\n");
        // By default std::cout shares the buffer of stdout, so endl pushes out "c-out" too.
        // Without that flush the direct write below could land ahead of both lines.
        std::cout << "cpp-out" << std::endl;
        (void)!::write(STDOUT_FILENO, "fd-out\n", 7);
        std::fprintf(stderr, "c-err\n");
        std::cerr << "cpp-err\n";
        (void)!std::system("echo child-out; echo child-err 1>&2");
        // The child leaves through _exit, which would drop whatever stdout still holds.
        std::fflush(stdout);
    });
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(readFile(log("stdoutlog.log")), "earlier\nc-out\ncpp-out\nfd-out\nchild-out\n");
    EXPECT_EQ(readFile(log("stderrlog.log")), "c-err\ncpp-err\nchild-err\n");
}

TEST_F(LogFiles, RedirectionToAnUnwritableFileSilencesTheStreamAndNotesIt) {
    TempDir cwd;
    const fs::path unwritable = base() / "missing" / "stdoutlog.log";
    int status = inChild([&] {
        ScopedCurrentDir in(cwd.path());
        // Only the first target is bad: the call must answer false and still redirect stderr to
        // its file.
        bool ok = vexa::redirectStandardStreams(unwritable, log("stderrlog.log"));
        std::printf("nowhere\n");
        std::fprintf(stderr, "err\n");
        std::fflush(stdout);
        // The code is turned round: 0 means that redirection reported the expected failure.
        _exit(ok ? 1 : 0);
    });
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(readFile(cwd / "error.log"), "Error while writing to " + unwritable.string() + ".\n");
    EXPECT_EQ(readFile(log("stderrlog.log")), "err\n");
}

TEST_F(LogFiles, ExceptionEntryFormat) {
    vexa::logException("vexa::IOError", "boom", "  frame one\n");
    vexa::logException("std::runtime_error", "twee", "");
    const std::string head = R"(Caught exception\. Date:  \d{4}/\d\d/\d\d \d\d:\d\d:\d\d    Version: 3\.0\.2620\n)";
    const std::string text = readFile(log("exception.log"));
    // regex_match has to cover the whole file, so the second entry follows directly after the
    // blank line of the first. An empty trace adds no line between the heading and the type.
    EXPECT_TRUE(std::regex_match(text, std::regex(head + "  frame one\nvexa::IOError: boom\n\n" + head +
                                                  "std::runtime_error: twee\n\n")))
        << text;
}

TEST_F(LogFiles, FormattedExceptionEndsWithTypeAndMessage) {
    std::string formatted;
    try {
        throw vexa::IOError("no file");
    } catch (...) {
        // Both calls look at the exception being handled, so they have to be made inside the
        // handler.
        formatted = vexa::getFormattedException();
        EXPECT_EQ(vexa::currentExceptionTypeName(), "vexa::IOError");
    }
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    EXPECT_EQ(formatted.rfind("Call stack (most recent call last):\n", 0), 0u) << formatted;
    const std::string tail = "vexa::IOError: no file\n";
    // A shorter text would make the subtraction below wrap round and substr throw, so the test
    // stops here first.
    ASSERT_GE(formatted.size(), tail.size());
    EXPECT_EQ(formatted.substr(formatted.size() - tail.size()), tail) << formatted;
    // Outside a handler there is nothing to name.
    EXPECT_EQ(vexa::getFormattedException().find("IOError"), std::string::npos);
}

TEST_F(LogFiles, ExceptionLogFailuresAreIgnored) {
    fs::remove_all(base() / "log");
    EXPECT_NO_THROW(vexa::logException("T", "m", "t"));
}

TEST_F(LogFiles, BoundLoggerWritesAnUncaughtException) {
    int status = inChild([] {
        // The default handler's report on stderr is not wanted in the test output.
        std::freopen("/dev/null", "w", stderr);
        vexa::bindExceptionLogger();
        // Thrown on a thread of its own: the test body's own handler would catch it.
        std::thread([] { throw std::runtime_error("shutting down"); }).join();
    });
    // An exception that leaves a thread's function ends in std::terminate. The bound logger has to
    // write its entry and still let the process abort.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << status;
    const std::string text = readFile(log("exception.log"));
    EXPECT_NE(text.find("std::runtime_error: shutting down\n\n"), std::string::npos) << text;
    EXPECT_EQ(text.rfind("Caught exception. Date:  ", 0), 0u) << text;
}
