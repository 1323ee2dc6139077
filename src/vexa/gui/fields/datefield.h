// A date as text (YYYY/MM/DD) with a 20 by 16 calendar button on its left.
// The button opens the calendar below the field at the field's date, or at
// today when the field holds no date; the date chosen there is put into the
// field. Typed changes reach the edit listeners, as with a text field, so
// that a date typed into a search row starts a query.
#pragma once

#include <optional>
#include <string>

#include <wx/datetime.h>

#include "vexa/gui/fields/textbasedfield.h"

class wxButton;

namespace vexa::gui {

class DateField : public TextBasedField {
public:
    // `style` replaces the text's simple border when given.
    DateField(wxWindow* parent, std::shared_ptr<const persistence::Type> type, std::optional<long> style = {});

    // Shows the calendar modally and puts its date into the field when it
    // closes with one.
    void openCalendar();
    wxButton* getCalendarButton() const { return button_; }

    // A date's program form "YYYY/MM/DD"; the date a text of that form (or
    // with fewer digits) stands for, or an invalid date.
    static std::string formatDate(const wxDateTime& date);
    static wxDateTime parseDate(const std::string& text);

protected:
    void applyEnabled(bool enabled) override;

private:
    wxButton* button_ = nullptr;
};

}  // namespace vexa::gui
