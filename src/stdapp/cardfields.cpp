/*
 * Looks up a card's field by column and changes its value, enabled state or focus. The null test
 * on the lookup lets callers use the same columns for cards with different layouts.
 */
#include "stdapp/cardfields.h"

#include "vexa/gui/cards/formview.h"
#include "vexa/gui/fields/fieldctrl.h"

namespace stdapp {

void setCardField(vexa::gui::FormView& card, const std::string& column, const vexa::Value& value) {
    if (vexa::gui::FieldCtrl* field = card.getField(column)) field->setValue(value);
}

void setCardField(vexa::gui::FormView& card, const std::string& column, const vexa::Value& value, bool enabled) {
    if (vexa::gui::FieldCtrl* field = card.getField(column)) {
        field->setValue(value);
        // Runs for true as well, so a field that was disabled becomes enabled again.
        field->setEnabled(enabled);
    }
}

void enableCardField(vexa::gui::FormView& card, const std::string& column, bool enabled) {
    if (vexa::gui::FieldCtrl* field = card.getField(column)) field->setEnabled(enabled);
}

void focusCardField(vexa::gui::FormView& card, const std::string& column) {
    if (vexa::gui::FieldCtrl* field = card.getField(column)) field->SetFocus();
}

}  // namespace stdapp
