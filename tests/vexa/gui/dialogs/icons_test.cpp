// Loading icons from the icon directory, and what a missing icon file does.
#include <gtest/gtest.h>

#include <cstring>

#include <wx/msgdlg.h>

#include "support/guitest.h"
#include "support/testenv.h"
#include "vexa/core/paths.h"

using namespace tessivo::test;

// Checks the way from an icon name to a loaded picture: the file on disk, the size asked for, the
// small images, the fallback for an unknown name and the end of the program when a known icon has
// no file. Most tests read the real icon directory. The last one points the program directory at
// an empty tree, and has to set it back because the setting outlives the test.
class Icons : public GuiTest {};

TEST_F(Icons, EveryNameOfTheTableHasItsFile) {
    for (const char* name :
         {"vexa", "vexa-light", "error", "question", "warning", "timedate", "date", "insert_date", "new", "view",
          "edit", "abort", "store", "delete", "find", "finish", "today", "dymo", "filter", "note", "collection",
          "selection", "map-blauw", "map-rood", "map-groen", "map", "persoon", "functie", "instantie",
          "medewerker", "project", "order", "world", "snelstart", "checkbox-on", "checkbox-off", "back", "forward",
          "paste_from_clipboard", "paste_to_clipboard", "word-document", "importeren", "email", "www", "listview",
          "treeview", "actions", "help", "open", "person", "internet", "skype", "logo", "logo-light", "program",
          "database", "time", "newcollection", "newselection", "up", "down", "left", "right", "default"}) {
        EXPECT_TRUE(std::filesystem::exists(vexa::gui::iconPath(name))) << name;
    }
}

TEST_F(Icons, LoadedAtTheNaturalOrTheRequestedSize) {
    const wxIcon natural = vexa::gui::getIcon("question");
    ASSERT_TRUE(natural.IsOk());
    EXPECT_EQ(natural.GetWidth(), 32);
    // Without a size the icon comes at its natural 32 pixels; with one, the result has that size,
    // whether smaller or larger.
    EXPECT_EQ(vexa::gui::getIcon("question", 16, 16).GetWidth(), 16);
    EXPECT_EQ(vexa::gui::getIcon("question", 48, 48).GetHeight(), 48);
    // No image of that size in the file: the largest, scaled.
    const wxIcon scaled = vexa::gui::getIcon("question", 24, 24);
    EXPECT_EQ(scaled.GetWidth(), 24);
    EXPECT_EQ(scaled.GetHeight(), 24);
    const wxBitmap bitmap = vexa::gui::getIconBitmap("store", 16, 16);
    EXPECT_TRUE(bitmap.IsOk());
    EXPECT_EQ(bitmap.GetWidth(), 16);
}

TEST_F(Icons, SixteenPixelsComeFromTheSmallImageNotFromScalingDown) {
    // A check of the size alone would not tell the two apart, since a scaled 32 pixel image is
    // also 16 wide. The pixels are therefore compared with those of the small file.
    for (const char* name : {"question", "store", "up", "checkbox-on", "default"}) {
        std::filesystem::path small = vexa::gui::iconPath(name);
        // The small image lies beside the full one with "-16" after its stem: question.png gives
        // question-16.png.
        small.replace_filename(small.stem().string() + "-16.png");
        ASSERT_TRUE(std::filesystem::exists(small)) << small;
        const wxImage expected(vexa::gui::toWx(small.string()), wxBITMAP_TYPE_PNG);
        const wxImage loaded = vexa::gui::getIconBitmap(name, 16, 16).ConvertToImage();
        ASSERT_EQ(loaded.GetSize(), wxSize(16, 16)) << name;
        // GetAlpha() returns null for an image without alpha, so this has to stop the test before
        // the comparison below.
        ASSERT_TRUE(expected.HasAlpha() && loaded.HasAlpha()) << name;
        // Three bytes of colour per pixel, 768 in all; the alpha is a separate block of one byte
        // per pixel, 256 in all.
        EXPECT_EQ(0, std::memcmp(loaded.GetData(), expected.GetData(), 16 * 16 * 3)) << name;
        EXPECT_EQ(0, std::memcmp(loaded.GetAlpha(), expected.GetAlpha(), 16 * 16)) << name;
    }
}

TEST_F(Icons, TheProgramLogoGivesTheWindowIconsAtBothSizes) {
    const wxIconBundle bundle = vexa::gui::getProgramIcons();
    // Stops here on another count, because the icons are then fetched by index, the small one
    // first.
    ASSERT_EQ(bundle.GetIconCount(), 2u);
    EXPECT_EQ(bundle.GetIconByIndex(0).GetWidth(), 16);
    EXPECT_EQ(bundle.GetIconByIndex(1).GetWidth(), 32);
    EXPECT_EQ(vexa::gui::getIcon("logo", 16, 16).GetWidth(), 16);
}

TEST_F(Icons, AnUnknownNameGivesTheDefaultIcon) {
    // An unknown name is not an error: it gives a usable icon, whereas a known name without its
    // file ends the program.
    const wxIcon icon = vexa::gui::getIcon("no-such-icon");
    EXPECT_TRUE(icon.IsOk());
    EXPECT_EQ(icon.GetWidth(), 32);
}

TEST_F(Icons, ABitmapFileIsLoadedAsItIs) {
    TempDir dir;
    const std::string file = (dir / "picture.bmp").string();
    // Neither square nor of an icon size, so any scaling on the way would show in the 10 by 7
    // expected below.
    wxBitmap(wxImage(10, 7)).SaveFile(vexa::gui::toWx(file), wxBITMAP_TYPE_BMP);
    const wxBitmap loaded = vexa::gui::getIconBitmap(file);
    ASSERT_TRUE(loaded.IsOk());
    EXPECT_EQ(loaded.GetSize(), wxSize(10, 7));
}

TEST_F(Icons, AMissingIconFileShowsTheToolkitsBoxAndEndsTheProgram) {
    TempDir dir;
    // The icon directory is there but empty, so the lookup fails on the file itself. The log
    // directory is needed for the line checked at the end.
    std::filesystem::create_directories(dir / "data/icons");
    std::filesystem::create_directories(dir / "log");
    // Data and log are expected beside bin, not in it: the program directory is one level below
    // the root of the tree.
    vexa::setProgramDirectory(dir / "bin");
    std::vector<int> exits;
    std::string boxText;
    long boxStyle = 0;
    {
        // Takes the exit status in place of ending the process, so getIcon returns here, with an
        // icon that is not Ok.
        vexa::gui::ScopedExitHook hook([&](int status) { exits.push_back(status); });
        ModalAnswerer answerer(wxID_OK, [&](wxDialog* d) {
            if (auto* box = dynamic_cast<wxMessageDialog*>(d)) {
                // The text and style are copied while the box is open, as it is gone once getIcon
                // returns.
                boxText = vexa::gui::fromWx(box->GetMessage());
                boxStyle = box->GetMessageDialogStyle();
            }
        });
        EXPECT_FALSE(vexa::gui::getIcon("question").IsOk());
        EXPECT_EQ(answerer.titles(), (std::vector<std::string>{"Error"}));
    }
    vexa::setProgramDirectory({});
    // One exit, with status 0, although an error was shown.
    EXPECT_EQ(exits, (std::vector<int>{0}));
    EXPECT_EQ(boxText, "One or more icons are missing. Tessivo will be closed.");
    EXPECT_TRUE(boxStyle & wxICON_ERROR);
    EXPECT_TRUE(boxStyle & wxSTAY_ON_TOP);
    EXPECT_NE(readFile(dir / "log/debug.log").find("Icon not found: " + (dir / "data/icons/question.png").string()),
              std::string::npos);
}
