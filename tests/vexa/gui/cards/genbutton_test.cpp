// The cards' drawn buttons: their bezel, hover and focus attributes, and
// clicks by mouse and keyboard.
#include "support/card_fixture.h"

#include <functional>

#include "vexa/gui/cards/genbutton.h"

namespace tessivo::test {
namespace {

using vexa::gui::GenButton;

// Checks the drawn buttons by handing them made-up mouse and key events, without a real pointer or
// keyboard. The first test builds a card from XML, finds its buttons by label and reads their
// bezel at rest, under the pointer and after it has left. The second makes one button directly and
// counts its wxEVT_BUTTON events, where a click needs a press followed by a release inside the
// button, or a key.
GenButton* buttonLabelled(wxWindow* root, const std::string& label) {
    GenButton* found = nullptr;
    // A std::function, because the lambda calls itself for the children and has to have a name it
    // can capture.
    std::function<void(wxWindow*)> look = [&](wxWindow* w) {
        // The walk does not stop at a match, so of two buttons with one label the last visited
        // would win. The labels in a test card therefore have to differ.
        if (auto* b = dynamic_cast<GenButton*>(w); b && b->GetLabel() == label) found = b;
        for (wxWindow* child : w->GetChildren()) look(child);
    };
    look(root);
    return found;
}

// ProcessWindowEvent runs the handlers before it returns, so the caller can check the result on
// its next line.
void mouse(GenButton& button, wxEventType type, wxPoint at = wxPoint(3, 3)) {
    wxMouseEvent event(type);
    event.SetEventObject(&button);
    event.SetPosition(at);
    button.ProcessWindowEvent(event);
}

TEST_F(CardTest, DrawnButtonsTakeTheirBezelHoverAndFocusAttributes) {
    auto& c = card(R"x(<formview>
      <genbutton label="Hover" hover="1" onclick="gotoLink('a')"/>
      <genbmptxtbutton label="Icon" image="back" hover="1" onclick="gotoLink('b')"/>
      <genbutton label="Thick" bezel="4" focusind="False" onclick="gotoLink('c')"/>
      <genbutton label="Plain" onclick="gotoLink('d')"/>
    </formview>)x");
    // The bezel width away from the pointer and under it. With hover set, "Hover" goes from 2 to 1
    // and "Icon" from 0 to 1; without it "Thick" keeps its own 4 and "Plain" keeps 2.
    struct Case {
        const char* label;
        int away;
        int over;
        bool focusIndicator;
    } cases[] = {
        {"Hover", 2, 1, true},
        {"Icon", 0, 1, true},
        {"Thick", 4, 4, false},
        {"Plain", 2, 2, true},
    };
    for (const Case& k : cases) {
        GenButton* button = buttonLabelled(&c, k.label);
        ASSERT_NE(button, nullptr) << k.label;
        EXPECT_EQ(button->getBezelWidth(), k.away) << k.label;
        mouse(*button, wxEVT_ENTER_WINDOW);
        EXPECT_EQ(button->getBezelWidth(), k.over) << k.label;
        mouse(*button, wxEVT_LEAVE_WINDOW);
        EXPECT_EQ(button->getBezelWidth(), k.away) << k.label;
        EXPECT_EQ(button->getUseFocusIndicator(), k.focusIndicator) << k.label;
    }
}

TEST_F(CardTest, ADrawnButtonClicksOnReleaseOverItselfOrByKeyAndNotWhenDisabled) {
    auto* button = new GenButton(window_, wxID_ANY, "Go");
    // The size decides what counts as inside: with a width of 80 the default point (3, 3) is on
    // the button and x = 200 is beside it.
    button->SetSize(80, 28);
    int clicks = 0;
    button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; });

    mouse(*button, wxEVT_LEFT_DOWN);
    mouse(*button, wxEVT_LEFT_UP);
    EXPECT_EQ(clicks, 1);

    mouse(*button, wxEVT_LEFT_DOWN);
    mouse(*button, wxEVT_LEFT_UP, wxPoint(200, 3));  // released beside it
    EXPECT_EQ(clicks, 1);

    // The release beside the button already ended the earlier press, so this one has nothing to
    // complete even though it is inside.
    mouse(*button, wxEVT_LEFT_UP);  // a release without a press
    EXPECT_EQ(clicks, 1);

    wxKeyEvent space(wxEVT_KEY_DOWN);
    space.m_keyCode = WXK_SPACE;
    space.SetEventObject(button);
    button->ProcessWindowEvent(space);
    EXPECT_EQ(clicks, 2);

    // The same three events that gave clicks before are repeated; the count stays at 2, one by
    // mouse and one by the space key.
    button->Disable();
    mouse(*button, wxEVT_LEFT_DOWN);
    mouse(*button, wxEVT_LEFT_UP);
    button->ProcessWindowEvent(space);
    EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace tessivo::test
