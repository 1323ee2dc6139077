// Two copies of the real program on one database, each in an installed tree
// of its own as on two workstations, driven by scripts: a record stored in
// one appears in the other's list without any action there, and an edit in
// one makes the other's Edit name the lock holder.
#include <gtest/gtest.h>

#include "support/installedprogram.h"

namespace tessivo::test {
namespace {

class TwoPrograms : public DatabaseSuite<TwoPrograms> {};

TEST_F(TwoPrograms, AStoreReachesTheOtherListAndAnEditLocksTheOtherOut) {
    InstalledProgram anna(db());
    InstalledProgram bob(db());
    const std::filesystem::path signals = anna.directory() / "signals";
    std::filesystem::create_directories(signals);
    auto flag = [&](const char* name) { return (signals / name).string(); };
    writeFile(anna.directory() / "script.txt",
              "select database/Land\n"
              "wait-file " + flag("bob-ready") + "\n"
              "new\n"
              "set landnaam Vermeulen\n"
              "store\n"
              "wait-file " + flag("bob-saw-it") + "\n"
              "wait-row Vermeulen\n"
              "edit\n"
              "touch " + flag("anna-edits") + "\n"
              "wait-file " + flag("bob-tried") + "\n"
              "abort\n");
    writeFile(bob.directory() / "script.txt",
              "select database/Land\n"
              "touch " + flag("bob-ready") + "\n"
              "wait-row Vermeulen\n"
              "touch " + flag("bob-saw-it") + "\n"
              "wait-file " + flag("anna-edits") + "\n"
              "answer No\n"
              "edit\n"
              "touch " + flag("bob-tried") + "\n");
    auto environment = [](const InstalledProgram& p, const char* user, const char* computer) {
        return std::map<std::string, std::string>{{"TESSIVO_SCRIPT", (p.directory() / "script.txt").string()},
                                                  {"USERNAME", user},
                                                  {"COMPUTERNAME", computer}};
    };
    // Both at once, on a fresh database: both make its tables.
    const pid_t a = anna.start({"-nocheckrunning"}, environment(anna, "anna", "PC-A"));
    const pid_t b = bob.start({"-nocheckrunning"}, environment(bob, "bob", "PC-B"));

    ASSERT_TRUE(InstalledProgram::waitFor([&] { return anna.count("script: end") == 1; }, 120))
        << "anna:\n" << anna.log() << "\nbob:\n" << bob.log();
    ASSERT_TRUE(InstalledProgram::waitFor([&] { return bob.count("script: end") == 1; }, 30)) << bob.log();
    const std::string bobs = bob.log();
    EXPECT_NE(bobs.find("script: seen row Vermeulen"), std::string::npos) << bobs;
    EXPECT_EQ(bobs.find("script: timeout"), std::string::npos) << bobs;
    // Bob's Edit asked whether to steal anna's lock, answered No.
    const auto asked = bobs.find("The record has been locked by anna");
    EXPECT_NE(asked, std::string::npos) << bobs;
    EXPECT_NE(bobs.find("script: record command not done", asked), std::string::npos) << bobs;
    EXPECT_EQ(anna.log().find("script: failed"), std::string::npos) << anna.log();

    for (pid_t pid : {a, b}) {
        ::kill(pid, SIGTERM);
        EXPECT_EQ(InstalledProgram::exitStatus(pid, 30), 0);
    }
}

}  // namespace
}  // namespace tessivo::test
