/*
 * Narrows a card's positions list on the column inactief. chooseWith turns the menu choice into a
 * call of set, which keeps the condition it added in condition_ so that the next call can take
 * exactly that one away.
 */
#include "stdapp/functie/positionfilter_ui.h"

#include <wx/menu.h>
#include <wx/window.h>

#include "vexa/gui/cards/formview.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"

namespace stdapp::functie {

void PositionListFilter::set(vexa::gui::FormView& card, PositionFilter filter) {
    auto found = card.getRefereeLists().find(listKey_);
    if (found == card.getRefereeLists().end()) return;
    vexa::gui::RefereeListView& list = *found->second;
    // The old condition goes first; otherwise conditions would pile up and a switch from active to
    // inactive would show nothing.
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
    // The order here sets the menu ids: entry i gets wxID_HIGHEST + 1 + i. Another entry also
    // needs the loop count and the upper bound below raised.
    static const Choice choices[] = {
        {_N("All employees"), _N("Filter: all"), PositionFilter::All},
        {_N("All active employees"), _N("Filter: active"), PositionFilter::Active},
        {_N("All inactive employees"), _N("Filter: inactive"), PositionFilter::Inactive},
    };
    wxMenu menu;
    for (int i = 0; i < 3; ++i) menu.Append(wxID_HIGHEST + 1 + i, vexa::gui::toWx(_I(choices[i].entry)));
    const int chosen = button->GetPopupMenuSelectionFromUser(menu, wxPoint(0, button->GetSize().GetHeight()));
    // A menu closed without a choice gives an id outside this range; filter and label then stay as
    // they are.
    if (chosen < wxID_HIGHEST + 1 || chosen > wxID_HIGHEST + 3) return;
    const Choice& choice = choices[chosen - wxID_HIGHEST - 1];
    set(card, choice.filter);
    const std::string label = _I(choice.label);
    button->SetLabel(vexa::gui::toWx(label));
    // Estimates the width from the text length: "Filter: all" has 11 characters, so 16 + 60 = 76.
    button->SetSize(wxSize(16 + static_cast<int>(label.size() * 5.5), button->GetSize().GetHeight()));
}

}  // namespace stdapp::functie
