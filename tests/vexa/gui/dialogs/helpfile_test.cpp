// Opening the help file of the active catalogue, and the message when that
// fails.
#include <gtest/gtest.h>

#include "support/runtime_support.h"
#include "vexa/core/platform.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/gui/dialogs/helpfile.h"
#include "vexa/languages/languages.h"

namespace fs = std::filesystem;
using tessivo::test::ProgramDirTest;
using tessivo::test::readFile;
using tessivo::test::ScopedCurrentDir;
using tessivo::test::TempDir;

// Follows a request for help from the active language to the file handed to the desktop, and to
// the message shown when that fails. A scoped opener takes the place of the desktop and a scripted
// seam that of the message boxes, so nothing is started and no box waits for an answer. The active
// language outlives a test, so it is put back to English in TearDown.
class Help : public ProgramDirTest {
protected:
    void TearDown() override {
        vexa::setActiveLanguage(vexa::Language::English);
        ProgramDirTest::TearDown();
    }
    TempDir cwd;
};

TEST_F(Help, OpensTheHelpFileOfTheActiveCatalogueAsAnAbsolutePath) {
    ScopedCurrentDir in(cwd.path());
    std::vector<std::string> opened;
    // Returning true counts as opened, which is why the seam must have been asked nothing at the
    // end.
    vexa::ScopedDesktopOpener opener([&](const std::string& t) {
        opened.push_back(t);
        return true;
    });
    vexa::gui::ScriptedDialogSeam seam;
    vexa::gui::ScopedDialogSeam scoped(seam);

    vexa::gui::vexaHelp();
    vexa::setActiveLanguage(vexa::Language::Dutch);
    // The topic leaves no trace in the path: the opener gets just the Dutch help file.
    vexa::gui::vexaHelp("topic");
    // Read back from the system instead of taken from cwd, as the two can be spelled differently,
    // for instance through a symbolic link.
    const fs::path here = fs::current_path();
    EXPECT_EQ(opened, (std::vector<std::string>{(here / "help/helpbestand-EN/help.chm").string(),
                                                (here / "help/help.chm").string()}));
    EXPECT_TRUE(seam.asked().empty());
}

TEST_F(Help, AFailureIsLoggedAndShown) {
    ScopedCurrentDir in(cwd.path());
    vexa::gui::ScriptedDialogSeam seam;
    vexa::gui::ScopedDialogSeam scoped(seam);

    // No opener installed: the help file is missing here, so nothing is started.
    vexa::gui::vexaHelp();
    ASSERT_EQ(seam.asked().size(), 1u);
    EXPECT_EQ(seam.asked()[0].kind, "errormessage");
    EXPECT_EQ(seam.asked()[0].message, "Can't open helpfile");
    EXPECT_EQ(seam.asked()[0].title, "Error");
    EXPECT_NE(readFile(log("debug.log")).find("vexaHelp(): Can't open helpfile, showing error..\n"),
              std::string::npos);

    vexa::setActiveLanguage(vexa::Language::Dutch);
    // This time an opener is installed but reports failure, which has to lead to the same kind of
    // message as the missing file.
    vexa::ScopedDesktopOpener failing([](const std::string&) { return false; });
    vexa::gui::vexaHelp();
    // The seam keeps the earlier message, so the second one is at index 1.
    ASSERT_EQ(seam.asked().size(), 2u);
    EXPECT_EQ(seam.asked()[1].title, "Foutmelding");
}
