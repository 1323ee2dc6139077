// Small operations on the fields of a card, by column, for the commands
// that fill a record dialog before showing it. A column the card does not
// show is passed over.
#pragma once

#include <string>

#include "vexa/core/value.h"

namespace vexa::gui {
class FormView;
}

namespace stdapp {

// Puts `value` into the field of `column`.
void setCardField(vexa::gui::FormView& card, const std::string& column, const vexa::Value& value);
// Puts `value` into the field of `column` and enables or disables it.
void setCardField(vexa::gui::FormView& card, const std::string& column, const vexa::Value& value, bool enabled);
void enableCardField(vexa::gui::FormView& card, const std::string& column, bool enabled);
// Gives the field of `column` the keyboard focus.
void focusCardField(vexa::gui::FormView& card, const std::string& column);

}  // namespace stdapp
