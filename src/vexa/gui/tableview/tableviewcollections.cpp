// The table view's commands on collections: find, new and edited saved
// collections, showing, renaming and deleting saved collections (the tree
// menu), and the selection commands.
#include "vexa/gui/tableview/tableview.h"

#include <algorithm>
#include <cctype>

#include <wx/accel.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/toolbar.h>

#include "vexa/core/errors.h"
#include "vexa/core/globals.h"
#include "vexa/gui/dialogs/helpfile.h"
#include "vexa/core/logger.h"
#include "vexa/core/settings.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/dialogs/busydialog.h"
#include "vexa/gui/cards/cardfactory.h"
#include "vexa/gui/search/collectiondialog.h"
#include "vexa/gui/shell/commandids.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/gui/search/finddialog.h"
#include "vexa/gui/cards/formview.h"
#include "vexa/gui/shell/frame.h"
#include "vexa/gui/dialogs/icons.h"
#include "vexa/gui/lists/mainlistview.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/prompts.h"
#include "vexa/gui/tableview/selectioncombine.h"
#include "vexa/gui/search/selectiondialog.h"
#include "vexa/gui/tableview/sortmenu.h"
#include "vexa/gui/shell/viewframe.h"
#include "vexa/gui/shell/viewurl.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/inactivecollection.h"
#include "vexa/model/model.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace vexa::gui {

// ---- the search dialogs ---------------------------------------------------------------

void TableView::find(int id) {
    // An edit in progress ends the command silently, because finding makes another record current.
    if (collection_->getState().isEditState()) return;
    // Made once and kept in the member, so a later search opens the dialog as it was left, apart
    // from its cleared value fields.
    if (!findDialog_) findDialog_ = new FindDialog(viewFrame_, *model_, model_->getFindMethods());
    // The dialog outlives changes of the shown collection, so its restricting conditions are set
    // afresh on each use; this keeps the search within what is on screen now.
    findDialog_->setInitialConditions(collection_->getConditions());
    // With the bare base identifier the result is nullptr and the dialog keeps its last method.
    // ID_FINDRECORD + 3, for instance, picks method 2, since entries start at base + 1.
    if (const model::SearchMethod* method = methodOfCommand(model_->getFindMethods(), id, ID_FINDRECORD))
        findDialog_->setSearchMethod(*method);
    // OK without a current object in the dialog leaves the current record as it was.
    if (findDialog_->ShowModal() == wxID_OK)
        if (const auto chosen = findDialog_->getCurrentObjectId()) collection_->setCurrentNumberById(*chosen);
    findDialog_->resetValueFields();
}

// The model judges the name and this method only reports the verdict, so both new and renamed
// collections follow the same rules.
bool TableView::acceptCollectionName(const std::string& name) {
    const model::CollectionNameCheck check = model_->checkCollectionName(name);
    if (check == model::CollectionNameCheck::ok) return true;
    errormessage(this, model::collectionNameMessage(check), _I("Error"));
    return false;
}

// Loops until the name passes acceptCollectionName, which has already told the user why a name was
// refused. The proposal is fetched once, so each round starts from it again and not from the
// refused text.
std::optional<std::string> TableView::askNewCollectionName() {
    const std::string proposal = model_->proposeCollectionName();
    for (;;) {
        std::optional<std::string> name = askForString(this, _I("State collection name"), proposal);
        if (!name) return std::nullopt;
        if (acceptCollectionName(*name)) return name;
    }
}

// Shared by newCollection and editCollection. It leaves the value fields filled after closing, so
// that the caller can read the conditions first and then call resetValueFields.
int TableView::showCollectionDialog(int id) {
    if (!collectionDialog_) collectionDialog_ = new CollectionDialog(viewFrame_, *model_, model_->getCollectionMethods());
    // Unlike find, nothing restricts the search here: the shown collection's conditions are put
    // into the dialog as editable entries instead, so the user can remove them and widen the
    // result.
    collectionDialog_->setInitialConditions({});
    collectionDialog_->setConditionsInGui(collection_->getConditions());
    if (const model::SearchMethod* method = methodOfCommand(model_->getCollectionMethods(), id, ID_COLLECTION))
        collectionDialog_->setSearchMethod(*method);
    return collectionDialog_->ShowModal();
}

// Stores the conditions under a new name and adds a tree node; the collection on screen stays the
// same until the user selects the new one.
void TableView::newCollection(int id) {
    if (collection_->getState().isEditState()) return;
    if (showCollectionDialog(id) != wxID_OK) {
        collectionDialog_->resetValueFields();
        return;
    }
    // Taken as a copy before the fields are cleared, and later moved into the saved collection, so
    // it must not be read after that point.
    persistence::ConditionList conditions = collectionDialog_->getConditions();
    // An empty list would narrow nothing, so the user has to confirm it; any answer but Yes
    // creates no collection.
    if (conditions.empty() &&
        questionmessage(this, _I("You created a collection without any conditons, are you sure you want to continue?"),
                        _I("Warning")) != Button::Yes)
        return;
    // Cancel at the name prompt drops the conditions without adding anything to the model.
    if (const std::optional<std::string> name = askNewCollectionName()) {
        model_->addInactiveCollection(*name, std::make_shared<model::InactiveCollection>(*model_, std::move(conditions)));
        updateCollections();
    }
    collectionDialog_->resetValueFields();
}

void TableView::editCollection(int id) {
    if (collection_->getState().isEditState()) return;
    const std::string name = getCollectionName();
    // The saved collection is the model's stored definition, separate from the open collection in
    // collection_. Holding it by shared pointer keeps it alive while the dialog is open.
    const std::shared_ptr<model::InactiveCollection> saved = model_->getInactiveCollectionByName(name);
    // The default collection has no saved conditions to edit, so the command does nothing for it.
    if (name == "default" || !saved) return;
    if (showCollectionDialog(id) == wxID_OK) {
        const persistence::ConditionList conditions = collectionDialog_->getConditions();
        // Both objects need the new conditions: the first call changes what is on screen, the
        // second what the model keeps under the name. With only the first, the stored definition
        // would still hold the old conditions.
        collection_->setConditions(conditions);
        saved->setConditions(conditions);
    }
    collectionDialog_->resetValueFields();
}

// Uses the collection methods, like the collection dialog, but the result becomes a selection
// within the shown collection and no saved collection is made.
void TableView::createSelection(int id) {
    if (collection_->getState().isEditState()) return;
    if (!selectionDialog_) selectionDialog_ = new SelectionDialog(viewFrame_, *model_, model_->getCollectionMethods());
    selectionDialog_->setInitialConditions(collection_->getConditions());
    if (const model::SearchMethod* method = methodOfCommand(model_->getCollectionMethods(), id, ID_CREATESELECTION))
        selectionDialog_->setSearchMethod(*method);
    if (selectionDialog_->ShowModal() == wxID_OK) {
        if (const auto chosen = selectionDialog_->getCurrentObjectId()) {
            // The current record moves before the combine dialog opens, so cancelling that dialog
            // keeps the old selection but not the old current record.
            collection_->setCurrentNumberById(*chosen);
            // A local copy for the combine dialog to work on; the collection receives it only on
            // Ok, so Cancel changes no selection.
            std::vector<std::int64_t> selection = collection_->getSelection();
            if (selectionCombineDialog(this, selection, selectionDialog_->getCollection().getIdList()) == Button::Ok)
                collection_->setSelection(selection);
        }
    }
    selectionDialog_->resetValueFields();
}

// ---- selections ---------------------------------------------------------------------

namespace {
bool overwriteSelection(wxWindow* parent) {
    return questionmessage(parent, _I("Weet u zeker dat u de huidige selectie wilt overschrijven?"),
                           _I("Alles Selecteren")) == Button::Yes;
}
}  // namespace

void TableView::selectAll() {
    // The vectors are compared element by element, so the question is skipped only when the
    // selection holds the same ids in the same order as the full list.
    if (collection_->getSelection() != collection_->getIdList() && !overwriteSelection(this)) return;
    collection_->selectAll();
}

void TableView::selectNone() {
    if (!collection_->getSelection().empty() && !overwriteSelection(this)) return;
    collection_->selectNone();
}

void TableView::selectInvert() {
    // Asks even when nothing is selected, unlike selectNone.
    if (overwriteSelection(this)) collection_->selectInvert();
}

void TableView::deleteSelection() {
    if (collection_->getState().isEditState()) return;
    if (!checkPermission("MENU_DELETESELECTION")) return;
    // A copy, because the loop below deletes records while it walks the ids and must not depend on
    // the collection's own list.
    const std::vector<std::int64_t> selection = collection_->getSelection();
    if (selection.empty()) {
        message(this, _I("There are no records selected"), _I("Delete selection"));
        return;
    }
    if (questionmessage(this,
                        format(_I("Are you sure you want to delete all %i records in the current selection?"),
                               static_cast<std::int64_t>(selection.size())),
                        _I("Delete selection")) != Button::Yes)
        return;
    {
        BusyWait busy(*mainWindow_, format(_I("Please wait while %s is deleting your selection..."), kAppName));
        for (std::int64_t id : selection) {
            // An id that is no longer in the shown collection cannot be made current, so it is
            // skipped.
            if (!collection_->contains(id)) continue;
            collection_->setCurrentNumberById(id);
            // The record command works on the current record, hence the move just before it. Its
            // result is not looked at: a record that is refused does not stop the ones after it.
            deleteRecord(false);
        }
    }
    collection_->selectNone();
}

void TableView::openSelection(const std::filesystem::path& file) {
    BusyWait busy(*mainWindow_, format(_I("Please wait while %s is opening your selection..."), kAppName));
    try {
        collection_->readSelectionFromFile(file);
    } catch (const WrongTableError& e) {
        // The busy display is ended by hand before the message, as the object itself lives until
        // the function returns and would otherwise still be active behind the box.
        busy.end();
        errormessage(this, format(_I("The selection you're trying to open belongs to another table: %s"), e.what()),
                     _I("Error opening selection"));
    } catch (const std::exception& e) {
        busy.end();
        errormessage(this, e.what(), _I("Error opening selection"));
    }
}

void TableView::saveSelection(const std::filesystem::path& file) {
    BusyWait busy(*mainWindow_, format(_I("Please wait while %s is saving your selection..."), kAppName));
    try {
        collection_->saveSelectionToFile(file);
    } catch (const std::exception& e) {
        busy.end();
        errormessage(this, e.what(), _I("Error"));
    }
}

// Callers must stop when this answers true; the user has been told by then.
bool TableView::refuseDuringEdit() {
    if (!collection_->getState().isEditState()) return false;
    infomessage(this, _I("An other collection in this table is in editmode. Changing to editing collection."),
                _I("Wrong collection chosen"));
    return true;
}

void TableView::select(const std::string& location, const std::string& /*arguments*/) {
    const std::string wanted = location.empty() ? "default" : location;
    // Compared before the edit check, so choosing the collection already on screen gives no
    // message even during an edit.
    if (wanted == getCollectionName()) return;
    if (refuseDuringEdit()) return;
    BusyWait busy(*mainWindow_, _I("Please wait..."));
    std::shared_ptr<model::Collection> next;
    // An unknown name falls to the other branch: "abc" without a saved collection of that name
    // shows the default one.
    if (wanted != "default" && model_->getInactiveCollectionByName(wanted)) {
        // A collection that is already open is reused; only otherwise is it opened from its saved
        // definition.
        next = model_->getCollectionByName(wanted);
        if (!next) next = model_->openSavedCollection(wanted);
    } else {
        next = model_->getCollectionByName("default");
        // The collection on screen may be among those closed here; collection_ still shares
        // ownership of it until setCollection replaces it.
        model_->closeSavedCollections();
    }
    setCollection(next);
}

wxMenu* TableView::getTreeviewPopupMenu() {
    auto* menu = new wxMenu;
    if (getCollectionName() != "default") {
        menu->Append(ID_TREE_DELETE_SELECTION, toWx(_I("Delete")));
        menu->Append(ID_TREE_RENAME_SELECTION, toWx(_I("Rename")));
        menu->Append(ID_TREE_EDIT_COLLECTION, toWx(_I("Edit")));
        menu->AppendSeparator();
    }
    menu->Append(ID_TREE_NEW_COLLECTION, toWx(_I("New collection")));
    const bool editing = collection_->getState().isEditState();
    menu->Enable(ID_TREE_NEW_COLLECTION, !editing);
    // Edit and Delete are missing from the default collection's menu, and wxMenu::Enable expects
    // an existing entry, hence the lookup. Rename stays enabled during an edit.
    for (int id : {ID_TREE_EDIT_COLLECTION, ID_TREE_DELETE_SELECTION})
        if (menu->FindItem(id)) menu->Enable(id, !editing);
    return menu;
}

pugi::xml_node TableView::createCollection(pugi::xml_node parent) const {
    pugi::xml_node card = parent.append_child("card");
    card.append_attribute("name") = getName().c_str();
    model_->createCollection(card);
    return card;
}

void TableView::updateCollections() {
    std::vector<std::string> names = model_->getInactiveCollectionNames();
    // Sorted without regard to case, so "beta" comes before "Zeta", which a plain byte comparison
    // would reverse. The characters are taken as unsigned because std::tolower is undefined for
    // negative values, which bytes above 127 can be in a plain char.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
            return std::tolower(x) < std::tolower(y);
        });
    });
    for (const std::string& name : names) mainWindow_->addCollection(name, getName(), false);
}

std::optional<std::string> TableView::renameCollection(const std::string& name) {
    std::optional<std::string> newName = askForString(this, _I("Rename collection"), name);
    if (!newName) return std::nullopt;
    // An unchanged name counts as nothing renamed and is caught before the name check, so it
    // brings up no message.
    if (*newName == name) return std::nullopt;
    // A refused name ends the command after one message; there is no second prompt as there is for
    // a new collection.
    if (!acceptCollectionName(*newName)) return std::nullopt;
    model_->renameSavedCollection(name, *newName);
    // The shown collection may be the renamed one, so the displayed information is refreshed.
    showCollectionInfo();
    return newName;
}

bool TableView::deleteCollection(const std::string& name) {
    // Deleting the collection in an edit would drop the typed values and
    // leave the record locked.
    if (refuseDuringEdit()) return false;
    if (questionmessage(this, _I("Are you sure you want to delete this collection?"), _I("Delete collection")) !=
        Button::Yes)
        return false;
    // Determined before anything changes, since the view has to leave the collection before the
    // model deletes it; otherwise it would go on showing one that the model no longer has.
    const bool showing = getCollectionName() == name;
    if (showing) setCollection(model_->getCollectionByName("default"));
    model_->deleteSavedCollection(name);
    return true;
}


}  // namespace vexa::gui
