/*
 * Shows one table's current collection as a title, a record count and a position in the status
 * bar, and switches between the default and the saved collections. Every switch goes through
 * setCollection(), which moves the refresh listener along, so the texts follow the collection on
 * display and no other. The model owns the names and does the opening, renaming and deleting; this
 * class asks the user, keeps the display in step and reports the outcome to its caller. The
 * current URL is worked out from the model's name for the collection each time, so a rename needs
 * no update here.
 */
#include "vexa/gui/tableview.h"

#include <algorithm>
#include <cctype>

#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "vexa/core/textformat.h"
#include "vexa/gui/busydialog.h"
#include "vexa/gui/commandids.h"
#include "vexa/gui/frame.h"
#include "vexa/gui/messagebox.h"
#include "vexa/gui/prompts.h"
#include "vexa/gui/viewframe.h"
#include "vexa/gui/viewurl.h"
#include "vexa/gui/wxtext.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/model.h"
#include "vexa/persistence/table.h"

namespace vexa::gui {

TableView::TableView(ViewFrame* viewFrame, Frame* mainWindow, model::Model& model)
    : wxPanel(viewFrame->getContentArea(), wxID_ANY), viewFrame_(viewFrame), mainWindow_(mainWindow),
      model_(&model) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    title_ = new wxStaticText(this, wxID_ANY, toWx(getName()));
    title_->SetFont(title_->GetFont().Scaled(1.6f).Bold());
    info_ = new wxStaticText(this, wxID_ANY, wxString());
    sizer->Add(title_, 0, wxALL, 16);
    sizer->Add(info_, 0, wxLEFT | wxRIGHT, 16);
    SetSizer(sizer);
    // Must precede setCollection(), which writes to the second field, number 1.
    viewFrame_->getStatusBar()->SetFieldsCount(2);
    setCollection(model_->getCollectionByName("default"));
}

TableView::~TableView() {
    // The listener captures this, and the collection is shared and may live longer than the view.
    if (collection_) collection_->removeRefreshListener(refreshListener_);
}

std::string TableView::getName() const { return model_->getTable().getName(); }

// A collection for which the model gives no name counts as "default", so the result is never
// empty.
std::string TableView::getCollectionName() const {
    const std::string name = collection_ ? model_->getCollectionName(*collection_) : std::string();
    return name.empty() ? "default" : name;
}

std::string TableView::getCurrentUrl() const { return collectionUrl(getName(), getCollectionName()); }

// The listener id belongs to the old collection, so it is removed there before the pointer
// changes. The new pointer must not be null, as it is used at once.
void TableView::setCollection(std::shared_ptr<model::Collection> collection) {
    if (collection_) collection_->removeRefreshListener(refreshListener_);
    collection_ = std::move(collection);
    refreshListener_ = collection_->addRefreshListener([this] { showCollectionInfo(); });
    showCollectionInfo();
}

void TableView::showCollectionInfo() {
    const std::int64_t size = collection_->getSize();
    const std::string name = getCollectionName();
    info_->SetLabel(toWx(name == "default" ? format(_I("%i records"), size)
                                           : format(_I("Collection %s: %i records"), name, size)));
    std::string status = _I("No records");
    if (size > 0 && collection_->getCurrentId()) {
        const auto number = collection_->getNumberOfId(*collection_->getCurrentId()).value_or(0);
        // Record numbers count from 0 in the collection and from 1 on screen: number 4 in a
        // collection of 12 reads "Record 5 of 12".
        status = format(_I("Record %i of %i"), number + 1, size);
    }
    viewFrame_->setStatusText(status, 1);
    Layout();
}

// An empty location means the default collection. Asking for the one already shown does nothing,
// so a repeated selection neither reloads nor brings up the edit message.
void TableView::select(const std::string& location, const std::string& /*arguments*/) {
    const std::string wanted = location.empty() ? "default" : location;
    if (wanted == getCollectionName()) return;
    // A collection being edited is not left: the user gets a message, and the view stays as it was
    // without an exception. A caller that needs the outcome can compare getCurrentUrl().
    if (collection_->getState().isEditState()) {
        infomessage(this, _I("An other collection in this table is in editmode. Changing to editing collection."),
                    _I("Wrong collection chosen"));
        return;
    }
    mainWindow_->startBusyWait(_I("Please wait..."));
    try {
        std::shared_ptr<model::Collection> next;
        // A name the model does not know falls to the other branch and shows the default
        // collection. For a known name, a collection that is already open is taken before the
        // saved one is opened.
        if (wanted != "default" && model_->getInactiveCollectionByName(wanted)) {
            next = model_->getCollectionByName(wanted);
            if (!next) next = model_->openSavedCollection(wanted);
        } else {
            next = model_->getCollectionByName("default");
            // The view still holds the former collection in collection_, so that object lives
            // until setCollection() has removed the listener from it.
            model_->closeSavedCollections();
        }
        setCollection(next);
    } catch (...) {
        // Ends the busy wait on the failure path too, so each start is matched by one end before
        // the error goes on to the caller.
        mainWindow_->endBusyWait();
        throw;
    }
    mainWindow_->endBusyWait();
}

wxMenu* TableView::getTreeviewPopupMenu() {
    auto* menu = new wxMenu;
    // The default collection cannot be deleted or renamed, so these entries appear only while a
    // saved one is shown.
    if (getCollectionName() != "default") {
        menu->Append(ID_TREE_DELETE_SELECTION, toWx(_I("Delete")));
        menu->Append(ID_TREE_RENAME_SELECTION, toWx(_I("Rename")));
        menu->Append(ID_TREE_EDIT_COLLECTION, toWx(_I("Edit")));
        menu->AppendSeparator();
        // Editing needs the collection dialog, which the search dialogs bring.
        menu->Enable(ID_TREE_EDIT_COLLECTION, false);
    }
    menu->Append(ID_TREE_NEW_COLLECTION, toWx(_I("New collection")));
    menu->Enable(ID_TREE_NEW_COLLECTION, false);
    return menu;
}

void TableView::setConfiguration(pugi::xml_node /*card*/) {}

// Writes only the table name, whichever collection is shown.
pugi::xml_node TableView::createConfiguration(pugi::xml_node parent) {
    pugi::xml_node card = parent.append_child("card");
    card.append_attribute("name") = getName().c_str();
    return card;
}

// Has the same outer element as createConfiguration(), but the model fills it with its collection
// data.
pugi::xml_node TableView::createCollection(pugi::xml_node parent) const {
    pugi::xml_node card = parent.append_child("card");
    card.append_attribute("name") = getName().c_str();
    model_->createCollection(card);
    return card;
}

void TableView::updateCollections() {
    std::vector<std::string> names = model_->getInactiveCollectionNames();
    // Sorts without regard to case, so "alpha" comes before "Beta" although capitals have lower
    // codes. The characters pass as unsigned char because tolower is undefined for negative
    // values.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
            return std::tolower(x) < std::tolower(y);
        });
    });
    for (const std::string& name : names) mainWindow_->addCollection(name, getName(), false);
}

// Returns the new name only after a rename. Cancelling, an unchanged name and a refused name all
// give nullopt, so the caller then has nothing to update in the tree.
std::optional<std::string> TableView::renameCollection(const std::string& name) {
    std::optional<std::string> newName = askForString(this, _I("Rename collection"), name);
    if (!newName) return std::nullopt;
    if (*newName == name) return std::nullopt;
    switch (model_->checkCollectionName(*newName)) {
        case model::CollectionNameCheck::taken:
            errormessage(this, _I("Collection name already exists"), _I("Error"));
            return std::nullopt;
        case model::CollectionNameCheck::invalid:
            errormessage(this, _I("Invalid collection name, the name may not be empty nor contain a '?'"), _I("Error"));
            return std::nullopt;
        case model::CollectionNameCheck::ok: break;
    }
    model_->renameSavedCollection(name, *newName);
    // The renamed collection may be the one on display, whose name is part of the information
    // line.
    showCollectionInfo();
    return newName;
}

bool TableView::deleteCollection(const std::string& name) {
    if (questionmessage(this, _I("Are you sure you want to delete this collection?"), _I("Delete collection")) !=
        Button::Yes)
        return false;
    // Read before the switch below, after which the current name would be "default".
    const bool showing = getCollectionName() == name;
    // Moves the display and its listener to the default collection before the model deletes the
    // one shown.
    if (showing) setCollection(model_->getCollectionByName("default"));
    model_->deleteSavedCollection(name);
    return true;
}

void TableView::editCollection() {}
void TableView::newCollection() {}

}  // namespace vexa::gui
