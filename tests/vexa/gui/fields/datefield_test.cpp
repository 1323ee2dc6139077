// The date field and its calendar: where the calendar starts, and what
// closing it puts into the field.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/calctrl.h>
#include <wx/generic/calctrlg.h>

#include "support/field_fixture.h"
#include "vexa/gui/fields/calendardialog.h"
#include "vexa/gui/fields/datefield.h"

namespace {

using namespace vexa::gui;
using vexa::Value;
using tessivo::test::FieldWindowTest;
using tessivo::test::ModalDriver;
namespace db = vexa::persistence;

// Opens the calendar of a date field and answers it from a ModalDriver callback, because a modal
// dialog holds up the test until it closes. The driver must therefore exist before openCalendar()
// is called. Its callback notes what the dialog shows and ends it with Escape or a chosen day,
// after which the test reads the field. Formatting and parsing of dates are checked separately,
// without a window.
class DateFieldTest : public FieldWindowTest {
protected:
    DateField* field() { return frame_->place(new DateField(frame_->parent(), db::dateType())); }

    // Sends the key as a char hook event straight to the dialog, so the result does not depend on
    // which window has the keyboard focus.
    static void pressEscape(wxDialog* dialog) {
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject(dialog);
        dialog->ProcessWindowEvent(escape);
    }
};

TEST_F(DateFieldTest, EscapeInTheCalendarOfAnEmptyFieldFillsInToday) {
    DateField* f = field();
    wxDateTime shown;
    ModalDriver driver({[&](wxDialog* dialog) {
        auto* calendar = dynamic_cast<CalendarDialog*>(dialog);
        ASSERT_TRUE(calendar);
        shown = calendar->getDate();
        EXPECT_TRUE(dialog->HasFlag(wxSTAY_ON_TOP));
        EXPECT_TRUE(dialog->GetTitle().empty());
        pressEscape(dialog);
    }});
    f->openCalendar();
    // Proves that the callback ran; without it `shown` would still be an invalid date.
    ASSERT_EQ(driver.opened(), 1u);
    EXPECT_TRUE(shown.IsSameDate(wxDateTime::Today()));
    EXPECT_EQ(f->getText(), DateField::formatDate(wxDateTime::Today()));
    EXPECT_TRUE(f->isValid());
}

TEST_F(DateFieldTest, TheCalendarStartsAtTheFieldsDateAndADayClickTakesThatDay) {
    DateField* f = field();
    f->setValue("2008/1/5");
    wxDateTime shown;
    ModalDriver driver({[&](wxDialog* dialog) {
        auto* calendar = static_cast<CalendarDialog*>(dialog);
        shown = calendar->getDate();
        // Choosing a day also ends the dialog, so no Escape follows here.
        calendar->chooseDate(wxDateTime(18, wxDateTime::Feb, 2008));
    }});
    f->openCalendar();
    EXPECT_EQ(DateField::formatDate(shown), "2008/01/05");
    EXPECT_EQ(f->getValue(), Value("2008/02/18"));
}

TEST_F(DateFieldTest, TextThatIsNoDateStartsTheCalendarAtToday) {
    DateField* f = field();
    // ChangeValue goes around the field's own setValue, which lets a date in that does not exist:
    // February 2008 has 29 days.
    f->getTextCtrl()->ChangeValue("2008/02/30");
    EXPECT_FALSE(f->isValid());
    wxDateTime shown;
    ModalDriver driver({[&](wxDialog* dialog) {
        shown = static_cast<CalendarDialog*>(dialog)->getDate();
        pressEscape(dialog);
    }});
    f->openCalendar();
    EXPECT_TRUE(shown.IsSameDate(wxDateTime::Today()));
}

TEST_F(DateFieldTest, TheCalendarOpensBelowTheField) {
    DateField* f = field();
    wxRect at;
    ModalDriver driver({[&](wxDialog* dialog) {
        at = dialog->GetScreenRect();
        pressEscape(dialog);
    }});
    f->openCalendar();
    const wxRect fieldAt = f->GetScreenRect();
    // GetBottom() is the last row inside the rectangle, so the first free row is one further: a
    // field at y 100 with height 20 ends at 119 and the dialog starts at 120.
    EXPECT_EQ(at.y, fieldAt.GetBottom() + 1);
    // Halving an odd width drops half a pixel, hence the tolerance of 1.
    EXPECT_NEAR(at.x + at.width / 2, fieldAt.x + fieldAt.width / 2, 1);
}

TEST_F(DateFieldTest, TheButtonFollowsTheFieldAndTypingIsTold) {
    DateField* f = field();
    f->setEnabled(false);
    EXPECT_FALSE(f->getCalendarButton()->IsEnabled());
    f->setEnabled(true);
    EXPECT_TRUE(f->getCalendarButton()->IsEnabled());
    int edits = 0;
    vexa::Subscription listening = f->addEditListener([&](FieldCtrl&) { ++edits; });
    // SetValue sends a text event, as typing does; ChangeValue would leave the count at 0.
    f->getTextCtrl()->SetValue("2008/01/18");
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(f->getValue(), Value("2008/01/18"));
}

TEST(DateFieldDates, FormatAndParse) {
    // The year is padded to four digits, so year 8 becomes "0008".
    EXPECT_EQ(DateField::formatDate(wxDateTime(5, wxDateTime::Jan, 8)), "0008/01/05");
    EXPECT_TRUE(DateField::parseDate("2008/1/5").IsSameDate(wxDateTime(5, wxDateTime::Jan, 2008)));
    EXPECT_FALSE(DateField::parseDate("").IsValid());
    EXPECT_FALSE(DateField::parseDate("2008/02/30").IsValid());
    EXPECT_FALSE(DateField::parseDate("05-01-2008").IsValid());
}

}  // namespace
