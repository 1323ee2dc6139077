// The selection dialog: a set of ids that the table view combines with the
// selection of the collection it shows.
#pragma once

#include "vexa/gui/search/searchdialog.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

class SelectionDialog : public SearchDialog {
public:
    // Titled "Create selection"; works on the model's "selection" collection.
    SelectionDialog(wxWindow* parent, model::Model& model, std::vector<model::SearchMethod> methods,
                    bool advanced = false)
        : SearchDialog(parent, model, std::move(methods), advanced, _I("Create selection"), SearchKind::selection) {}
};

}  // namespace vexa::gui
