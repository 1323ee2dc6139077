// The real program, started as a user starts it: a second start wakes the
// first copy and ends; with -nocheckrunning both run.
#include <gtest/gtest.h>

#include <thread>

#include "support/installedprogram.h"
#include "vexa/persistence/firebird/statement.h"
#include "vexa/persistence/firebird/transaction.h"

namespace tessivo::test {
namespace {

// The tests start one or two copies from a single installation and follow them through the log
// these copies share, so a count is the total over both. A test waits until one of these marker
// texts has been logged often enough, then acts: it starts another copy, checks which processes
// still run, or sends a signal and collects the exit status. The texts must match the program's
// log lines exactly, or the waits run out.
constexpr const char* kOpen = "Main window open";
constexpr const char* kWoken = "Woken by a second start";
constexpr const char* kGuarded = "Checking for other running instances";

class RunningProgram : public DatabaseSuite<RunningProgram> {};

TEST_F(RunningProgram, SecondStartWakesTheFirstAndEnds) {
    InstalledProgram installed(db());
    const pid_t first = installed.start();
    // Waiting for the main window makes sure the second start meets a copy that is completely up;
    // the next test covers a start before that point.
    ASSERT_TRUE(InstalledProgram::waitFor([&] { return installed.count(kOpen) == 1; })) << installed.log();

    const pid_t second = installed.start();
    // Giving way to a running copy counts as success, so the second process ends with 0.
    EXPECT_EQ(InstalledProgram::exitStatus(second, 30), 0);
    // The first copy may log the wake-up only after the second has ended, hence a wait of its own.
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
    // If the main window had not been logged yet, find would give npos, the largest value, and
    // this comparison would fail too.
    EXPECT_LT(log.find(kOpen), log.find(kWoken));
    ::kill(first, SIGTERM);
    EXPECT_EQ(InstalledProgram::exitStatus(first, 30), 0);
}

TEST_F(RunningProgram, WithoutTheCheckBothCopiesRun) {
    InstalledProgram installed(db());
    const pid_t first = installed.start();
    ASSERT_TRUE(InstalledProgram::waitFor([&] { return installed.count(kOpen) == 1; })) << installed.log();
    const pid_t second = installed.start({"-nocheckrunning"});
    // Two is one line from each copy.
    ASSERT_TRUE(InstalledProgram::waitFor([&] { return installed.count(kOpen) == 2; })) << installed.log();
    EXPECT_TRUE(InstalledProgram::running(first));
    EXPECT_TRUE(InstalledProgram::running(second));
    EXPECT_EQ(installed.count(kWoken), 0u);
    for (pid_t pid : {second, first}) {
        ::kill(pid, SIGTERM);
        EXPECT_EQ(InstalledProgram::exitStatus(pid, 30), 0);
    }
}

TEST_F(RunningProgram, AFirstStartAsksForTheCompanyDataBeforeTheMainWindow) {
    InstalledProgram installed(db(), InstalledProgram::CompanyData::Unset);
    const pid_t first = installed.start();
    ASSERT_TRUE(InstalledProgram::waitFor(
        [&] { return installed.count("Company data: the company name is not set, asking for it") == 1; }))
        << installed.log();
    // The dialog waits for the user: no main window yet.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // That something does not happen cannot be waited for, so a fixed pause comes before this
    // check.
    EXPECT_EQ(installed.count(kOpen), 0u) << installed.log();
    EXPECT_TRUE(InstalledProgram::running(first));
}

TEST(FirstStart, ABrokenCountryListIsReportedBeforeTheMainWindowAndWritesNothing) {
    // A database of its own, so the count of countries at the end reflects this run alone.
    TestDatabase fresh("landenlijst");
    InstalledProgram installed(fresh);
    // The installed descriptions, with a country list cut off halfway.
    const std::filesystem::path xml = installed.directory() / "bin" / "xml";
    // The xml folder is a symbolic link. Its target is read before the link is removed, and
    // removing it leaves the shipped files untouched.
    const std::filesystem::path shipped = std::filesystem::read_symlink(xml);
    std::filesystem::remove(xml);
    std::filesystem::create_directory(xml);
    // The country list is left out of the links; otherwise writing the shortened list below would
    // go through the link and overwrite the shipped file.
    for (const auto& entry : std::filesystem::directory_iterator(shipped))
        if (entry.path().filename() != "data-land.xml")
            std::filesystem::create_symlink(entry.path(), xml / entry.path().filename());
    const std::string list = readFile(shipped / "data-land.xml");
    // Half the bytes remain, for example 500 of 1000, so the closing tag of the root element is
    // gone and the XML is not well formed.
    writeFile(xml / "data-land.xml", list.substr(0, list.size() / 2));

    const pid_t pid = installed.start();
    ASSERT_TRUE(InstalledProgram::waitFor([&] { return installed.count("Country list not loaded:") == 1; }))
        << installed.log();
    EXPECT_NE(installed.log().find("data-land.xml"), std::string::npos) << installed.log();
    // The message waits for the user: no main window yet, no country written.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(installed.count(kOpen), 0u) << installed.log();
    EXPECT_TRUE(InstalledProgram::running(pid));
    ::kill(pid, SIGKILL);
    // Collecting the killed process makes sure it has ended before the database is read. Its
    // status is ignored, since SIGKILL allows no orderly exit.
    InstalledProgram::exitStatus(pid, 30);
    vexa::fb::Attachment check = fresh.connect();
    vexa::fb::Transaction tr(check, vexa::fb::Access::ReadOnly);
    vexa::fb::Statement count(tr, "SELECT COUNT(*) FROM Land");
    EXPECT_EQ(count.executeScalar(tr).asInt(), 0);
    tr.commit();
}

}  // namespace
}  // namespace tessivo::test
