/*
 * Registers the bare panel as its own coloured window and turns every state colour into the
 * disabled one.
 */
#include "vexa/gui/fields/nonefield.h"

#include "vexa/gui/fields/fieldcolours.h"

namespace vexa::gui {

NoneField::NoneField(wxWindow* parent, std::shared_ptr<const persistence::Type> type)
    : FieldCtrl(parent, std::move(type)) {
    addColouredWindow(this);
    setEnabled(true);
}

// The argument is dropped, so even setEnabled(true) ends in grey.
void NoneField::setBackgroundColour(const wxColour&) { FieldCtrl::setBackgroundColour(COLOR_DISABLED); }

}  // namespace vexa::gui
