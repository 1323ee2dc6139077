// A text field for passwords: the typed characters are hidden, and a stored
// value is never shown, not even hidden (it may be a password hash). The
// field keeps the stored value aside and shows an empty text with the hint
// that it stays unchanged; untouched, it gives the stored value back. Once
// the user types, it gives what was typed (no value for an empty text), and
// the card decides how to protect that before storing.
#pragma once

#include "vexa/gui/fields/textfield.h"

namespace vexa::gui {

class PassField : public TextField {
public:
    // `style` replaces the simple border when given; the text stays hidden.
    PassField(wxWindow* parent, std::shared_ptr<const persistence::Type> type, std::optional<long> style = {});

    // The stored value while untouched, else the typed text.
    Value getValue() const override;
    // Keeps `value` as the stored value and empties the text.
    void setValue(const Value& value) override;
    void clear() override;
    bool isValid() const override;
    // Whether the user typed in the field since the last setValue or clear.
    bool isTouched() const { return touched_; }
    // Whether a stored value lies behind the empty text.
    bool hasStoredValue() const { return !stored_.isNone(); }

private:
    void showStored();

    Value stored_;
    bool touched_ = false;
};

}  // namespace vexa::gui
