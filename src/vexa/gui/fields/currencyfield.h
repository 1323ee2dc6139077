// A text field for amounts of money: the type's text form with two to four
// decimals, without a length limit.
#pragma once

#include "vexa/gui/fields/textfield.h"

namespace vexa::gui {

class CurrencyField : public TextField {
public:
    CurrencyField(wxWindow* parent, std::shared_ptr<const persistence::Type> type, std::optional<long> style = {})
        : TextField(parent, std::move(type), style) {}
};

}  // namespace vexa::gui
