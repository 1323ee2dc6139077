/*
 * Joins a text with a calendar dialog by means of two static converters. openCalendar parses the
 * field's text to find the dialog's starting date and writes the chosen date back as formatted
 * text. The class stores no date of its own, so both directions have to agree on the same form.
 */
#include "vexa/gui/fields/datefield.h"

#include <cstdio>

#include <wx/bmpbuttn.h>
#include <wx/sizer.h>

#include "vexa/gui/fields/calendardialog.h"
#include "vexa/gui/dialogs/icons.h"

namespace vexa::gui {

DateField::DateField(wxWindow* parent, std::shared_ptr<const persistence::Type> type, std::optional<long> style)
    : TextBasedField(parent, std::move(type)) {
    button_ = new wxBitmapButton(this, wxID_ANY, getIconBitmap("date", 16, 16), wxDefaultPosition, wxSize(20, 16));
    auto* text = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                style.value_or(wxBORDER_SIMPLE));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(button_, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(text, 1, wxEXPAND);
    SetSizer(sizer);
    useTextCtrl(text, true);
    button_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { openCalendar(); });
    // The panel passes the focus to the text, not to the button before it.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { text_->SetFocus(); });
    // Comes last because it calls applyEnabled, which uses button_ and the text.
    setEnabled(true);
}

void DateField::applyEnabled(bool enabled) {
    TextBasedField::applyEnabled(enabled);
    button_->Enable(enabled);
}

void DateField::openCalendar() {
    CalendarDialog calendar(this, parseDate(getText()));
    calendar.placeBelow(this);
    if (calendar.ShowModal() != wxID_OK) return;
    const wxDateTime date = calendar.getDate();
    // A cancelled dialog or an invalid date leaves the text as it was.
    if (date.IsValid()) replaceText(formatDate(date));
}

std::string DateField::formatDate(const wxDateTime& date) {
    char text[32];
    // wxDateTime counts months from 0, so March is 2 and is written as "03".
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", date.GetYear(), static_cast<int>(date.GetMonth()) + 1,
                  static_cast<int>(date.GetDay()));
    return text;
}

wxDateTime DateField::parseDate(const std::string& text) {
    // The type's check comes first because sscanf alone would accept trailing characters and
    // numbers outside the calendar.
    if (text.empty() || !persistence::dateType()->isValidString(text)) return wxDateTime();
    int year = 0;
    int month = 0;
    int day = 0;
    if (std::sscanf(text.c_str(), "%d/%d/%d", &year, &month, &day) != 3) return wxDateTime();
    // Reverses the month shift of formatDate: a typed 3 becomes 2, March.
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), static_cast<wxDateTime::Month>(month - 1), year);
}

}  // namespace vexa::gui
