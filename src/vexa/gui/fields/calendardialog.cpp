#include "vexa/gui/fields/calendardialog.h"

#include <algorithm>

#include <wx/calctrl.h>
#include <wx/display.h>
#include <wx/generic/calctrlg.h>
#include <wx/sizer.h>

namespace vexa::gui {

wxPoint popupPosition(const wxRect& anchor, const wxSize& size, const wxRect& screen) {
    int x = anchor.x + (anchor.width - size.x) / 2;
    int y = anchor.y + anchor.height;
    x = std::max(screen.x, std::min(x, screen.GetRight() + 1 - size.x));
    y = std::max(screen.y, std::min(y, screen.GetBottom() + 1 - size.y));
    return {x, y};
}

CalendarDialog::CalendarDialog(wxWindow* parent, const wxDateTime& start)
    : wxDialog(parent, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSTAY_ON_TOP | wxBORDER_SIMPLE) {
    // The generic calendar tells which part of it a click hits; the native
    // one does not, and a day click is what closes the dialog.
    calendar_ = new wxGenericCalendarCtrl(this, wxID_ANY, start.IsValid() ? start : wxDateTime::Today(),
                                          wxDefaultPosition, wxDefaultSize, wxCAL_MONDAY_FIRST);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(calendar_, 1, wxEXPAND);
    SetSizerAndFit(sizer);
    Bind(wxEVT_CHAR_HOOK, &CalendarDialog::onCharHook, this);
    calendar_->Bind(wxEVT_LEFT_DOWN, &CalendarDialog::onCalendarClick, this);
    calendar_->Bind(wxEVT_CALENDAR_DOUBLECLICKED, [this](wxCalendarEvent& event) { chooseDate(event.GetDate()); });
}

void CalendarDialog::placeBelow(wxWindow* anchor) {
    const wxRect at = anchor->GetScreenRect();
    int index = wxDisplay::GetFromWindow(anchor);
    if (index == wxNOT_FOUND) index = 0;
    Move(popupPosition(at, GetSize(), wxDisplay(static_cast<unsigned>(index)).GetClientArea()));
}

wxDateTime CalendarDialog::getDate() const { return calendar_->GetDate(); }

void CalendarDialog::chooseDate(const wxDateTime& date) {
    if (date.IsValid()) calendar_->SetDate(date);
    if (IsModal()) EndModal(wxID_OK);
}

void CalendarDialog::onCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) chooseDate(wxDateTime());
    else event.Skip();
}

void CalendarDialog::onCalendarClick(wxMouseEvent& event) {
    event.Skip();
    wxDateTime date;
    if (calendar_->HitTest(event.GetPosition(), &date) != wxCAL_HITTEST_DAY) return;
    // After the calendar has handled the click itself.
    CallAfter([this, date] { chooseDate(date); });
}

}  // namespace vexa::gui
