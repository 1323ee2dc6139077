// Gauge, busy and help dialogs.
#include <gtest/gtest.h>

#include <wx/gauge.h>

#include "support/guitest.h"
#include "vexa/gui/dialogs/busydialog.h"
#include "vexa/gui/dialogs/gaugedialog.h"
#include "vexa/gui/dialogs/helpdialog.h"
#include "vexa/gui/dialogs/simplegaugedialog.h"

using namespace tessivo::test;

// Checks the dialogs that report progress, and the help dialog that takes its height from its
// texts. The progress dialogs are shown without a modal loop, so their setters can be called and
// read back directly, and events are pumped where a test needs the window on screen. The help
// dialog is modal and is measured and closed by a ModalDriver step.
class ProgressDialogs : public GuiTest {};

TEST_F(ProgressDialogs, GaugeShowsItsStatusAndValueAndCloses) {
    vexa::gui::GaugeDialog dialog(nullptr, "Starting", 10, "3.0.2620");
    vexa::gui::GaugeDialog* gauge = &dialog;
    gauge->Show();
    ASSERT_TRUE(pumpUntil([&] { return gauge->IsShownOnScreen(); }));
    EXPECT_EQ(vexa::gui::fromWx(gauge->statusText()->GetLabelText()), "Starting");
    gauge->setText("Reading the description files");
    gauge->setValue(4);
    EXPECT_EQ(vexa::gui::fromWx(gauge->statusText()->GetLabelText()), "Reading the description files");
    EXPECT_EQ(gauge->gauge()->GetValue(), 4);
    EXPECT_EQ(gauge->gauge()->GetSize(), wxSize(300, 30));
    // One past the range of 10 given to the constructor: the gauge stops at 10.
    gauge->setValue(11);
    EXPECT_EQ(gauge->gauge()->GetValue(), 10);
    gauge->Hide();
}

TEST_F(ProgressDialogs, SimpleGaugeHoldsItsValueWithinRange) {
    vexa::gui::SimpleGaugeDialog dialog(nullptr, "Export", "Writing the cards", 3);
    dialog.Show();
    dialog.setValue(2);
    EXPECT_EQ(dialog.gauge()->GetValue(), 2);
    EXPECT_TRUE(dialog.gauge()->HasFlag(wxGA_SMOOTH));
    // The lower end is held as well, so a negative value gives 0.
    dialog.setValue(-5);
    EXPECT_EQ(dialog.gauge()->GetValue(), 0);
    dialog.Hide();
}

TEST_F(ProgressDialogs, BusyDialogIsFreeOfItsParentAndTakesNewText) {
    vexa::gui::BusyDialog busy(nullptr);
    EXPECT_EQ(vexa::gui::fromWx(busy.GetTitle()), "Busy Dialog");
    EXPECT_EQ(busy.text(), "Please wait...");
    // Without this flag wxWidgets may pick a parent for a dialog that was given none.
    EXPECT_TRUE(busy.HasFlag(wxDIALOG_NO_PARENT));
    busy.Show();
    ASSERT_TRUE(pumpUntil([&] { return busy.IsShownOnScreen(); }));
    EXPECT_EQ(busy.GetSize(), wxSize(600, 70));
    busy.setText("Importing 3 of 10");
    EXPECT_EQ(busy.text(), "Importing 3 of 10");
    busy.Hide();
}

TEST(HelpRows, ALineForEveryFiftyCharactersButAtLeastThree) {
    EXPECT_EQ(vexa::gui::helpRowLines(""), 3);
    // The values fit length / 50 + 1 in whole numbers, raised to 3: 149 gives 2 + 1 = 3 and 150
    // gives 3 + 1 = 4, while the empty text would give 1 and is raised.
    EXPECT_EQ(vexa::gui::helpRowLines(std::string(149, 'x')), 3);
    EXPECT_EQ(vexa::gui::helpRowLines(std::string(150, 'x')), 4);
    // Characters, not bytes: 100 two-byte letters are 100 characters.
    std::string accented;
    // Each letter takes two bytes in UTF-8. Counting the 200 bytes would give 5 lines instead of
    // 3.
    for (int i = 0; i < 100; ++i) accented += "\xC3\xA9";
    EXPECT_EQ(vexa::gui::helpRowLines(accented), 3);
}

TEST_F(ProgressDialogs, HelpDialogIsSizedByItsRowsAndClosesWithOk) {
    const std::vector<std::pair<std::string, std::string>> help{
        {"new", "Makes a new card"},
        {"store", std::string(160, 'a')},
    };
    wxSize client;
    ModalDriver driver({[&](wxDialog* d) {
        // Measured while the dialog is open. At 12.5 pixels a line, 7 lines take 87.5; with the 80
        // that is 167.5, which becomes 168.
        client = d->GetClientSize();
        press(d, wxID_OK);
    }});
    vexa::gui::HelpDialog dialog("Buttons", help);
    EXPECT_EQ(dialog.GetParent(), nullptr);
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    // Rows of 3 and 4 lines: 37.5 + 50 pixels, plus 80.
    EXPECT_EQ(client, wxSize(420, 168));
}
