// The real message boxes: their look, keyboard order and answers.
#include <gtest/gtest.h>

#include <algorithm>

#include <wx/busyinfo.h>
#include <wx/frame.h>
#include <wx/statbmp.h>
#include <wx/uiaction.h>

#include "support/guitest.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/tvodialog.h"

using namespace tessivo::test;
using vexa::gui::Button;

namespace {

// Opens the real message boxes and answers them from inside their modal loop. Each message call
// blocks, so the ModalDriver is set up first; its steps record what the box looks like, then press
// a button, send a key or close it. The answer comes back as the call's return value, and the
// recorded values are checked after the box has gone. Texts and button labels are read from the
// box's child windows.
std::string shownText(wxDialog* d) {
    std::string text;
    for (wxStaticText* label : descendants<wxStaticText>(d)) text += vexa::gui::fromWx(label->GetLabelText());
    return text;
}

// The labels of the buttons from left to right.
std::vector<std::string> buttonLabels(wxDialog* d) {
    // Sorted by x position, so that the result is the order the user sees and not the order in
    // which the buttons were created.
    std::vector<wxButton*> buttons = descendants<wxButton>(d);
    std::sort(buttons.begin(), buttons.end(),
              [](wxButton* a, wxButton* b) { return a->GetPosition().x < b->GetPosition().x; });
    std::vector<std::string> out;
    for (wxButton* b : buttons) out.push_back(labelOf(b));
    return out;
}

}  // namespace

class MessageBoxWindow : public GuiTest {};

TEST_F(MessageBoxWindow, EnterOnAQuestionWithDefaultNoAnswersNo) {
    std::string focused;
    ModalDriver driver({[&](wxDialog* d) {
        // Read before the key is sent, because Return closes the box and the focus goes with it.
        focused = labelOf(wxWindow::FindFocus());
        wxUIActionSimulator().Char(WXK_RETURN);
    }});
    EXPECT_EQ(vexa::gui::questionmessage("Remove the card?", "Remove", false), Button::No);
    EXPECT_EQ(focused, "&No");
}

TEST_F(MessageBoxWindow, TabGoesFromTheDefaultButtonToTheOtherOne) {
    std::string afterTab;
    ModalDriver driver({[&](wxDialog* d) {
        wxUIActionSimulator().Char(WXK_TAB);
        // The simulated Tab takes effect through the event loop. Without waiting for the focus to
        // move, Return could still reach the No button and give the wrong answer.
        pumpUntil([] { return labelOf(wxWindow::FindFocus()) == "&Yes"; }, 3000);
        afterTab = labelOf(wxWindow::FindFocus());
        wxUIActionSimulator().Char(WXK_RETURN);
    }});
    EXPECT_EQ(vexa::gui::questionmessage("Remove the card?", "Remove", false), Button::Yes);
    EXPECT_EQ(afterTab, "&Yes");
}

TEST_F(MessageBoxWindow, ButtonsStayInTheirOrderWhateverTheDefault) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> defaults;
    auto look = [&](int answer) {
        // The answer is captured by value, since the parameter is gone when the step runs; rows
        // and defaults outlive the steps and are captured by reference.
        return [&, answer](wxDialog* d) {
            rows.push_back(buttonLabels(d));
            auto* def = dynamic_cast<wxButton*>(d->GetDefaultItem());
            defaults.push_back(labelOf(def));
            press(d, answer);
        };
    };
    // One step for each of the three calls below, in the same order.
    ModalDriver driver({look(wxID_CANCEL), look(wxID_NO), look(wxID_OK)});
    EXPECT_EQ(vexa::gui::questionmessageWithCancel("Save?", "Save", false), Button::Cancel);
    // The step presses No while Yes is the default, so the answer follows the button pressed and
    // not the default.
    EXPECT_EQ(vexa::gui::questionmessageError("Again?", "Error", true), Button::No);
    EXPECT_EQ(vexa::gui::message("Go on?", "Go"), Button::Ok);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"&Yes", "&No", "&Cancel"}));
    EXPECT_EQ(defaults[0], "&Cancel");
    EXPECT_EQ(rows[1], (std::vector<std::string>{"&Yes", "&No"}));
    EXPECT_EQ(defaults[1], "&Yes");
    EXPECT_EQ(rows[2], (std::vector<std::string>{"&Ok", "&Cancel"}));
}

TEST_F(MessageBoxWindow, ErrormessageWithParentIsNotWrapped) {
    wxFrame parent(nullptr, wxID_ANY, "parent");
    const std::string half(50, 'x');
    // 101 characters with a single space in the middle, the one place where the text can be broken
    // between words.
    const std::string text = half + " " + half;
    std::vector<std::string> shown;
    std::vector<std::string> titles;
    auto record = [&](wxDialog* d) {
        shown.push_back(shownText(d));
        titles.push_back(vexa::gui::fromWx(d->GetTitle()));
        press(d, wxID_OK);
    };
    ModalDriver driver({record, record});
    // The call with a parent shows the text whole; the one without a parent turns the space into a
    // line break, giving two lines of 50.
    EXPECT_EQ(vexa::gui::errormessage(&parent, text, "Problem"), Button::Ok);
    EXPECT_EQ(vexa::gui::errormessage(text, "Problem"), Button::Ok);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], text);
    EXPECT_EQ(shown[1], half + "\n" + half);
    EXPECT_EQ(titles[0], "Problem");
}

TEST_F(MessageBoxWindow, TheBoxIsAtLeast330WideWithTheIconAndItsText) {
    int width = 0;
    int icons = 0;
    std::string text;
    ModalDriver driver({[&](wxDialog* d) {
        width = d->GetSize().x;
        icons = static_cast<int>(descendants<wxStaticBitmap>(d).size());
        text = shownText(d);
        // Escape on a box with only Ok answers Ok.
        wxUIActionSimulator().Char(WXK_ESCAPE);
    }});
    // The ampersand has to come out as text and not be taken for the mark of a shortcut key.
    EXPECT_EQ(vexa::gui::infomessage("Done & dusted", "Info"), Button::Ok);
    EXPECT_GE(width, 330);
    EXPECT_EQ(icons, 1);
    EXPECT_EQ(text, "Done & dusted");
}

TEST_F(MessageBoxWindow, ClosingAYesNoBoxAnswersNo) {
    // No button is pressed here: closing the window has to count as No, as the box has no Cancel
    // to answer with.
    ModalDriver driver({[](wxDialog* d) { d->Close(); }});
    EXPECT_EQ(vexa::gui::questionmessage("Really?", "Q"), Button::No);
}

TEST_F(MessageBoxWindow, MessageButtonsStayEnglishUnderTheDutchCatalogue) {
    // Set for this box only and put back before the labels are checked, because the language
    // outlives the test.
    vexa::setActiveLanguage(vexa::Language::Dutch);
    std::vector<std::string> labels;
    ModalDriver driver({[&](wxDialog* d) {
        labels = buttonLabels(d);
        press(d, wxID_CANCEL);
    }});
    EXPECT_EQ(vexa::gui::message("Go on?", "Go"), Button::Cancel);
    vexa::setActiveLanguage(vexa::Language::English);
    EXPECT_EQ(labels, (std::vector<std::string>{"&Ok", "&Cancel"}));
}

TEST_F(MessageBoxWindow, AMessageComesInFrontOfTheBusyNoticeThatStaysOnTop) {
    // Shared by both steps: the second box overwrites what the first one left, so each value has
    // to be checked before the next message is shown.
    bool onTop = false;
    ModalDriver driver({[&](wxDialog* d) {
                            onTop = d->HasFlag(wxSTAY_ON_TOP);
                            press(d, wxID_OK);
                        },
                        [&](wxDialog* d) {
                            onTop = d->HasFlag(wxSTAY_ON_TOP);
                            press(d, wxID_OK);
                        }});
    {
        // The notice is on screen for as long as this object lives. The braces end it before the
        // second message, which must then come without wxSTAY_ON_TOP.
        wxBusyInfo notice("Tessivo is initializing...");
        vexa::gui::errormessage("File not found: /x/database.xml", "Error");
        EXPECT_TRUE(onTop);
    }
    // Without the notice a message keeps to the ordinary stacking.
    vexa::gui::errormessage("File not found: /x/database.xml", "Error");
    EXPECT_FALSE(onTop);
}
