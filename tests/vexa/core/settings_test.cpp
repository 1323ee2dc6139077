/*
 * Checks reading and updating of settings-data.xml, a flat list of name and value pairs. Tests
 * write the file themselves, call getSetting or updateSettingsFile, and then compare the returned
 * value or the raw bytes on disk. getSetting takes no path, so the file has to lie where the
 * fixture's file() points. The later tests cover encodings, a write that fails halfway and file
 * permissions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "support/runtime_support.h"
#include "vexa/core/errors.h"
#include "vexa/core/settings.h"

namespace fs = std::filesystem;
using tessivo::test::ProgramDirTest;
using tessivo::test::readFile;
using tessivo::test::ScopedFileSizeLimit;
using tessivo::test::writeFile;

namespace {

// The repeated name tells the first element from the last; the empty value and the XML comment are
// there to be kept by an update.
const char* kTwoServers =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<settings>\n"
    "  <data name=\"databaseserver\" value=\"first\"/>\n"
    "  <!-- kept -->\n"
    "  <data name=\"cr_directory\" value=\"\"/>\n"
    "  <data name=\"databaseserver\" value=\"second\"/>\n"
    "</settings>\n";

std::size_t countOf(const std::string& haystack, const std::string& needle) {
    std::size_t n = 0;
    // The search goes on one character after each hit, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

}  // namespace

class Settings : public ProgramDirTest {
protected:
    fs::path file() const { return userData("settings-data.xml"); }
};

TEST_F(Settings, TheLastElementOfANameWins) {
    writeFile(file(), kTwoServers);
    EXPECT_EQ(vexa::getSetting("databaseserver"), "second");
    // A setting that is present but empty gives "", one that is absent gives nullopt; callers can
    // tell them apart.
    EXPECT_EQ(vexa::getSetting("cr_directory"), "");
    EXPECT_EQ(vexa::getSetting("connect_internet"), std::nullopt);
}

TEST_F(Settings, EveryCallReadsTheFileAgain) {
    writeFile(file(), kTwoServers);
    EXPECT_EQ(vexa::getSetting("databaseserver"), "second");
    // Nothing is told about the change, so a value remembered from the first call would show up
    // below.
    writeFile(file(), "<settings><data name=\"databaseserver\" value=\"third\"/></settings>");
    EXPECT_EQ(vexa::getSetting("databaseserver"), "third");
}

TEST_F(Settings, AMissingOrBrokenFileIsAnIOErrorNamingIt) {
    // Three broken states: no file at all (the null pointer), an empty file, and an element cut
    // off before its end.
    for (const char* content : {static_cast<const char*>(nullptr), "", "<settings><data name=\"x\""}) {
        fs::remove(file());
        if (content) writeFile(file(), content);
        try {
            vexa::getSetting("databaseserver");
            FAIL() << "expected IOError for " << (content ? content : "missing file");
        } catch (const vexa::IOError& e) {
            EXPECT_NE(std::string(e.what()).find(file().string()), std::string::npos) << e.what();
        }
    }
}

TEST_F(Settings, UpdateChangesEveryElementOfTheNameAndKeepsTheRest) {
    writeFile(file(), kTwoServers);
    ASSERT_TRUE(vexa::updateSettingsFile(file(), "databaseserver", "new"));
    const std::string written = readFile(file());
    // Both elements of the name are changed, not just the last one, which is the one getSetting
    // answers with.
    EXPECT_EQ(countOf(written, "value=\"new\""), 2u) << written;
    EXPECT_EQ(written.find("first"), std::string::npos);
    EXPECT_NE(written.find("<!-- kept -->"), std::string::npos);
    EXPECT_NE(written.find("name=\"cr_directory\""), std::string::npos);
    EXPECT_EQ(vexa::getSetting("databaseserver"), "new");
}

TEST_F(Settings, UpdateWritesUtf8WithDeclarationAndNoAddedIndentation) {
    writeFile(file(), "<settings><data name=\"a\" value=\"1\"/></settings>");
    // There is no "b" yet, so the update adds an element after the last one. The source has no
    // line breaks between elements and the result must have none either.
    ASSERT_TRUE(vexa::updateSettingsFile(file(), "b", "2"));
    EXPECT_EQ(readFile(file()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<settings><data name=\"a\" value=\"1\"/><data name=\"b\" value=\"2\"/></settings>");
}

TEST_F(Settings, NonAsciiValuesRoundTripInUtf8) {
    writeFile(file(), "<settings><data name=\"a\" value=\"1\"/></settings>");
    // The ampersand and angle brackets have to be escaped in the file and come back unchanged.
    const std::string folder = "/home/jos\xC3\xA9/Documenten/\xC3\x89\xC3\xA9n & <twee>";  // josé, Één
    ASSERT_TRUE(vexa::updateSettingsFile(file(), "cr_directory", folder));
    EXPECT_NE(readFile(file()).find("jos\xC3\xA9"), std::string::npos);
    EXPECT_EQ(vexa::getSetting("cr_directory"), folder);
}

TEST_F(Settings, ALatin1FileIsRewrittenAsUtf8) {
    writeFile(file(),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
              "<settings><data name=\"plaats\" value=\"Li\xE8ge\"/></settings>");
    // The byte E8 is è in Latin-1 and becomes C3 A8 in UTF-8, so reading already follows the
    // declared encoding.
    EXPECT_EQ(vexa::getSetting("plaats"), "Li\xC3\xA8ge");
    // The update touches another name, yet the old value has to be converted with the rest, or it
    // would not fit the new declaration.
    ASSERT_TRUE(vexa::updateSettingsFile(file(), "x", "y"));
    const std::string written = readFile(file());
    EXPECT_NE(written.find("encoding=\"UTF-8\""), std::string::npos);
    EXPECT_NE(written.find("Li\xC3\xA8ge"), std::string::npos);
    EXPECT_EQ(vexa::getSetting("plaats"), "Li\xC3\xA8ge");
}

TEST_F(Settings, AFailedWriteLeavesTheFileAsItWas) {
    writeFile(file(), kTwoServers);
    const std::string before = readFile(file());
    // The value alone is 8000 bytes, far over the limit of 1024 set below, so the new content
    // cannot be written in full.
    const std::string longValue(8000, 'x');
    bool written = true;
    testing::internal::CaptureStdout();
    {
        // The limit covers the update only; the checks afterwards run without it.
        ScopedFileSizeLimit limit(1024);
        written = vexa::updateSettingsFile(file(), "databaseserver", longValue);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(written);
    EXPECT_EQ(readFile(file()), before);
    EXPECT_NE(out.find("error writing to " + file().string()), std::string::npos) << out;
    // No temporary file is left beside it.
    auto entries = std::distance(fs::directory_iterator(file().parent_path()), fs::directory_iterator());
    // The one entry is the settings file itself.
    EXPECT_EQ(entries, 1);
}

TEST_F(Settings, UpdateKeepsTheFilesPermissions) {
    writeFile(file(), kTwoServers);
    // Mode 0644 is set explicitly, so the expected result does not depend on the umask of the test
    // run.
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
    ASSERT_TRUE(vexa::updateSettingsFile(file(), "a", "b"));
    EXPECT_EQ(fs::status(file()).permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                    fs::perms::group_read | fs::perms::others_read);
}

TEST_F(Settings, UpdatingAnUnreadableFileIsAnIOError) {
    // Its parent is a file, so the settings file cannot exist.
    writeFile(base() / "plain", "x");
    // The error has to come out as an exception here, whereas a failed write is reported by the
    // answer false.
    EXPECT_THROW(vexa::updateSettingsFile(base() / "plain" / "settings-data.xml", "a", "b"), vexa::IOError);
}
