// Two copies of the real program on one database, as on two workstations:
// kicking B from A makes B warn and close on its own, and A closing
// normally leaves B running (B hears A's logout, finds its own session
// and stays).
#include <gtest/gtest.h>

#include "support/scriptedprogram.h"

namespace tessivo::test {
namespace {

constexpr const char* kWarning =
    "script: exclamationmessage \"Tessivo is closing\": You have been disconnected by an other user on this "
    "network. Your session of TVO will be closed. All unsaved data will be lost.";

class KickPrograms : public DatabaseSuite<KickPrograms> {
protected:
    // The computer names of the sessions recorded now.
    std::vector<std::string> sessionComputers() {
        std::vector<std::string> out;
        for (const auto& row : queryRows(db(), "SELECT computernaam FROM vexa_loggedin ORDER BY id"))
            out.push_back(row.at(0).isBytes() ? row.at(0).asBytes().data : std::string());
        return out;
    }
    // Starts `program` with its script "script.txt" as `computer`.
    static pid_t start(InstalledProgram& program, const std::string& script, const char* computer) {
        writeFile(program.directory() / "script.txt", script);
        return program.start({"-nocheckrunning"},
                             {{"TESSIVO_SCRIPT", (program.directory() / "script.txt").string()},
                              {"USERNAME", "tester"},
                              {"COMPUTERNAME", computer}});
    }
    static std::string after(const std::string& log, const std::string& marker) {
        const auto at = log.find(marker);
        return at == std::string::npos ? log : log.substr(at);
    }
};

TEST_F(KickPrograms, KickedFromAnotherWorkstationTheProgramWarnsAndCloses) {
    InstalledProgram a(db());
    InstalledProgram b(db());
    const std::string ready = (a.directory() / "b-ready").string();
    const pid_t first = start(a, "wait-file " + ready + "\nkick PC-B\n", "PC-A");
    ASSERT_TRUE(InstalledProgram::waitFor([&] { return a.count("Main window open") == 1; })) << a.log();
    const pid_t second = start(b, "touch " + ready + "\nsleep 120000\n", "PC-B");

    EXPECT_EQ(InstalledProgram::exitStatus(second, 90), 0) << "B:\n" << after(b.log(), "Main window open");
    const std::string bLog = b.log();
    EXPECT_NE(bLog.find(kWarning), std::string::npos) << bLog;
    EXPECT_EQ(bLog.find("Logging out session"), std::string::npos) << bLog;  // its row was gone already
    EXPECT_NE(a.log().find("script: kicked session 2 of PC-B"), std::string::npos) << a.log();
    EXPECT_TRUE(InstalledProgram::running(first));
    EXPECT_EQ(sessionComputers(), std::vector<std::string>{"PC-A"});
    EXPECT_EQ(a.log().find("is closing"), std::string::npos);

    ::kill(first, SIGTERM);
    EXPECT_EQ(InstalledProgram::exitStatus(first, 30), 0);
    EXPECT_TRUE(sessionComputers().empty());
}

TEST_F(KickPrograms, ClosingNormallyLeavesTheOtherRunning) {
    InstalledProgram a(db());
    InstalledProgram b(db());
    const std::string ready = (a.directory() / "b-ready").string();
    const pid_t first = start(a, "wait-file " + ready + "\nclose\n", "PC-A");
    ASSERT_TRUE(InstalledProgram::waitFor([&] { return a.count("Main window open") == 1; })) << a.log();
    const pid_t second = start(b, "touch " + ready + "\n", "PC-B");

    EXPECT_EQ(InstalledProgram::exitStatus(first, 90), 0) << a.log();
    EXPECT_NE(a.log().find("Logging out session"), std::string::npos) << a.log();
    // B hears A's logout as a kick, checks, and finds its own session.
    ASSERT_TRUE(InstalledProgram::waitFor([&] { return b.count("received kick trigger") >= 1; }, 30)) << b.log();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_TRUE(InstalledProgram::running(second));
    EXPECT_EQ(b.log().find("is closing"), std::string::npos) << b.log();
    EXPECT_EQ(sessionComputers(), std::vector<std::string>{"PC-B"});

    ::kill(second, SIGTERM);
    EXPECT_EQ(InstalledProgram::exitStatus(second, 30), 0);
}

}  // namespace
}  // namespace tessivo::test
