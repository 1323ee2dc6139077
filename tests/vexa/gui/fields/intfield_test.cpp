// The integer field: typed and pasted input is filtered, invalid content is
// cleared on leaving with a message, and only value changes are told.
#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/uiaction.h>

#include "support/field_fixture.h"
#include "vexa/gui/fields/intfield.h"

namespace {

using namespace vexa::gui;
using vexa::Value;
using tessivo::test::FieldFrame;
using tessivo::test::FieldWindowTest;
using tessivo::test::pumpUntil;
namespace db = vexa::persistence;

// Feeds an integer field with simulated keystrokes, with hand-made key and paste events, and with
// direct changes of the text. In the event tests a skipped event means that the field lets its
// text control handle the input, and an event left unskipped means that the input is refused. The
// other tests leave the field with content that is no valid number, or count what the edit
// listeners hear.
class IntFieldTest : public FieldWindowTest {
protected:
    IntField* field(std::shared_ptr<const db::Type> type = db::intType()) {
        return frame_->place(new IntField(frame_->parent(), std::move(type)));
    }
    // Types `keys` into the focused window as the keyboard does.
    static void type(const char* keys) {
        wxUIActionSimulator sim;
        sim.Text(keys);
        // Simulated keys come in through the window system and can arrive after the queue has
        // looked empty, hence the short sleep and the extra Yield.
        pumpUntil([] { return !wxTheApp->HasPendingEvents(); }, 300);
        wxMilliSleep(50);
        wxTheApp->Yield(true);
    }
};

TEST_F(IntFieldTest, ALetterTypedAfterDigitsKeepsTheDigits) {
    IntField* f = field();
    // The simulator types into whichever window has the focus, so this must succeed first.
    ASSERT_TRUE(FieldFrame::focus(f->getTextCtrl()));
    type("12a3");
    ASSERT_TRUE(pumpUntil([&] { return f->getText() == "123"; }, 2000)) << f->getText();
    EXPECT_EQ(f->getValue(), Value(123));
    type("-");
    EXPECT_EQ(f->getText(), "123") << "a minus sign only in front";
}

TEST_F(IntFieldTest, TheKeyFilterLetsOnlyNumberCharactersThrough) {
    // The filter as the text control's key handler sees it: a key event
    // that the field skips goes on to the control.
    IntField* f = field();
    f->getTextCtrl()->ChangeValue("12");
    f->getTextCtrl()->SetInsertionPointEnd();
    const auto passes = [&](int key) {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = key;
        event.m_uniChar = static_cast<wxChar>(key);
        event.SetEventObject(f->getTextCtrl());
        // Starts unskipped, so that GetSkipped() can only become true through a handler.
        event.Skip(false);
        f->getTextCtrl()->ProcessWindowEvent(event);
        return event.GetSkipped();
    };
    EXPECT_TRUE(passes('5'));
    EXPECT_FALSE(passes('x'));
    EXPECT_FALSE(passes('.'));
    EXPECT_FALSE(passes('-')) << "not after the digits";
    // Backspace is no number character but has to pass, or typed digits could not be removed.
    EXPECT_TRUE(passes(WXK_BACK));
    // The minus sign is judged by the place of the caret: at 2 it would make "12-", at 0 it makes
    // "-12".
    f->getTextCtrl()->SetInsertionPoint(0);
    EXPECT_TRUE(passes('-'));
}

TEST_F(IntFieldTest, PastedLettersAreRefusedAsAWhole) {
    IntField* f = field();
    f->getTextCtrl()->ChangeValue("12");
    f->getTextCtrl()->SetInsertionPointEnd();
    const auto pastes = [&](const char* text) {
        {
            // The locker closes the clipboard at the end of this block, before the paste event is
            // sent, so that the field can open it itself.
            wxClipboardLocker locker;
            if (!locker) return false;
            // The clipboard takes over the data object, so it is not deleted here.
            wxTheClipboard->SetData(new wxTextDataObject(text));
        }
        wxClipboardTextEvent event(wxEVT_TEXT_PASTE, f->getTextCtrl()->GetId());
        event.SetEventObject(f->getTextCtrl());
        event.Skip(false);
        f->getTextCtrl()->ProcessWindowEvent(event);
        return event.GetSkipped();
    };
    EXPECT_TRUE(pastes("345"));
    EXPECT_FALSE(pastes("3a"));
}

TEST_F(IntFieldTest, LeavingContentThatIsNoNumberClearsItAndSaysSo) {
    struct Case {
        const char* text;
        std::shared_ptr<const db::Type> type;
    };
    // Both texts get past a filter on characters: "-" may still become a number, and "100" has
    // only digits but lies above 99.
    const Case cases[] = {
        {"-", db::intType()},
        {"100", std::make_shared<db::IntType>(0, 99)},  // outside the type's range
    };
    for (const Case& c : cases) {
        IntField* f = field(c.type);
        ASSERT_TRUE(FieldFrame::focus(f->getTextCtrl()));
        f->getTextCtrl()->SetValue(c.text);
        // Messages of earlier rounds stay in the list, so only a growing count shows that this
        // round gave one.
        const std::size_t before = answers_.asked().size();
        ASSERT_TRUE(frame_->leave());
        ASSERT_TRUE(pumpUntil([&] { return answers_.asked().size() > before; })) << c.text;
        EXPECT_EQ(answers_.asked().back().message, "Field can only contain numbers");
        EXPECT_EQ(answers_.asked().back().title, "Input error");
        EXPECT_EQ(answers_.asked().back().kind, "errormessage");
        EXPECT_EQ(f->getText(), "") << c.text;
        EXPECT_EQ(f->getValue(), Value());
        f->Destroy();
    }
}

TEST_F(IntFieldTest, EditListenersHearOfValueChangesOnly) {
    IntField* f = field();
    std::vector<Value> heard;
    vexa::Subscription listening = f->addEditListener([&](FieldCtrl& field) { heard.push_back(field.getValue()); });
    f->getTextCtrl()->SetValue("-");  // no number yet: still no value
    f->getTextCtrl()->SetValue("-4");
    f->setValue(-4);  // the same value
    f->setValue(8);
    f->clear();
    // Five changes give three calls: "-" still reads as no value, -4 is new, setting -4 again
    // changes nothing, then come 8 and the empty value.
    EXPECT_EQ(heard, (std::vector<Value>{Value(-4), Value(8), Value()}));
}

}  // namespace
