// The element dialog behind every box: keyboard order, values read back.
#include <gtest/gtest.h>

#include <stdexcept>

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "support/guitest.h"
#include "vexa/gui/dialogs/tvodialog.h"

using namespace tessivo::test;
namespace el = vexa::gui::element;

// Builds dialogs from a list of element descriptions and looks at the windows that result. An
// element has two numbers that must not be mixed up: its position in the list, which sets the
// layout and is the argument of elementWindow(), and its tab index, which sets the keyboard order
// and has to be unique. Named elements can be read by name, also after the dialog has closed.
class ElementDialog : public GuiTest {};

TEST_F(ElementDialog, KeyboardOrderFollowsTheTabIndexesNotTheList) {
    // The tab indexes by list position are 3, 1, 2 and 4, so the keyboard visits positions 1, 2
    // and 0. The icon comes last and takes no focus, which leaves three windows.
    std::vector<vexa::gui::DialogElement> elements{
        el::Button{wxID_OK, "&Ok", true, 3},
        el::TextCtrl{"name", "Name", "left", "Jan", false, 1},
        el::CheckBox{"again", "Ask again", true, 2},
        el::Icon{"question", 4},
    };
    vexa::gui::Dialog dialog(nullptr, elements, "Order");
    std::vector<wxWindow*> focusable;
    for (wxWindow* w : dialog.GetChildren())
        if (w->AcceptsFocusFromKeyboard()) focusable.push_back(w);
    ASSERT_EQ(focusable.size(), 3u);
    EXPECT_EQ(focusable[0], dialog.elementWindow(1));
    EXPECT_EQ(focusable[1], dialog.elementWindow(2));
    EXPECT_EQ(focusable[2], dialog.elementWindow(0));
    // Visually the list order holds: the button row lies below the field.
    EXPECT_GT(dialog.elementWindow(0)->GetPosition().y, dialog.elementWindow(1)->GetPosition().y);
}

TEST_F(ElementDialog, TwoElementsWithOneTabIndexAreRefused) {
    EXPECT_THROW(vexa::gui::Dialog(nullptr, {el::Button{wxID_OK, "&Ok", true, 1}, el::StaticText{"x", "left", 1}},
                                   "Twice"),
                 std::invalid_argument);
}

TEST_F(ElementDialog, ValuesAreReadBackByNameAfterClosing) {
    ModalDriver driver({[](wxDialog* d) {
        auto* dialog = static_cast<vexa::gui::Dialog*>(d);
        static_cast<wxTextCtrl*>(dialog->elementWindow(1))->SetValue("/srv/export");
        static_cast<wxTextCtrl*>(dialog->elementWindow(2))->SetValue("/srv/in.csv");
        static_cast<wxCheckBox*>(dialog->elementWindow(3))->SetValue(false);
        // An id of the caller's own instead of a wx one; it must close the dialog and come back
        // unchanged as the outcome's button.
        press(d, 7001);
    }});
    vexa::gui::DialogOutcome out = vexa::gui::tvoDialog(
        {
            el::TextCtrl{"name", "Name", "top", "Jan", false, 1},
            el::SearchDirectory{"dir", "", 2},
            el::SearchFile{"file", "", 3},
            el::CheckBox{"again", "Ask again", true, 4},
            el::Button{7001, "&Export", true, 5},
            el::Button{wxID_CANCEL, "&Cancel", false, 6},
        },
        "Export");
    EXPECT_EQ(out.button, 7001);
    // The outcome holds on to the dialog, so its fields can still be read after the modal loop has
    // ended. The name was not touched and keeps its preset.
    EXPECT_EQ(out.dialog->getValue("name"), "Jan");
    EXPECT_EQ(out.dialog->getValue("dir"), "/srv/export");
    EXPECT_EQ(out.dialog->getValue("file"), "/srv/in.csv");
    EXPECT_FALSE(out.dialog->isChecked("again"));
    // An unknown name gives an empty text and no error, so a misspelled name looks just like an
    // empty field.
    EXPECT_EQ(out.dialog->getValue("unknown"), "");
}
