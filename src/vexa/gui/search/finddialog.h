// The find dialog: picks one record of a table. The table view makes the
// chosen record current; a relation field takes its id.
#pragma once

#include "vexa/core/textformat.h"
#include "vexa/gui/search/searchdialog.h"
#include "vexa/languages/languages.h"
#include "vexa/model/model.h"

namespace vexa::gui {

class FindDialog : public SearchDialog {
public:
    // Titled "Find a %s" with the translated table name unless `title` is
    // given; works on the model's "find" collection.
    FindDialog(wxWindow* parent, model::Model& model, std::vector<model::SearchMethod> methods, bool advanced = false,
               const std::string& title = {})
        : SearchDialog(parent, model, std::move(methods), advanced,
                       title.empty() ? format(_I("Find a %s"), _I(model.getTable().getName())) : title,
                       SearchKind::find) {}
};

}  // namespace vexa::gui
