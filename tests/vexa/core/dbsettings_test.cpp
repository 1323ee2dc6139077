/*
 * Tests reading and rewriting the database entries of the settings file. The constructor reads the
 * file and fails unless both the server and the name are there; writeSettings puts new values in
 * the file and keeps the other entries. Failed reads and writes must leave the earlier values or
 * file whole. Each test first writes its own file, since the object reads it on construction.
 */
#include <gtest/gtest.h>

#include "support/runtime_support.h"
#include "vexa/core/dbsettings.h"
#include "vexa/core/errors.h"
#include "vexa/core/settings.h"

namespace fs = std::filesystem;
using tessivo::test::ProgramDirTest;
using tessivo::test::readFile;
using tessivo::test::ScopedFileSizeLimit;
using tessivo::test::writeFile;

namespace {

// Four data elements but three names: databaseserver comes twice, with "localhost" as the later
// value.
const char* kSettings =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<settings>\n"
    "  <data name=\"databaseserver\" value=\"oldhost\"/>\n"
    "  <data name=\"databasenaam\" value=\"/var/db/tessivo.fdb\"/>\n"
    "  <data name=\"cr_directory\" value=\"/srv/klant\"/>\n"
    "  <data name=\"databaseserver\" value=\"localhost\"/>\n"
    "</settings>\n";

}  // namespace

class DbSettingsTest : public ProgramDirTest {
protected:
    fs::path file() const { return userData("settings-data.xml"); }
};

TEST_F(DbSettingsTest, ReadsBothValuesAndTheLaterDuplicateWins) {
    writeFile(file(), kSettings);
    vexa::DbSettings s;
    EXPECT_EQ(s.getDbServer(), "localhost");
    EXPECT_EQ(s.getDbName(), "/var/db/tessivo.fdb");
    EXPECT_EQ(s.file(), file());
}

TEST_F(DbSettingsTest, AFileWithoutEitherEntryOrNoFileFailsTheConstructor) {
    const char* cases[] = {
        "<settings><data name=\"databasenaam\" value=\"x\"/></settings>",
        "<settings><data name=\"databaseserver\" value=\"x\"/></settings>",
        "<settings/>",
        "not xml",
        nullptr,
    };
    for (const char* content : cases) {
        // Removing a file that is not there is no error, so the first pass is fine, and the
        // nullptr case really runs without a file.
        fs::remove(file());
        if (content) writeFile(file(), content);
        EXPECT_THROW(vexa::DbSettings{}, vexa::IOError) << (content ? content : "missing file");
    }
}

TEST_F(DbSettingsTest, WritingKeepsEveryOtherEntryAndLeavesOneOfEach) {
    writeFile(file(), kSettings);
    vexa::DbSettings s;
    ASSERT_TRUE(s.writeSettings("db.example", "/data/nieuw.fdb"));
    EXPECT_EQ(s.getDbServer(), "db.example");

    const std::string written = readFile(file());
    // rfind with position 0 matches only at the start, so this checks how the text begins.
    EXPECT_EQ(written.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<settings>\n", 0), 0u) << written;
    // The first and last places found are the same, so the two databaseserver entries have become
    // one.
    EXPECT_EQ(written.find("databaseserver"), written.rfind("databaseserver")) << written;
    EXPECT_NE(written.find("\n  <data name=\"cr_directory\" value=\"/srv/klant\" />\n"), std::string::npos)
        << written;

    // A new object reads from the disk, which shows that the values were saved and not just kept
    // in memory.
    vexa::DbSettings again;
    EXPECT_EQ(again.getDbServer(), "db.example");
    EXPECT_EQ(again.getDbName(), "/data/nieuw.fdb");
    EXPECT_EQ(vexa::getSetting("cr_directory"), "/srv/klant");
}

TEST_F(DbSettingsTest, EntriesKeepTheirFirstPlace) {
    writeFile(file(), kSettings);
    vexa::DbSettings s;
    ASSERT_EQ(s.entries().size(), 3u);
    // The later duplicate gives the value, but the entry stays where the name first appeared, at
    // index 0.
    EXPECT_EQ(s.entries()[0], (std::pair<std::string, std::string>{"databaseserver", "localhost"}));
    EXPECT_EQ(s.entries()[2].first, "cr_directory");
}

TEST_F(DbSettingsTest, AFailedReReadKeepsTheValuesRead) {
    writeFile(file(), kSettings);
    vexa::DbSettings s;
    // The new file has a server but no name, so the re-read fails. Its "other" must not have
    // replaced "localhost" by then: values are taken over only after the whole read succeeds.
    writeFile(file(), "<settings><data name=\"databaseserver\" value=\"other\"/></settings>");
    EXPECT_THROW(s.readSettings(), vexa::IOError);
    EXPECT_EQ(s.getDbServer(), "localhost");
    EXPECT_EQ(s.entries().size(), 3u);
}

TEST_F(DbSettingsTest, AFailedWriteLeavesTheFileAsItWas) {
    writeFile(file(), kSettings);
    vexa::DbSettings s;
    // Starts as true, so only the result of writeSettings can make it false.
    bool written = true;
    testing::internal::CaptureStdout();
    {
        // A server name of 4000 characters cannot fit in 1024 bytes, so the write is sure to fail.
        // The inner block lifts the limit again before the output and the file are read.
        ScopedFileSizeLimit limit(1024);
        written = s.writeSettings(std::string(4000, 'h'), "/x.fdb");
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(written);
    // The old file must be unchanged to the last character, not cut off at the limit.
    EXPECT_EQ(readFile(file()), kSettings);
    EXPECT_EQ(out.rfind("error writing settings ", 0), 0u) << out;
}
