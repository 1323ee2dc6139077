/*
 * Drives vexa::debug and reads back what it left in debug.log and, in verbose mode, on standard
 * output. Written lines are matched against regular expressions that begin with kStamp, because
 * the time differs from run to run. The verbose switch outlives a single call, so the fixture
 * turns it off after each test.
 */
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "support/runtime_support.h"
#include "vexa/core/logger.h"

namespace fs = std::filesystem;
using tessivo::test::ProgramDirTest;
using tessivo::test::readFile;

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The blank at the end belongs to the stamp and is expected even on a line without arguments.
const std::string kStamp = R"(3\.0\.2620 \d{4}/\d\d/\d\d \d\d:\d\d:\d\d )";

}  // namespace

class Logger : public ProgramDirTest {
protected:
    void TearDown() override {
        vexa::setVerbose(false);
        ProgramDirTest::TearDown();
    }
};

TEST_F(Logger, OneLineWithVersionTimeAndArgumentsJoined) {
    vexa::debug("Zo\xC3\xAB de Vri\xC3\xABs", 12, 2.5, true, vexa::Value(), std::string("x"), vexa::Value(7),
                vexa::ValueList{1, "a"});
    // Strings stand bare as arguments but quoted inside a list; an empty Value is written as None,
    // true as True.
    const std::string written = readFile(log("debug.log"));
    EXPECT_TRUE(std::regex_match(
        written, std::regex(kStamp + "Zo\xC3\xAB de Vri\xC3\xABs, 12, 2\\.5, True, None, x, 7, \\[1, 'a'\\]\n")))
        << written;
}

TEST_F(Logger, EachCallAppendsALine) {
    vexa::debug("one", std::optional<std::string>(), std::optional<int>(4));
    vexa::debug();
    vexa::debug("three", 3);
    auto l = lines(readFile(log("debug.log")));
    ASSERT_EQ(l.size(), 3u);
    EXPECT_TRUE(std::regex_match(l[0], std::regex(kStamp + "one, None, 4")));
    EXPECT_TRUE(std::regex_match(l[1], std::regex(kStamp)));
    EXPECT_TRUE(std::regex_match(l[2], std::regex(kStamp + "three, 3")));
}

TEST_F(Logger, VerbosePrintsTheLineToo) {
    testing::internal::CaptureStdout();
    vexa::debug("quiet");
    // Both lines reach the file, but only the one after this switch is printed.
    vexa::setVerbose(true);
    vexa::debug("loud");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::regex_match(out, std::regex(kStamp + "loud\n"))) << out;
    EXPECT_EQ(lines(readFile(log("debug.log"))).size(), 2u);
}

TEST_F(Logger, AnUnwritableLogIsReportedAndIgnored) {
    fs::remove_all(base() / "log");
    testing::internal::CaptureStdout();
    EXPECT_NO_THROW(vexa::debug("lost"));
    const std::string out = testing::internal::GetCapturedStdout();
    // Only the start is fixed; the reason that follows is left open.
    EXPECT_EQ(out.rfind("Error writing to debug.log, Error: ", 0), 0u) << out;
}

TEST_F(Logger, LinesFromManyThreadsStayWhole) {
    constexpr int kThreads = 4, kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) vexa::debug("thread", t, std::string(100, 'a' + t), i);
        });
    for (auto& th : threads) th.join();
    auto l = lines(readFile(log("debug.log")));
    ASSERT_EQ(l.size(), static_cast<std::size_t>(kThreads * kLines));
    // \2{99} repeats the captured letter, so with the first one it makes 100 equal letters. A line
    // mixed from two threads would not match.
    const std::regex whole(kStamp + R"(thread, (\d), ([a-d])\2{99}, \d+)");
    for (const std::string& line : l) ASSERT_TRUE(std::regex_match(line, whole)) << line;
}
