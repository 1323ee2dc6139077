// The date field's calendar: a dialog without title, with a simple border,
// staying on top. Clicking a day (or pressing Enter on one) or pressing
// Escape closes it with wxID_OK; getDate() is then the date to take.
#pragma once

#include <wx/datetime.h>
#include <wx/dialog.h>
#include <wx/gdicmn.h>

class wxGenericCalendarCtrl;

namespace vexa::gui {

// Where a pop-up of `size` goes for a window at `anchor` (screen
// coordinates): below it and centred on it horizontally, moved left or up
// as far as needed to stay within `screen` (and never off its left or top).
wxPoint popupPosition(const wxRect& anchor, const wxSize& size, const wxRect& screen);

class CalendarDialog : public wxDialog {
public:
    // Starts at `start`, or today when it is not a valid date.
    CalendarDialog(wxWindow* parent, const wxDateTime& start);

    // Moves the dialog below `anchor` (popupPosition on anchor's display).
    void placeBelow(wxWindow* anchor);
    wxDateTime getDate() const;
    // Takes `date` and closes, as a click on that day does.
    void chooseDate(const wxDateTime& date);
    wxGenericCalendarCtrl* getCalendar() const { return calendar_; }

private:
    void onCharHook(wxKeyEvent& event);
    void onCalendarClick(wxMouseEvent& event);

    wxGenericCalendarCtrl* calendar_ = nullptr;
};

}  // namespace vexa::gui
