// An integer entry that may be empty, with a simple border. Typed keys and
// pasted text get in only when the content stays a whole number in the
// making (digits with an optional leading minus), so letters never do; the
// type still decides validity (its range, a lone minus). Leaving invalid
// content clears it and says "Field can only contain numbers". Every change
// of the value reaches the edit listeners.
#pragma once

#include <optional>

#include "vexa/gui/fields/textbasedfield.h"

namespace vexa::gui {

class IntField : public TextBasedField {
public:
    // `style` replaces the simple border when given.
    IntField(wxWindow* parent, std::shared_ptr<const persistence::Type> type, std::optional<long> style = {});

    void onInvalidValue() override;

protected:
    void onTextChanged() override;

private:
    void onChar(wxKeyEvent& event);
    void onPaste(wxClipboardTextEvent& event);
    // Whether `inserted` may replace the selection (or go in at the caret).
    bool accepts(const wxString& inserted) const;

    // The value the edit listeners heard of last.
    Value lastValue_;
};

}  // namespace vexa::gui
