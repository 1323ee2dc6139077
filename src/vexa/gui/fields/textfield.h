// A single-line text with a simple border (or the card description's style),
// limited to the type's maximum length. Every change of the text reaches the
// edit listeners. The base of the other plain text fields.
#pragma once

#include <optional>

#include "vexa/gui/fields/textbasedfield.h"

namespace vexa::gui {

class TextField : public TextBasedField {
public:
    // `style` replaces the text's simple border when given.
    TextField(wxWindow* parent, std::shared_ptr<const persistence::Type> type, std::optional<long> style = {});

protected:
    // For subclasses: the text gets exactly `textStyle`.
    struct ExactStyle {};
    TextField(wxWindow* parent, std::shared_ptr<const persistence::Type> type, long textStyle, ExactStyle);
};

}  // namespace vexa::gui
