/*
 * Adds, edits and removes characteristic links from a holder's card, one at a time or for many
 * records at once. Every command first asks `refused` and stops there while the card is in an edit
 * state. After that the card does the work, with the column names that `HolderLinks` supplies for
 * its kind of holder.
 */
#include "stdapp/kenmerk/kenmerkkoppelingen.h"

#include "stdapp/formviewstdapp.h"
#include "vexa/gui/cards/formviewdialog.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/prompts.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/collectionstate.h"

namespace stdapp::kenmerk {

namespace {

constexpr const char* kJunction = "Kenmerk_Koppeling";

// Answers true when the command must stop. The message arrives as English catalogue text and is
// translated here, so callers pass it untranslated.
bool refused(FormViewStdapp& card, const char* message) {
    if (!card.getCollection().getState().isEditState()) return false;
    vexa::gui::errormessage(&card, _I(message), _I("Unsaved card"));
    return true;
}

// With `ownColumn` "id_persoon" this gives "Kenmerk_Koppeling.id_persoon", the key of the list
// among the card's referee lists.
std::string listKey(const HolderLinks& links) { return std::string(kJunction) + "." + links.ownColumn; }

}  // namespace

void addLink(FormViewStdapp& card, const HolderLinks& links) {
    if (refused(card, links.refusedAdd)) return;
    card.addTussenTabelKaart(kJunction, "Kenmerk", links.ownColumn, "id_kenmerk", "opmerking");
}

void editLink(FormViewStdapp& card, const HolderLinks& links) {
    if (refused(card, links.refusedEdit)) return;
    auto list = card.getRefereeLists().find(listKey(links));
    if (list == card.getRefereeLists().end()) return;
    const auto link = list->second->getCollection().getCurrentId();
    // Without a current link there is nothing to edit, so no dialog opens.
    if (!link) return;
    std::vector<std::string> disabled{links.ownColumn, "id_kenmerk"};
    // The other holder's column is locked as well, unless the caller names none.
    if (!links.blockedColumn.empty()) disabled.push_back(links.blockedColumn);
    if (RecordDialog dialog = card.editTabel(kJunction, *link, disabled)) dialog->ShowModal();
}

void removeLink(FormViewStdapp& card, const HolderLinks& links) {
    if (refused(card, links.refusedRemove)) return;
    card.removeRefereeCard(listKey(links), "Characteristic");
}

void linkToCollectionOrSelection(FormViewStdapp& card, const HolderLinks& links) {
    if (refused(card, _N("You cannot add an attribute while in editmode, save card first"))) return;
    const vexa::gui::ChoiceAnswer answer = vexa::gui::selectionOrCollectionDialog(&card);
    if (answer.button != vexa::gui::Button::Ok || answer.index < 0) return;
    const vexa::model::Collection& collection = card.getCollection();
    // Index 0 stands for the whole collection, a higher one for the selection; the error text
    // below relies on the same test.
    const std::vector<std::int64_t> ids = answer.index == 0 ? collection.getIdList() : collection.getSelection();
    if (ids.empty()) {
        vexa::gui::errormessage(
            &card, answer.index == 0 ? _I("There is no collection") : _I("There is no selection selected "),
            _I("Error"));
        return;
    }
    card.vulKenmerkenTussenTabel(kJunction, "Kenmerk", links.holderTable, "kenmerk_koppeling", "id_kenmerk",
                                 links.ownColumn, links.blockedColumn, links.holderDisplayColumn, ids);
}

}  // namespace stdapp::kenmerk
