/*
 * Carries out the commands of a positions list that sits on another record's card. PositionLinks
 * tells the two directions apart, so the same functions serve the persons and the organisations
 * card. Most commands first run the card's checks, then take the current record of the list found
 * under positionsListKey, and hand over to the wizard, a record dialog, the mail command or the
 * label printer. PositionListFilter is the one part that keeps state: the condition it last put on
 * the list.
 */
#include "stdapp/functie/functielijst_ui.h"

#include <wx/menu.h>
#include <wx/window.h>

#include "stdapp/etiket/etikettekst.h"
#include "stdapp/etiket/labelprinter.h"
#include "stdapp/formviewstdapp.h"
#include "stdapp/functie/functieregels.h"
#include "stdapp/persoon/persoonregels.h"
#include "vexa/gui/cards/formview.h"
#include "vexa/gui/cards/formviewdialog.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/collectionstate.h"
#include "vexa/model/model.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::functie {

// Must match the key under which the card registers its list: ownColumn "id_persoon" gives
// "Functie.id_persoon".
std::string positionsListKey(const PositionLinks& links) { return std::string("Functie.") + links.ownColumn; }

namespace {

// The current record of the card's positions list, or none.
std::optional<std::int64_t> currentPosition(const FormViewStdapp& card, const PositionLinks& links) {
    auto found = card.getRefereeLists().find(positionsListKey(links));
    if (found == card.getRefereeLists().end()) return std::nullopt;
    return found->second->getCollection().getCurrentId();
}

}  // namespace

// The edit state is tested first, so the user gets the message even when the list has no current
// position.
void sendEmailFunction(FormViewStdapp& card, const PositionLinks& links) {
    if (card.getCollection().getState().isEditState()) {
        vexa::gui::errormessage(&card, _I("You cannot use this button in editmode, save card first"),
                                _I("Unsaved card"));
        return;
    }
    if (currentPosition(card, links)) card.sendEmail(positionsListKey(links));
}

void printDymoLabelContact(FormViewStdapp& card, const PositionLinks& links) {
    if (const auto position = currentPosition(card, links)) printFunctieLabel(card, *position);
}

// The state tested is that of the default Functie collection, not of the card passed in, so an
// edit on the positions card also counts when printing from a person's card.
void printFunctieLabel(FormViewStdapp& card, std::int64_t functieId) {
    const bool editing = card.getModelByName("Functie").getCollectionByName("default")->getState().isEditState();
    if (!etiket::mayPrintFunctieLabel(editing)) return;
    vexa::persistence::Database& database = card.getTable().getDatabase();
    vexa::persistence::Table& functies = database.getTableByName("Functie");
    // Dropped from the cache first, so that the fetch below does not build the label from an older
    // cached copy.
    functies.removeFromCache(functieId);
    const std::string text = labelText(database, functies.getObjectById(functieId)->getValues(),
                                       persoon::companyCountry(database));
    etiket::printDymo(text, etiket::labelSettingsFrom(persoon::databaseSettings(database)));
}

void addPosition(FormViewStdapp& card, const PositionLinks& links) {
    if (!card.checkBeforeAction({"selfCollectionNotEmpty", "selfCollectionNotEditing",
                                 ActionCheck("otherCollectionNotEditing", {"Functie"}),
                                 ActionCheck("permissionCheck", {"TABLE_NEW_RECORD", "Functie"})},
                                _I("Add Function")))
        return;
    // The id is tested again although the checks asked for a non-empty collection, because it is
    // dereferenced below.
    const auto id = card.getCollection().getCurrentId();
    if (!id) return;
    // For a persons card this reads: link a "Company" to this "Person", choosing from Instantie
    // and creating a Functie with the person's id in id_persoon and the other side in
    // id_instantie.
    card.wizard(links.otherName, links.ownName, links.otherTable, "Functie", links.ownColumn, links.otherColumn, *id,
                "functie", links.defaultChoice);
}

void editPosition(FormViewStdapp& card, const PositionLinks& links) {
    const std::string key = positionsListKey(links);
    // The list is assembled step by step because the check for a shown record depends on
    // editNeedsRecord.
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
    // The dialog may come back empty, in which case nothing is shown. Both link columns are passed
    // along; in a record dialog the positions card can enable id_persoon again after a duplicate.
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
    // Removal needs the very pointer that was added, which is why condition_ is kept. Without this
    // step the old condition would stay on the list beside the new one.
    if (condition_) list.removeExternalCondition(condition_);
    condition_.reset();
    if (filter == PositionFilter::All) return;
    // The column states inactivity, so Active asks for inactief false and Inactive for true.
    condition_ = vexa::persistence::Condition::equals("Functie", "inactief", vexa::Value(filter == PositionFilter::Inactive));
    list.addExternalCondition(condition_);
}

// Kept untranslated here; chooseWith translates the entries each time the menu opens.
const PositionListFilter::MenuTexts PositionListFilter::kCompanies{
    _N("All companies"), _N("All active companies"), _N("All inactive companies")};
const PositionListFilter::MenuTexts PositionListFilter::kEmployees{
    _N("All employees"), _N("All active employees"), _N("All inactive employees")};

void PositionListFilter::chooseWith(vexa::gui::FormView& card, wxWindow* button) {
    if (!button) return;
    struct Choice {
        const char* entry;
        const char* label;
        PositionFilter filter;
    };
    const Choice choices[] = {
        {menu_.all, _N("Filter: all"), PositionFilter::All},
        {menu_.active, _N("Filter: active"), PositionFilter::Active},
        {menu_.inactive, _N("Filter: inactive"), PositionFilter::Inactive},
    };
    wxMenu menu;
    // The ids follow the order of choices, since the id is turned back into an index below:
    // wxID_HIGHEST + 2 gives index 1, the active filter.
    for (int i = 0; i < 3; ++i) menu.Append(wxID_HIGHEST + 1 + i, vexa::gui::toWx(_I(choices[i].entry)));
    const int chosen = button->GetPopupMenuSelectionFromUser(menu, wxPoint(0, button->GetSize().GetHeight()));
    // Closing the menu without a choice returns wxID_NONE, which lies below the range, so filter
    // and label stay as they were.
    if (chosen < wxID_HIGHEST + 1 || chosen > wxID_HIGHEST + 3) return;
    const Choice& choice = choices[chosen - wxID_HIGHEST - 1];
    set(card, choice.filter);
    const std::string label = _I(choice.label);
    button->SetLabel(vexa::gui::toWx(label));
    // The width follows the text: "Filter: all" has 11 characters, so 16 + 60 = 76 pixels, with
    // the half dropped. The height is kept.
    button->SetSize(wxSize(16 + static_cast<int>(label.size() * 5.5), button->GetSize().GetHeight()));
}

}  // namespace stdapp::functie
