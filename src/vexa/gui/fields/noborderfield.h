// A text field without a border, for texts set into a card's own frame.
#pragma once

#include "vexa/gui/fields/textfield.h"

namespace vexa::gui {

class NoBorderField : public TextField {
public:
    // `style` replaces the borderless style when given.
    NoBorderField(wxWindow* parent, std::shared_ptr<const persistence::Type> type, std::optional<long> style = {})
        : TextField(parent, std::move(type), style.value_or(wxBORDER_NONE), ExactStyle{}) {}
};

}  // namespace vexa::gui
