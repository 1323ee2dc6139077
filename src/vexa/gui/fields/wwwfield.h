// A web address: a text with a 20 by 16 button (icon "www") that asks the
// desktop to open the address, with "http://" in front unless it is a web
// address already (fieldrules.h). Changes do not reach the edit listeners.
#pragma once

#include <optional>

#include "vexa/gui/fields/textbasedfield.h"

class wxButton;

namespace vexa::gui {

class WWWField : public TextBasedField {
public:
    // `style` replaces the text's simple border when given.
    WWWField(wxWindow* parent, std::shared_ptr<const persistence::Type> type, std::optional<long> style = {});

    // The button: with an address in the field, opens it. An address that
    // cannot be written in ASCII says "Invalid url specified. Can't open
    // website."; when nothing opens it, "Can't find a internet-browser to
    // open the desired website".
    void openWebsite();
    wxButton* getWebButton() const { return button_; }

private:
    wxButton* button_ = nullptr;
};

}  // namespace vexa::gui
