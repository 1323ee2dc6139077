// The positions list on the persons and organisations cards: a position
// added through the link wizard, the current one edited or removed, e-mail
// to its person and its address label, and the filter (all positions, the
// active ones or the inactive ones, chosen from a menu that pops up under
// the filter button).
#pragma once

#include <cstdint>
#include <string>

#include "vexa/persistence/conditions.h"

class wxWindow;

namespace vexa::gui {
class FormView;
}

namespace stdapp {
class FormViewStdapp;
}

namespace stdapp::functie {

// How one card's positions list links its records to the other side.
struct PositionLinks {
    const char* ownColumn;    // the card's column in Functie: "id_persoon"
    const char* otherColumn;  // "id_instantie"
    const char* otherTable;   // "Instantie"
    const char* otherName;    // the wizard's names of both sides: "Company"
    const char* ownName;      // "Person"
    int defaultChoice;        // the wizard's preset: 0 a new record, 1 an existing one
    const char* removedName;  // the removal question's name of a position
    bool editNeedsRecord;     // whether editing first checks that the card shows a record
};

// The list's key: "Functie.<own column>".
std::string positionsListKey(const PositionLinks& links);
// Each after the card's checks (with the edit-state, permission and list
// checks of the card commands).
void addPosition(FormViewStdapp& card, const PositionLinks& links);
void editPosition(FormViewStdapp& card, const PositionLinks& links);
void removePosition(FormViewStdapp& card, const PositionLinks& links);

// E-mail to the person behind the current position of the card's list;
// refused while the card is being edited ("You cannot use this button in
// editmode, save card first"), nothing when the list has no current record.
void sendEmailFunction(FormViewStdapp& card, const PositionLinks& links);

// Prints the address label of the current position of the card's list as
// the positions card prints it (printLabel): nothing when the list has no
// current record, refused while positions are being edited.
void printDymoLabelContact(FormViewStdapp& card, const PositionLinks& links);
// The label of the position `functieId`, with the same refusal.
void printFunctieLabel(FormViewStdapp& card, std::int64_t functieId);

enum class PositionFilter { All, Active, Inactive };

class PositionListFilter {
public:
    // The menu's three entries: "All companies", "All active companies" and
    // "All inactive companies" on the persons card, the same of employees
    // on the organisations card.
    struct MenuTexts {
        const char* all;
        const char* active;
        const char* inactive;
    };
    static const MenuTexts kCompanies;
    static const MenuTexts kEmployees;

    // `listKey`: the card's positions list ("Functie.id_persoon").
    PositionListFilter(std::string listKey, const MenuTexts& menu) : listKey_(std::move(listKey)), menu_(menu) {}

    // Replaces the condition this filter put on the card's list by the one
    // of `filter` (none for All). Nothing when the card has no such list.
    void set(vexa::gui::FormView& card, PositionFilter filter);
    // Pops up the filter menu under `button`; the chosen filter is set and
    // the button's label names it.
    void chooseWith(vexa::gui::FormView& card, wxWindow* button);

private:
    std::string listKey_;
    MenuTexts menu_;
    vexa::persistence::ConditionPtr condition_;
};

}  // namespace stdapp::functie
