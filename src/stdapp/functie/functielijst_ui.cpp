#include "stdapp/functie/functielijst_ui.h"

#include <wx/menu.h>
#include <wx/window.h>

#include "stdapp/formviewstdapp.h"
#include "vexa/gui/cards/formview.h"
#include "vexa/gui/cards/formviewdialog.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"

namespace stdapp::functie {

std::string positionsListKey(const PositionLinks& links) { return std::string("Functie.") + links.ownColumn; }

void addPosition(FormViewStdapp& card, const PositionLinks& links) {
    if (!card.checkBeforeAction({"selfCollectionNotEmpty", "selfCollectionNotEditing",
                                 ActionCheck("otherCollectionNotEditing", {"Functie"}),
                                 ActionCheck("permissionCheck", {"TABLE_NEW_RECORD", "Functie"})},
                                _I("Add Function")))
        return;
    const auto id = card.getCollection().getCurrentId();
    if (!id) return;
    card.wizard(links.otherName, links.ownName, links.otherTable, "Functie", links.ownColumn, links.otherColumn, *id,
                "functie", links.defaultChoice);
}

void editPosition(FormViewStdapp& card, const PositionLinks& links) {
    const std::string key = positionsListKey(links);
    std::vector<ActionCheck> checks{"selfCollectionNotEditing"};
    if (links.editNeedsRecord) checks.emplace_back("selfCollectionNotEmpty");
    checks.emplace_back("otherCollectionNotEditing", std::vector<std::string>{"Functie"});
    checks.emplace_back("permissionCheck", std::vector<std::string>{"TABLE_EDIT_RECORD", "Functie"});
    checks.emplace_back("refereeListNotEmpty", std::vector<std::string>{key});
    if (!card.checkBeforeAction(checks, _I("Edit Function"))) return;
    auto found = card.getRefereeLists().find(key);
    if (found == card.getRefereeLists().end()) return;
    const auto position = found->second->getCollection().getCurrentId();
    if (!position) return;
    if (RecordDialog dialog = card.editTabel("Functie", *position, {links.ownColumn, links.otherColumn}))
        dialog->ShowModal();
}

void removePosition(FormViewStdapp& card, const PositionLinks& links) {
    if (!card.checkBeforeAction({"selfCollectionNotEmpty", "selfCollectionNotEditing",
                                 ActionCheck("otherCollectionNotEditing", {"Functie"}),
                                 ActionCheck("permissionCheck", {"TABLE_DELETE_RECORD", "Functie"})},
                                _I("Delete Function")))
        return;
    card.removeRefereeCard(positionsListKey(links), links.removedName);
}

void PositionListFilter::set(vexa::gui::FormView& card, PositionFilter filter) {
    auto found = card.getRefereeLists().find(listKey_);
    if (found == card.getRefereeLists().end()) return;
    vexa::gui::RefereeListView& list = *found->second;
    if (condition_) list.removeExternalCondition(condition_);
    condition_.reset();
    if (filter == PositionFilter::All) return;
    condition_ = vexa::persistence::Condition::equals("Functie", "inactief", vexa::Value(filter == PositionFilter::Inactive));
    list.addExternalCondition(condition_);
}

void PositionListFilter::chooseWith(vexa::gui::FormView& card, wxWindow* button) {
    if (!button) return;
    struct Choice {
        const char* entry;
        const char* label;
        PositionFilter filter;
    };
    static const Choice choices[] = {
        {_N("All employees"), _N("Filter: all"), PositionFilter::All},
        {_N("All active employees"), _N("Filter: active"), PositionFilter::Active},
        {_N("All inactive employees"), _N("Filter: inactive"), PositionFilter::Inactive},
    };
    wxMenu menu;
    for (int i = 0; i < 3; ++i) menu.Append(wxID_HIGHEST + 1 + i, vexa::gui::toWx(_I(choices[i].entry)));
    const int chosen = button->GetPopupMenuSelectionFromUser(menu, wxPoint(0, button->GetSize().GetHeight()));
    if (chosen < wxID_HIGHEST + 1 || chosen > wxID_HIGHEST + 3) return;
    const Choice& choice = choices[chosen - wxID_HIGHEST - 1];
    set(card, choice.filter);
    const std::string label = _I(choice.label);
    button->SetLabel(vexa::gui::toWx(label));
    button->SetSize(wxSize(16 + static_cast<int>(label.size() * 5.5), button->GetSize().GetHeight()));
}

}  // namespace stdapp::functie
