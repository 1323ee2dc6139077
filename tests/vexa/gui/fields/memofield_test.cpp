// The memo field's buttons: the dated line with the user's short name, and
// copying and pasting through the clipboard; its length limit.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "support/field_fixture.h"
#include "vexa/gui/fields/memofield.h"
#include "vexa/gui/dialogs/wxtext.h"

namespace {

using namespace vexa::gui;
using vexa::Value;
using tessivo::test::FieldFrame;
using tessivo::test::FieldWindowTest;
namespace db = vexa::persistence;

// Checks the dated line, the clipboard actions and the length limit of a memo field. field() sets
// the clock to 3 February 2008, 09:05, so the dated line can be compared as a literal text. The
// source of the short name is set on the class and outlives a single field, so TearDown() takes it
// away; otherwise "JD" could turn up in the test that expects no name.
class MemoFieldTest : public FieldWindowTest {
protected:
    void TearDown() override {
        MemoField::setShortNameSource({});
        FieldWindowTest::TearDown();
    }
    MemoField* field(std::shared_ptr<const db::Type> type = db::memoType()) {
        auto* f = frame_->place(new MemoField(frame_->parent(), std::move(type)), 300, 100);
        f->setClock([] { return LocalDateTime{2008, 2, 3, 9, 5}; });
        return f;
    }
};

TEST_F(MemoFieldTest, InsertCurrentDatePutsTheDatedLineInFrontWithTheCaretBeforeItsBreak) {
    MemoField::setShortNameSource([] { return std::string("JD"); });
    MemoField* f = field();
    f->setValue("Called back.");
    f->insertCurrentDate();
    EXPECT_EQ(f->getText(), "03-02-2008 09:05 JD - \nCalled back.");
    // The date takes 10 characters, the time 5, "JD" 2, the hyphen 1 and the spaces 4: position 22
    // is just before the line break.
    EXPECT_EQ(f->getTextCtrl()->GetInsertionPoint(), 22);
    EXPECT_TRUE(tessivo::test::pumpUntil([&] { return wxWindow::FindFocus() == f->getTextCtrl(); }));
}

TEST_F(MemoFieldTest, WithoutAShortNameTheLineHasNone) {
    MemoField* f = field();
    f->insertCurrentDate();
    EXPECT_EQ(f->getText(), "03-02-2008 09:05 - \n");
}

TEST_F(MemoFieldTest, DateAndPasteOnlyWhileEditableCopyAlways) {
    MemoField* f = field();
    f->setEnabled(false);
    EXPECT_FALSE(f->getDateButton()->IsEnabled());
    EXPECT_FALSE(f->getPasteButton()->IsEnabled());
    EXPECT_TRUE(f->getCopyButton()->IsEnabled());
    // Called directly, past the greyed button, so the method itself has to refuse.
    f->insertCurrentDate();
    EXPECT_EQ(f->getText(), "");
    EXPECT_EQ(f->getDateButton()->GetSize(), wxSize(20, 20));
}

TEST_F(MemoFieldTest, CopyThenPasteAppendsOnANewLine) {
    MemoField* f = field();
    f->setValue("first");
    f->copyToClipboard();
    {
        wxClipboardLocker locker;
        // The locker tells by its operator! whether opening the clipboard failed.
        ASSERT_FALSE(!locker);
        wxTextDataObject data;
        ASSERT_TRUE(wxTheClipboard->GetData(data));
        EXPECT_EQ(fromWx(data.GetText()), "first");
    }
    f->pasteFromClipboard();
    EXPECT_EQ(f->getText(), "first\nfirst");
}

TEST_F(MemoFieldTest, TextBeyondTheTypesMaximumIsCut) {
    MemoField* f = field(std::make_shared<db::MemoType>(10));
    f->getTextCtrl()->SetValue("0123456789ABC");
    // Of the 13 characters the first 10 stay: text put into the control is cut, not refused.
    EXPECT_EQ(f->getText(), "0123456789");
    EXPECT_TRUE(f->isValid());
}

}  // namespace
