// The Export buttons' messages, answered through the dialog seam.
#include <gtest/gtest.h>

#include "support/exchange_fixture.h"
#include "support/testenv.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/gui/exchange/exportcommands.h"

namespace {

using namespace vexa;
using namespace vexa::gui;
using exchange::ExportKind;
using tessivo::test::TempDir;

// Runs the text and workbook exports on the fixture's collection, writing into a temporary folder,
// and compares three things: the return value, the file and the message recorded by the scripted
// seam. The folder in which an export starts is tested apart from this, on plain paths without a
// dialog.
class ExportCommandsTest : public tessivo::test::ExchangeTest {
protected:
    TempDir dir;
    ScriptedDialogSeam seam;
    ScopedDialogSeam scoped{seam};
};

TEST_F(ExportCommandsTest, ReportsTheCountOrTheFailure) {
    auto& c = collection();
    // An export without records is a success with count 0: the file still gets its header and an
    // empty line. Failure is told apart by -1.
    EXPECT_EQ(runTextExport(nullptr, c, {"naam"}, dir / "leeg.csv", false, ExportKind::Collection), 0);
    EXPECT_EQ(tessivo::test::readFile(dir / "leeg.csv"), "naam\r\n\r\n");
    // The folder "geen map" is never created, so the file cannot be opened for writing.
    EXPECT_EQ(runTextExport(nullptr, c, {"naam"}, dir / "geen map" / "x.csv", false, ExportKind::Collection), -1);
    EXPECT_FALSE(runWorkbookExport(nullptr, c, {"naam"}, (dir / "geen.xlsx").string(), ExportKind::Collection,
                                   [](const std::filesystem::path&) { return true; }));
    // No records: no workbook and no message.
    EXPECT_FALSE(runWorkbookExport(nullptr, c, {"naam"}, "", ExportKind::Collection,
                                   [](const std::filesystem::path&) { return true; }));
    // Four exports but three messages, because the workbook export with an empty path stays
    // silent.
    ASSERT_EQ(seam.asked().size(), 3u);
    EXPECT_EQ(seam.asked()[0].message, "0 cards exported");
    EXPECT_EQ(seam.asked()[0].title, "Export finished");
    EXPECT_EQ(seam.asked()[1].message, "Unable to write to file");
    EXPECT_EQ(seam.asked()[1].title, "Export failed");
    EXPECT_EQ(seam.asked()[2].message, "Error: file does not exist");
}

TEST(ExportStartFolder, TheTableFolderElseTheBaseElseTheWorkingDirectory) {
    TempDir dir;
    std::filesystem::create_directories(dir / "Persoon");
    EXPECT_EQ(exportStartFolder(dir.path(), "Persoon"), dir / "Persoon");
    // "Instantie" has no folder of its own below the base, so the base is used; in the next line
    // the base does not exist either.
    EXPECT_EQ(exportStartFolder(dir.path(), "Instantie"), dir.path());
    EXPECT_EQ(exportStartFolder(dir / "nergens", "Persoon"), std::filesystem::current_path());
}

}  // namespace
