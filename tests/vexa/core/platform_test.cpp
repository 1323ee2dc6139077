/*
 * Checks what the program asks of the system: computer and user name, temporary and documents
 * directories, telling links from paths, and opening things on the desktop. Environment values are
 * set for one scope at a time, and a recording opener stands in for the real one.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include "support/runtime_support.h"
#include "vexa/core/platform.h"

namespace fs = std::filesystem;
using tessivo::test::ProgramDirTest;
using tessivo::test::readFile;
using tessivo::test::ScopedCurrentDir;
using tessivo::test::ScopedEnv;
using tessivo::test::TempDir;
using tessivo::test::writeFile;

TEST(Platform, EnvironmentValuesComeFirst) {
    ScopedEnv computer("COMPUTERNAME", "WERKPLEK-3"), user("USERNAME", "jos"), temp("TEMP", "/srv/tmp");
    EXPECT_EQ(vexa::computerName(), "WERKPLEK-3");
    EXPECT_EQ(vexa::userName(), "jos");
    EXPECT_EQ(vexa::tempDirectory(), fs::path("/srv/tmp"));
}

TEST(Platform, WithoutEnvironmentValuesTheSystemAnswers) {
    // USERNAME is present but empty, and the account's name is still expected: an empty value
    // counts as none.
    ScopedEnv computer("COMPUTERNAME", std::nullopt), user("USERNAME", ""), temp("TEMP", std::nullopt);
    // The zeroed array and the size less one leave a terminator even when the name is cut off.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    EXPECT_EQ(vexa::computerName(), host);
    EXPECT_EQ(vexa::userName(), ::getpwuid(::geteuid())->pw_name);
    EXPECT_EQ(vexa::tempDirectory(), fs::temp_directory_path());
}

TEST(Platform, DocumentsLieInTheHomeDirectoryWithoutTheToolkit) {
    ScopedEnv home("HOME", "/home/jos");
    EXPECT_EQ(vexa::documentsDirectory(), fs::path("/home/jos/Documents"));
}

TEST(Platform, LinksAreToldFromPaths) {
    for (const char* link : {"http://example.org", "https://x.nl/a?b", "mailto:info@example.org",
                             "skype:jos?call", "file:///tmp/x"})
        EXPECT_TRUE(vexa::looksLikeUrl(link)) << link;
    // A colon alone does not make a link: "C:\\x" has a drive letter before it and "a b:c" a
    // blank.
    for (const char* path : {"/home/jos/brief.doc", "./help/help.chm", "brief.doc", "C:\\x", "a b:c", ""})
        EXPECT_FALSE(vexa::looksLikeUrl(path)) << path;
}

TEST(Platform, AMissingFileIsNotOpened) {
    TempDir dir;
    EXPECT_FALSE(vexa::openWithDesktop((dir / "missing.doc").string()));
}

TEST(Platform, TheOpenerCanBeReplacedForAScope) {
    std::vector<std::string> opened;
    {
        // The callback keeps a reference to `opened`, so that vector has to outlive the opener.
        vexa::ScopedDesktopOpener opener([&](const std::string& t) {
            opened.push_back(t);
            return true;
        });
        EXPECT_TRUE(vexa::openWithDesktop("mailto:info@example.org"));
    }
    EXPECT_EQ(opened, std::vector<std::string>{"mailto:info@example.org"});
    TempDir dir;
    EXPECT_FALSE(vexa::openWithDesktop((dir / "missing.doc").string()));
    // Still one entry: the callback is no longer called once its scope has ended.
    EXPECT_EQ(opened.size(), 1u);
}
