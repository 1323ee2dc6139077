// The collection dialog: the conditions of a saved collection.
#pragma once

#include "vexa/gui/search/searchdialog.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

class CollectionDialog : public SearchDialog {
public:
    // Titled "Collect"; works on the model's "collection" collection.
    CollectionDialog(wxWindow* parent, model::Model& model, std::vector<model::SearchMethod> methods,
                     bool advanced = false)
        : SearchDialog(parent, model, std::move(methods), advanced, _I("Collect"), SearchKind::collect) {}
};

}  // namespace vexa::gui
