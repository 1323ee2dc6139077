// A text field for passwords: the typed characters are hidden. It shows the
// stored value itself (hidden), not the type's text form of asterisks, so
// that an untouched field gives the stored value back; whether the user
// typed a new password tells the card to protect it before storing.
#pragma once

#include "vexa/gui/fields/textfield.h"

namespace vexa::gui {

class PassField : public TextField {
public:
    // `style` replaces the simple border when given; the text stays hidden.
    PassField(wxWindow* parent, std::shared_ptr<const persistence::Type> type, std::optional<long> style = {});

    void setValue(const Value& value) override;
    void clear() override;
    // Whether the user typed in the field since the last setValue or clear.
    bool isTouched() const { return touched_; }

protected:
    std::string textOf(const Value& value) const override;

private:
    bool touched_ = false;
};

}  // namespace vexa::gui
