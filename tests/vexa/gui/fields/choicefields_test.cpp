// The enumeration and check-box fields.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>

#include "support/field_fixture.h"
#include "vexa/gui/fields/boolfield.h"
#include "vexa/gui/fields/enumfield.h"
#include "vexa/gui/dialogs/wxtext.h"

namespace {

using namespace vexa::gui;
using vexa::Value;
using tessivo::test::FieldWindowTest;
namespace db = vexa::persistence;

// Places a field in a test frame and checks that its value, its native control and the text
// control that stands in for it agree. Changes come from two sides: setValue() and clear() from
// the program, and hand-made wx events for the user. Edit listeners are checked on the user's
// side.
class ChoiceFields : public FieldWindowTest {};

TEST_F(ChoiceFields, AnEnumFieldStartsAndClearsAtTheDefaultChoice) {
    auto type = std::make_shared<db::EnumType>(std::vector<std::string>{"Open", "Afgerond", "Mee bezig"}, "Open");
    auto* field = frame_->place(new EnumField(frame_->parent(), type));
    EXPECT_EQ(field->getValue(), Value("Open"));
    field->setValue("Afgerond");
    EXPECT_EQ(field->getValue(), Value("Afgerond"));
    EXPECT_EQ(fromWx(field->getChoice()->GetStringSelection()), "Afgerond");
    EXPECT_EQ(fromWx(field->getText()->GetValue()), "Afgerond");
    // A value outside the type's list throws and leaves the earlier choice in place, as the next
    // line checks.
    EXPECT_THROW(field->setValue("Dicht"), vexa::ValueError);
    EXPECT_EQ(field->getValue(), Value("Afgerond"));
    field->clear();
    EXPECT_EQ(field->getValue(), Value("Open"));
    EXPECT_TRUE(field->isValid());
}

TEST_F(ChoiceFields, AnEnumFieldShowsTheChoiceOnlyWhileEditableAndTellsChoices) {
    auto type = std::make_shared<db::EnumType>(std::vector<std::string>{"a", "b"}, "a");
    auto* field = frame_->place(new EnumField(frame_->parent(), type));
    // The field holds both controls and swaps which one is shown, so the value must be kept in
    // step in both.
    field->setEnabled(false);
    EXPECT_FALSE(field->getChoice()->IsShown());
    EXPECT_TRUE(field->getText()->IsShown());
    field->setEnabled(true);
    EXPECT_TRUE(field->getChoice()->IsShown());
    EXPECT_FALSE(field->getText()->IsShown());

    std::vector<Value> heard;
    vexa::Subscription listening = field->addEditListener([&](FieldCtrl& f) { heard.push_back(f.getValue()); });
    field->getChoice()->SetSelection(1);
    // SetSelection sends no event, so the one a user's choice would cause is built and sent by
    // hand.
    wxCommandEvent chosen(wxEVT_CHOICE, field->getChoice()->GetId());
    chosen.SetEventObject(field->getChoice());
    chosen.SetInt(1);
    field->getChoice()->ProcessWindowEvent(chosen);
    EXPECT_EQ(heard, std::vector<Value>{Value("b")});
    EXPECT_EQ(fromWx(field->getText()->GetValue()), "b");
}

TEST_F(ChoiceFields, ABoolFieldCentresItsBoxAndTellsClicks) {
    auto* field = frame_->place(new BoolField(frame_->parent(), db::boolType()), 100, 40);
    const wxRect box = field->getCheckBox()->GetRect();
    // In a field of 100 by 40 the centre is at 50, 20; one pixel of slack allows for halving an
    // odd size.
    EXPECT_NEAR(box.x + box.width / 2, 50, 1);
    EXPECT_NEAR(box.y + box.height / 2, 20, 1);

    EXPECT_EQ(field->getValue(), Value(false));
    int edits = 0;
    vexa::Subscription listening = field->addEditListener([&](FieldCtrl&) { ++edits; });
    field->getCheckBox()->SetValue(true);
    // SetValue on the box is silent as well; the listener is told through this event.
    wxCommandEvent click(wxEVT_CHECKBOX, field->getCheckBox()->GetId());
    click.SetEventObject(field->getCheckBox());
    click.SetInt(1);
    field->getCheckBox()->ProcessWindowEvent(click);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(field->getValue(), Value(true));
    // An empty value is taken as false, whereas the number 1 is refused with a TypeError instead
    // of being read as true.
    field->setValue(Value());
    EXPECT_EQ(field->getValue(), Value(false));
    EXPECT_THROW(field->setValue(1), vexa::TypeError);
    field->setEnabled(false);
    EXPECT_FALSE(field->getCheckBox()->IsEnabled());
}

}  // namespace
