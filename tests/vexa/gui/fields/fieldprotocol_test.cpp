// The protocol every field shares, shown on the text fields: colours by
// state, entering and leaving with their listeners, edit listeners, and the
// text-based conversion through the column type.
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/field_fixture.h"
#include "vexa/core/errors.h"
#include "vexa/gui/fields/fieldcolours.h"
#include "vexa/gui/fields/currencyfield.h"
#include "vexa/gui/fields/emailfield.h"
#include "vexa/gui/fields/memofield.h"
#include "vexa/gui/fields/noborderfield.h"
#include "vexa/gui/fields/nonefield.h"
#include "vexa/gui/fields/passfield.h"
#include "vexa/gui/fields/textfield.h"
#include "vexa/gui/dialogs/wxtext.h"

namespace {

using namespace vexa::gui;
using vexa::Value;
using tessivo::test::FieldFrame;
using tessivo::test::FieldWindowTest;
namespace db = vexa::persistence;

// Takes the text-based fields through the behaviour they have in common and notes where a class
// differs. Content gets in by three routes: setValue on the field converts through the column
// type, SetValue on the text control sends an event as typing does, and ChangeValue on the control
// sends none. Focus is moved between the field and another control of the frame to trigger
// entering and leaving. The listeners stay registered only as long as their Subscription is held,
// so each test keeps it in a local variable.
class FieldProtocol : public FieldWindowTest {
protected:
    TextField* textField(std::shared_ptr<const db::Type> type = db::stringType()) {
        return frame_->place(new TextField(frame_->parent(), std::move(type)));
    }
};

TEST_F(FieldProtocol, EnablingColoursByStateAndEditability) {
    TextField* field = textField(db::intType());
    field->setEnabled(false);
    EXPECT_EQ(field->getBackgroundColour(), COLOR_DISABLED);
    EXPECT_FALSE(field->getTextCtrl()->IsEditable());
    EXPECT_FALSE(field->isEnabled());

    field->getTextCtrl()->ChangeValue("abc");
    // Enabling judges the present content again, so the "abc" put in while the field was disabled
    // shows up as invalid now.
    field->setEnabled(true);
    EXPECT_EQ(field->getBackgroundColour(), COLOR_INVALID);
    EXPECT_EQ(field->getTextCtrl()->GetBackgroundColour(), COLOR_INVALID);
    EXPECT_TRUE(field->getTextCtrl()->IsEditable());

    field->setValue(12);
    field->setEnabled(true);
    EXPECT_EQ(field->getBackgroundColour(), COLOR_VALID);
}

TEST_F(FieldProtocol, LeavingAnInvalidFieldClearsItAndTheLeaveListenerSeesItEmpty) {
    TextField* field = textField(db::intType());
    std::vector<std::string> seen;
    vexa::Subscription onLeave = field->addLeaveListener([&](FieldCtrl& f) { seen.push_back(static_cast<TextField&>(f).getText()); });

    ASSERT_TRUE(FieldFrame::focus(field->getTextCtrl()));
    field->getTextCtrl()->SetValue("abc");
    ASSERT_FALSE(field->isValid());
    ASSERT_TRUE(frame_->leave());

    // One call with an empty text shows the order: the field is cleared first and the listeners
    // run after that. The other way round this would hold "abc".
    EXPECT_EQ(seen, std::vector<std::string>{""});
    EXPECT_EQ(field->getText(), "");
    // The colour still tells of the content that was thrown away, while isValid() already judges
    // the empty text, which is valid.
    EXPECT_EQ(field->getBackgroundColour(), COLOR_INVALID);
    EXPECT_TRUE(field->isValid());
    EXPECT_EQ(field->getValue(), Value());
    EXPECT_TRUE(answers_.asked().empty()) << "only the integer field tells the user";
}

TEST_F(FieldProtocol, EnteringColoursValidAndRunsTheEnterListenersAfterTheFocusChange) {
    TextField* field = textField(db::intType());
    field->getTextCtrl()->ChangeValue("abc");
    // Gives the field the invalid colour first, so that the change made by entering can be seen.
    field->setEnabled(true);
    ASSERT_EQ(field->getBackgroundColour(), COLOR_INVALID);
    bool hadFocus = false;
    int entered = 0;
    vexa::Subscription onEnter = field->addEnterListener([&](FieldCtrl&) {
        ++entered;
        hadFocus = wxWindow::FindFocus() == field->getTextCtrl();
    });

    ASSERT_TRUE(FieldFrame::focus(field->getTextCtrl()));
    // The listeners may run after focus() has returned, so events are handled until the count
    // moves.
    ASSERT_TRUE(tessivo::test::pumpUntil([&] { return entered > 0; }));
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(hadFocus);
    // The text is still "abc": entering colours the field valid without judging its content.
    EXPECT_EQ(field->getBackgroundColour(), COLOR_VALID);

    // Leaving a valid field keeps its content and colours it valid.
    field->setValue(7);
    ASSERT_TRUE(frame_->leave());
    EXPECT_EQ(field->getValue(), Value(7));
    EXPECT_EQ(field->getBackgroundColour(), COLOR_VALID);
}

TEST_F(FieldProtocol, AReadOnlyFieldIsNeitherEnteredNorLeft) {
    TextField* field = textField(db::intType());
    field->getTextCtrl()->ChangeValue("abc");
    field->setEnabled(false);
    int calls = 0;
    vexa::Subscription onEnter = field->addEnterListener([&](FieldCtrl&) { ++calls; });
    vexa::Subscription onLeave = field->addLeaveListener([&](FieldCtrl&) { ++calls; });

    // A disabled field is read-only but its text control still takes the focus. That has to
    // succeed here, or the listeners would stay silent for the wrong reason.
    ASSERT_TRUE(FieldFrame::focus(field->getTextCtrl()));
    ASSERT_TRUE(frame_->leave());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(field->getText(), "abc") << "a read-only field keeps what it shows";
    EXPECT_EQ(field->getBackgroundColour(), COLOR_DISABLED);
}

TEST_F(FieldProtocol, AFailingListenerStopsNeitherTheOthersNorTheFocusChange) {
    TextField* field = textField();
    int after = 0;
    // Registered before the counting listener, so `after` can only reach 1 if the exception does
    // not end the round of calls.
    vexa::Subscription failingLeave = field->addLeaveListener([](FieldCtrl&) { throw std::runtime_error("faulty call text"); });
    vexa::Subscription onLeave = field->addLeaveListener([&](FieldCtrl&) { ++after; });
    vexa::Subscription failingEnter = field->addEnterListener([](FieldCtrl&) { throw vexa::ValueError("faulty enter"); });

    ASSERT_TRUE(FieldFrame::focus(field->getTextCtrl()));
    ASSERT_TRUE(frame_->leave());
    EXPECT_EQ(after, 1);
    EXPECT_EQ(wxWindow::FindFocus(), frame_->elsewhere());
}

TEST_F(FieldProtocol, RemovedListenersAreNotCalled) {
    TextField* field = textField();
    int edits = 0;
    vexa::Subscription listening = field->addEditListener([&](FieldCtrl&) { ++edits; });
    field->setValue("a");
    // Giving up the Subscription is what removes the listener; "a" has been counted by then and
    // "b" is not.
    listening.reset();
    EXPECT_FALSE(listening);
    field->setValue("b");
    EXPECT_EQ(edits, 1);
}

TEST_F(FieldProtocol, WhichTextFieldsTellTheirEditListeners) {
    struct Case {
        const char* name;
        TextBasedField* field;
        bool tells;
    };
    wxWindow* p = frame_->parent();
    // The fields are plain pointers here because the parent window owns its children and deletes
    // them.
    const Case cases[] = {
        {"TextField", new TextField(p, db::stringType()), true},
        {"NoBorderField", new NoBorderField(p, db::stringType()), true},
        {"PassField", new PassField(p, db::passType()), true},
        {"CurrencyField", new CurrencyField(p, db::currencyType()), true},
        {"MemoField", new MemoField(p, db::memoType()), true},
        {"EmailField", new EmailField(p, db::stringType()), false},
    };
    for (const Case& c : cases) {
        int edits = 0;
        vexa::Subscription onEdit = c.field->addEditListener([&](FieldCtrl&) { ++edits; });
        c.field->getTextCtrl()->SetValue("12");  // as the user types
        // Sets the value the field already has. These fields tell their listeners even then,
        // unlike the integer field, which compares values.
        c.field->setValue(c.field->getValue());
        c.field->clear();
        // One call each for the typed text, setValue and clear() makes 3.
        EXPECT_EQ(edits, c.tells ? 3 : 0) << c.name;
    }
}

TEST_F(FieldProtocol, TextConversionGoesThroughTheColumnType) {
    TextField* money = textField(db::currencyType());
    // The currency type writes two decimals, and reading "12.50" back gives 12.5 again.
    money->setValue(12.5);
    EXPECT_EQ(money->getText(), "12.50");
    EXPECT_EQ(money->getValue(), Value(12.5));
    money->clear();
    EXPECT_EQ(money->getValue(), Value());
    EXPECT_THROW(money->setValue(5), vexa::TypeError) << "an integer is no amount";

    TextField* name = textField(std::make_shared<db::StringType>(5));
    // Five characters exactly fill the type's limit of 5. A sixth makes setValue throw, so content
    // that is too long does not get in by that route.
    name->setValue("abcde");
    EXPECT_TRUE(name->isValid());
    EXPECT_EQ(name->getTextCtrl()->GetValue(), "abcde");
    EXPECT_THROW(name->setValue("abcdef"), vexa::ValueError);
    TextField* number = textField(db::intType());
    number->getTextCtrl()->ChangeValue("12x");
    EXPECT_FALSE(number->isValid());
    // Reading throws instead of returning the 12 in front, so callers should ask isValid() first
    // when the text may be unfinished.
    EXPECT_THROW(number->getValue(), vexa::ValueError);
}

TEST_F(FieldProtocol, APassFieldNeverShowsTheStoredValueAndGivesItBackUntilTyped) {
    auto* field = frame_->place(new PassField(frame_->parent(), db::passType()));
    EXPECT_TRUE(field->getTextCtrl()->HasFlag(wxTE_PASSWORD));
    // The stored value is kept beside the text control, which stays empty. Since an empty control
    // can thus mean "not typed in" or "typed empty", the touched state decides which of the two
    // getValue() reports.
    field->setValue("$argon2id$stored");
    EXPECT_EQ(field->getText(), "") << "not even hidden";
    EXPECT_TRUE(field->hasStoredValue());
    EXPECT_EQ(field->getValue(), Value("$argon2id$stored")) << "untouched keeps the stored value";
    EXPECT_FALSE(field->isTouched());
    field->getTextCtrl()->SetValue("new secret");
    EXPECT_TRUE(field->isTouched());
    EXPECT_EQ(field->getValue(), Value("new secret"));
    field->getTextCtrl()->SetValue("");
    EXPECT_EQ(field->getValue(), Value()) << "typed empty: no password";
    // Drops the stored value together with the touched state, so the field is back where it began.
    field->clear();
    EXPECT_FALSE(field->isTouched());
    EXPECT_FALSE(field->hasStoredValue());
    EXPECT_EQ(field->getValue(), Value());
}

TEST_F(FieldProtocol, ANoneFieldHoldsNothingAndStaysGrey) {
    auto* field = frame_->place(new NoneField(frame_->parent(), db::blobType()));
    // The value is accepted without an error and then dropped.
    field->setValue(vexa::Bytes{"data"});
    EXPECT_EQ(field->getValue(), Value());
    EXPECT_TRUE(field->isValid());
    field->setEnabled(true);
    EXPECT_EQ(field->getBackgroundColour(), COLOR_DISABLED);
}

}  // namespace
