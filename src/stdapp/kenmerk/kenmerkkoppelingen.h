// The characteristics list of the persons and organisations cards: a link
// to a characteristic added, edited or removed one at a time, or one
// characteristic linked to every record of the collection or selection.
// Each command is refused while the card is being edited.
#pragma once

#include <string>
#include <vector>

namespace stdapp {
class FormViewStdapp;
}

namespace stdapp::kenmerk {

struct HolderLinks {
    std::string holderTable;          // "Persoon"
    std::string ownColumn;            // its column in Kenmerk_Koppeling: "id_persoon"
    std::string blockedColumn;        // the other holder's column, left empty: "id_instantie"
    std::string holderDisplayColumn;  // what the progress shows of a holder: "achternaam"
    // The refusals in an edit state (English texts of the catalogue).
    const char* refusedAdd;
    const char* refusedEdit;
    const char* refusedRemove;
};

void addLink(FormViewStdapp& card, const HolderLinks& links);
void editLink(FormViewStdapp& card, const HolderLinks& links);
void removeLink(FormViewStdapp& card, const HolderLinks& links);
void linkToCollectionOrSelection(FormViewStdapp& card, const HolderLinks& links);

}  // namespace stdapp::kenmerk
