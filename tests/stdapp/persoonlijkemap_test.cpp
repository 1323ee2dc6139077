// Copying a personal folder after it changed: the whole tree with the files'
// times and permissions, newer files in the target kept, an entry that
// cannot be copied skipped while the rest goes on.
#include <gtest/gtest.h>

#include <chrono>

#include "stdapp/persoonlijkemap.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using tessivo::test::readFile;
using tessivo::test::TempDir;
using tessivo::test::writeFile;

TEST(PersonalFolder, TheWholeTreeIsCopiedWithTimesAndPermissions) {
    TempDir dir;
    const fs::path from = dir / "oud", to = dir / "nieuw";
    fs::create_directories(from / "brieven" / "2024");
    fs::create_directories(from / "leeg");
    writeFile(from / "notitie.txt", "a");
    writeFile(from / "brieven" / "2024" / "brief.odt", "brief");
    const auto then = fs::file_time_type::clock::now() - std::chrono::hours(24 * 30);
    fs::last_write_time(from / "brieven" / "2024" / "brief.odt", then);
    fs::permissions(from / "notitie.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A link to nothing cannot be copied: it is skipped, the rest goes on.
    fs::create_symlink(dir / "nergens", from / "kapot.lnk");

    const stdapp::FolderCopy copy = stdapp::copyPersonalFolder(from, to);
    EXPECT_FALSE(copy.sourceMissing);
    EXPECT_EQ(copy.copied, 2u);
    EXPECT_EQ(copy.failed, 1u);
    EXPECT_EQ(readFile(to / "brieven" / "2024" / "brief.odt"), "brief");
    EXPECT_EQ(fs::last_write_time(to / "brieven" / "2024" / "brief.odt"), then);
    EXPECT_EQ(fs::status(to / "notitie.txt").permissions(), fs::status(from / "notitie.txt").permissions());
    EXPECT_TRUE(fs::is_directory(to / "leeg"));
    EXPECT_TRUE(fs::exists(from / "notitie.txt"));  // the old folder stays
}

TEST(PersonalFolder, ANewerFileInTheTargetIsKeptAndAMissingSourceIsReported) {
    TempDir dir;
    const fs::path from = dir / "oud", to = dir / "nieuw";
    fs::create_directories(from);
    fs::create_directories(to);
    writeFile(from / "brief.odt", "oud");
    fs::last_write_time(from / "brief.odt", fs::file_time_type::clock::now() - std::chrono::hours(48));
    writeFile(to / "brief.odt", "nieuw");
    const stdapp::FolderCopy copy = stdapp::copyPersonalFolder(from, to);
    EXPECT_EQ(copy.skipped, 1u);
    EXPECT_EQ(readFile(to / "brief.odt"), "nieuw");

    EXPECT_TRUE(stdapp::copyPersonalFolder(dir / "bestaat niet", to).sourceMissing);
}

}  // namespace
