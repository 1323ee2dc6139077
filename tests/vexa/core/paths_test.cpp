/*
 * Checks where the program looks for its XML files, logs and base directory, all derived from the
 * program directory. The tests compare with paths under base(), where `bin` holds the program and
 * `log` and `user-data` lie beside it. Some change the override or remove the log directory.
 */
#include <gtest/gtest.h>

#include "support/runtime_support.h"
#include "vexa/core/errors.h"
#include "vexa/core/paths.h"

namespace fs = std::filesystem;
using tessivo::test::ProgramDirTest;
using tessivo::test::writeFile;

class Paths : public ProgramDirTest {};

TEST_F(Paths, OnlyTheThreeFilesTheProgramWritesLieInUserData) {
    struct Case {
        const char* name;
        bool userData;
    } cases[] = {
        {"configuration.xml", true}, {"collection.xml", true},      {"settings-data.xml", true},
        {"database.xml", false},     {"table-persoon.xml", false},  {"Configuration.xml", false},
        {"settings-view.xml", false}, {"panelviews.xml", false},
    };
    for (const Case& c : cases) {
        // The name is compared with case: configuration.xml lies in user-data, Configuration.xml
        // in bin.
        fs::path expected = c.userData ? base() / "user-data" / "xml" / c.name : base() / "bin" / "xml" / c.name;
        EXPECT_EQ(vexa::getXmlfilePath(c.name), expected) << c.name;
    }
}

TEST_F(Paths, LogFilesLieInLogUnderTheBaseDirectory) {
    EXPECT_EQ(vexa::getLogfilePath("debug.log"), base() / "log" / "debug.log");
    EXPECT_EQ(vexa::baseDirectory(), base());
    EXPECT_TRUE(fs::is_directory(base() / "log"));
}

TEST_F(Paths, TrailingSeparatorInTheOverrideDoesNotShiftTheBase) {
    // If the separator were kept, the parent of "base/bin/" would be "base/bin", and the base
    // directory would come out one level too low.
    vexa::setProgramDirectory((base() / "bin").string() + "/");
    EXPECT_EQ(vexa::programDirectory(), base() / "bin");
    EXPECT_EQ(vexa::baseDirectory(), base());
}

TEST_F(Paths, WithoutOverrideTheProgramDirectoryIsTheExecutables) {
    // An empty path takes the override away.
    vexa::setProgramDirectory({});
    EXPECT_EQ(vexa::programDirectory(), fs::read_symlink("/proc/self/exe").parent_path());
    // TearDown restores the override.
}

TEST_F(Paths, CreatingTheLogDirectoryFailsWhenItCannotExist) {
    fs::remove_all(base() / "log");
    // A plain file holds the name, so no directory can be made there.
    writeFile(base() / "log", "a file where the directory should be");
    try {
        vexa::createLogDirectory();
        FAIL() << "expected IOError";
    } catch (const vexa::IOError& e) {
        EXPECT_NE(std::string(e.what()).find((base() / "log").string()), std::string::npos) << e.what();
    }
}

TEST_F(Paths, CreatingAnExistingLogDirectoryIsFine) {
    EXPECT_NO_THROW(vexa::createLogDirectory());
    fs::remove_all(base() / "log");
    EXPECT_NO_THROW(vexa::createLogDirectory());
    EXPECT_TRUE(fs::is_directory(base() / "log"));
}
