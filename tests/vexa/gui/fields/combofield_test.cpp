// The combo field and its word list in the database: completion, the
// Backspace rule, adding and removing words with their questions, and one
// list shared by every field that names it.
#include <gtest/gtest.h>

#include <wx/combobox.h>

#include "support/field_fixture.h"
#include "vexa/gui/fields/combofield.h"
#include "vexa/gui/dialogs/wxtext.h"

namespace {

using namespace vexa::gui;
using vexa::Value;
using tessivo::test::FieldDatabaseTest;
using tessivo::test::FieldFrame;
using tessivo::test::pumpUntil;
namespace db = vexa::persistence;

// Drives combo fields through the native control and compares three places: the text in the field,
// the items in its drop-down and the words stored in the database. typeInto() goes through the
// completion one character at a time, and pressKey() sends key-down events for the commands.
// Questions are answered from a queue, which must be filled before the key is sent. Each test
// starts with Amsterdam and Arnhem in the list "towns".
class ComboFieldTest : public FieldDatabaseTest {
protected:
    void SetUp() override {
        FieldDatabaseTest::SetUp();
        if (HasFatalFailure()) return;
        here.database->addEnumChoice("towns", "Amsterdam");
        here.database->addEnumChoice("towns", "Arnhem");
    }
    // Places a new field on the shared frame at each call, so a test can hold several fields on
    // one list or on different ones. The default type allows 40 characters, enough for the towns
    // used here.
    ComboField* combo(const std::string& list = "towns",
                      std::shared_ptr<const db::Type> type = std::make_shared<db::StringType>(40)) {
        return frame_->place(new ComboField(frame_->parent(), std::move(type), *here.database, list));
    }
    // Types `text` at the caret as the keyboard would, and lets the
    // completion run.
    static void typeInto(ComboField* field, const char* text) {
        for (const char* c = text; *c; ++c) {
            field->getComboBox()->WriteText(wxString(*c));
            wxTheApp->Yield(true);
            pumpUntil([] { return !wxTheApp->HasPendingEvents(); }, 300);
        }
    }
    // Only the field's handlers see this event; the native control does not act on it, so a key's
    // own effect on the text does not follow. Of the modifiers, only Ctrl is passed on.
    static void pressKey(ComboField* field, int key, int modifiers = wxMOD_NONE) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        event.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
        event.SetEventObject(field->getComboBox());
        field->getComboBox()->ProcessWindowEvent(event);
    }
    static std::pair<long, long> selection(ComboField* field) {
        long from = 0;
        long to = 0;
        field->getComboBox()->GetSelection(&from, &to);
        return {from, to};
    }
    static std::vector<std::string> items(ComboField* field) {
        std::vector<std::string> out;
        for (const wxString& s : field->getComboBox()->GetStrings()) out.push_back(fromWx(s));
        return out;
    }
};

TEST_F(ComboFieldTest, TypingCompletesWithTheRemainderSelected) {
    ComboField* field = combo();
    ASSERT_TRUE(FieldFrame::focus(field->getComboBox()));
    typeInto(field, "Ar");
    EXPECT_EQ(field->getComboText(), "Arnhem");
    // "A" first completes to Amsterdam with positions 1 to 9 selected. The "r" replaces that
    // selection, and "Ar" completes to Arnhem with 2 to 6 selected.
    EXPECT_EQ(selection(field), std::make_pair(2L, 6L)) << "the completed nhem is selected";

    // A text no word starts with stays as typed, the caret at its end.
    field->clear();
    typeInto(field, "Bx");
    EXPECT_EQ(field->getComboText(), "Bx");
    EXPECT_EQ(field->getComboBox()->GetInsertionPoint(), 2);
}

TEST_F(ComboFieldTest, BackspaceInsideTheTextUndoesACompletion) {
    ComboField* field = combo();
    ASSERT_TRUE(FieldFrame::focus(field->getComboBox()));
    typeInto(field, "Ar");
    ASSERT_EQ(field->getComboText(), "Arnhem");
    // The caret stands before the selected "nhem": the text is cut to "A",
    // which completes to the first town again; the key itself then deletes
    // the selected remainder.
    pressKey(field, WXK_BACK);
    // The full word is still there because the sent event does not carry out the deletion. With
    // the caret at 2 the text is cut to one character, "A", and the selection starts at 1.
    EXPECT_EQ(field->getComboText(), "Amsterdam");
    EXPECT_EQ(selection(field), std::make_pair(1L, 9L));
}

TEST_F(ComboFieldTest, ValueIsTheTextAsTypedAndOnlySetValueIsTold) {
    ComboField* field = combo();
    int edits = 0;
    vexa::Subscription listening = field->addEditListener([&](FieldCtrl&) { ++edits; });
    EXPECT_EQ(field->getValue(), Value("")) << "the empty text, not none";
    typeInto(field, "Zw");
    EXPECT_EQ(field->getValue(), Value("Zw"));
    // Typing changes the value without telling the listeners. Below, setValue() tells them once
    // and clear() does not, so the count stays at 1.
    EXPECT_EQ(edits, 0);

    field->setValue("Arnhem");
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(fromWx(field->getText()->GetValue()), "Arnhem");
    field->setEnabled(false);
    EXPECT_FALSE(field->getComboBox()->IsShown());
    EXPECT_TRUE(field->getText()->IsShown());
    field->clear();
    EXPECT_EQ(field->getComboText(), "");
    EXPECT_EQ(fromWx(field->getText()->GetValue()), "");
    EXPECT_EQ(edits, 1);
    field->setEnabled(true);
    EXPECT_TRUE(field->getComboBox()->IsShown());
    EXPECT_FALSE(field->getText()->IsShown());
}

TEST_F(ComboFieldTest, CtrlTAddsANewWordAfterTheQuestion) {
    ComboField* field = combo();
    // The blanks show that the word is trimmed for the question and for the list, while the text
    // in the field keeps them.
    field->setValue("  Zwolle ");
    answers_.answerNext(Button::Yes);
    pressKey(field, 'T', wxMOD_CONTROL);
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].message, "Do you want to add the word 'Zwolle' to the choice list?");
    EXPECT_EQ(answers_.asked()[0].title, "Add word");
    EXPECT_EQ(here.database->getEnumChoices("towns"), (std::vector<std::string>{"Amsterdam", "Arnhem", "Zwolle"}));
    EXPECT_EQ(items(field), (std::vector<std::string>{"Amsterdam", "Arnhem", "Zwolle"}));
    EXPECT_EQ(field->getComboText(), "  Zwolle ") << "reading the list keeps the text";

    // No: nothing is added.
    field->setValue("Utrecht");
    answers_.answerNext(Button::No);
    pressKey(field, 'T', wxMOD_CONTROL);
    // The question was asked a second time, yet the list still has its three words.
    EXPECT_EQ(answers_.asked().size(), 2u);
    EXPECT_EQ(here.database->getEnumChoices("towns").size(), 3u);
}

TEST_F(ComboFieldTest, CtrlTOnAListedWordInAnotherCaseOrOnBlanksAsksNothing) {
    ComboField* field = combo();
    // No answers are queued, since none of these texts may lead to a question: "ARNHEM " matches a
    // listed word once case and blanks are set aside, and blanks alone leave no word to add.
    for (const char* text : {"arnhem", "ARNHEM ", "   ", ""}) {
        field->setValue(text);
        pressKey(field, 'T', wxMOD_CONTROL);
    }
    EXPECT_TRUE(answers_.asked().empty());
    EXPECT_EQ(here.database->getEnumChoices("towns"), (std::vector<std::string>{"Amsterdam", "Arnhem"}));
}

TEST_F(ComboFieldTest, AWordAddedInOneFieldReachesTheOthersOfTheSameListOnly) {
    ComboField* first = combo();
    ComboField* second = combo();
    ComboField* elsewhere = combo("other");
    first->setValue("Zwolle");
    answers_.answerNext(Button::Yes);
    pressKey(first, 'T', wxMOD_CONTROL);
    // The second field gets the word without being focused or reopened.
    EXPECT_EQ(items(second), (std::vector<std::string>{"Amsterdam", "Arnhem", "Zwolle"}));
    EXPECT_TRUE(items(elsewhere).empty());
    // Completion ignores case and puts in the stored spelling, so "zw" becomes "Zwolle" with a
    // capital.
    typeInto(second, "zw");
    EXPECT_EQ(second->getComboText(), "Zwolle");
}

TEST_F(ComboFieldTest, CtrlDeleteRemovesAListedWordAfterTheQuestion) {
    ComboField* field = combo();
    ComboField* other = combo();
    // Removing compares the exact spelling, unlike adding, where "arnhem" counts as already
    // listed.
    field->setValue("arnhem");  // not exactly a listed word
    pressKey(field, WXK_DELETE, wxMOD_CONTROL);
    EXPECT_TRUE(answers_.asked().empty());

    field->setValue("Arnhem");
    answers_.answerNext(Button::Yes);
    pressKey(field, WXK_DELETE, wxMOD_CONTROL);
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].message, "Do you want to remove the word 'Arnhem' from the choice list?");
    EXPECT_EQ(answers_.asked()[0].title, "Remove word");
    EXPECT_EQ(here.database->getEnumChoices("towns"), (std::vector<std::string>{"Amsterdam"}));
    // The removal reaches the other field on the same list too, although the key was sent to the
    // first.
    EXPECT_EQ(items(other), (std::vector<std::string>{"Amsterdam"}));
}

TEST_F(ComboFieldTest, AnotherWorkstationsWordShowsAtTheNextVisit) {
    ComboField* field = combo();
    openWorkstation(there, "bob", "PC2");
    // Added through a second workstation after the field was made, so the field has to read the
    // list again when it gets the focus.
    there.database->addEnumChoice("towns", "Zwolle");
    ASSERT_TRUE(FieldFrame::focus(field->getComboBox()));
    EXPECT_EQ(items(field), (std::vector<std::string>{"Amsterdam", "Arnhem", "Zwolle"}));
}

TEST_F(ComboFieldTest, TextLongerThanTheColumnCannotBeTyped) {
    ComboField* field = combo("towns", std::make_shared<db::StringType>(3));
    // With a limit of three characters both towns are too long, so nothing is left to complete
    // with.
    EXPECT_TRUE(field->getChoiceList().getChoices().empty()) << "words the column cannot hold are left out";
    typeInto(field, "Zwolle");
    // The first three characters are accepted and the rest are dropped, so the value stays valid
    // for the column.
    EXPECT_EQ(field->getComboText(), "Zwo");
    EXPECT_TRUE(field->isValid());
}

}  // namespace
