// An e-mail address: a text with a 20 by 16 button (icon "email") that asks
// the desktop to open "mailto:" with the address. Changes do not reach the
// edit listeners.
#pragma once

#include <optional>

#include "vexa/gui/fields/textbasedfield.h"

class wxButton;

namespace vexa::gui {

class EmailField : public TextBasedField {
public:
    // `style` replaces the text's simple border when given.
    EmailField(wxWindow* parent, std::shared_ptr<const persistence::Type> type, std::optional<long> style = {});

    // The button: with an address in the field, opens "mailto:<address>";
    // when nothing opens it, says "Can't find email client".
    void openMail();
    wxButton* getMailButton() const { return button_; }

private:
    wxButton* button_ = nullptr;
};

}  // namespace vexa::gui
