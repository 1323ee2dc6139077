// The filter of the positions list on the persons and organisations cards:
// all positions, the active ones or the inactive ones, chosen from a menu
// that pops up under the filter button.
#pragma once

#include <string>

#include "vexa/persistence/conditions.h"

class wxWindow;

namespace vexa::gui {
class FormView;
}

namespace stdapp::functie {

enum class PositionFilter { All, Active, Inactive };

class PositionListFilter {
public:
    // `listKey`: the card's positions list ("Functie.id_persoon").
    explicit PositionListFilter(std::string listKey) : listKey_(std::move(listKey)) {}

    // Replaces the condition this filter put on the card's list by the one
    // of `filter` (none for All). Nothing when the card has no such list.
    void set(vexa::gui::FormView& card, PositionFilter filter);
    // Pops up the filter menu under `button`; the chosen filter is set and
    // the button's label names it.
    void chooseWith(vexa::gui::FormView& card, wxWindow* button);

private:
    std::string listKey_;
    vexa::persistence::ConditionPtr condition_;
};

}  // namespace stdapp::functie
