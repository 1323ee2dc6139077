#include "vexa/gui/search/findrecordchooser.h"

#include "vexa/gui/fields/relationfield.h"
#include "vexa/gui/search/finddialog.h"
#include "vexa/model/model.h"

namespace vexa::gui {

std::optional<std::int64_t> chooseWithFindDialog(RelationField& field, model::Model& model) {
    // The dialog is a child of the field, so it goes with the field.
    FindDialog* dialog = nullptr;
    for (wxWindow* child : field.GetChildren())
        if ((dialog = dynamic_cast<FindDialog*>(child))) break;
    if (!dialog) dialog = new FindDialog(&field, model, model.getFindMethods());
    if (dialog->ShowModal() != wxID_OK) return std::nullopt;
    return dialog->getCurrentObjectId();
}

}  // namespace vexa::gui
