/*
 * Shows one table as a card above a list, both on the same collection, and ties them to the
 * frame's commands, status bar and saved configuration. The record commands pass through
 * commands_, which calls back into the view for privileges, marking and the card's hooks.
 * Collection events come in through listeners that update the command states and the status text.
 * The view's collection can be exchanged; its listeners, card and list then move together. Call
 * texts reach the view through the operations that its constructor registers.
 */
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

TableView::TableView(ViewFrame* viewFrame, Frame* mainWindow, model::Model& model)
    : wxPanel(viewFrame->getContentArea(), wxID_ANY), viewFrame_(viewFrame), mainWindow_(mainWindow),
      model_(&model), description_(readViewDescriptionFile(model.getTable().getName())) {
    // Templates and exports are set from the description before the default collection is fetched.
    model_->createTemplates(description_.templates);
    persistence::ExportMap exports;
    // If two exports share a name, the later one replaces the earlier.
    for (const ViewExport& e : description_.exports) exports[e.name] = e.columns;
    model_->setExports(std::move(exports));
    // Must precede the card and the list, which are both created on this collection.
    collection_ = model_->getCollectionByName("default");
    splitter_ = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE | wxSP_3DSASH);
    splitter_->SetMinimumPaneSize(40);
    card_ = createCard(splitter_, collection_, description_);
    list_ = new MainListView(splitter_, collection_);
    splitter_->SplitHorizontally(card_, list_, sashPosition_);
    splitter_->Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, [this](wxSplitterEvent& e) {
        // Remembers the position the user dragged to, so that showList can split at the same place
        // after the list was hidden.
        sashPosition_ = e.GetSashPosition();
        e.Skip();
    });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(splitter_, 1, wxEXPAND);
    SetSizer(sizer);
    // showCollectionInfo writes to field 1, so the second field must exist before attachCollection
    // calls it.
    viewFrame_->getStatusBar()->SetFieldsCount(2);
    bindCommands();
    attachCollection();

    addOperation("new", [this](const CallContext& c) { c.expectCount(0); newRecord(); });
    addOperation("edit", [this](const CallContext& c) { c.expectCount(0); edit(); });
    addOperation("store", [this](const CallContext& c) { c.expectCount(0); store(); });
    addOperation("abort", [this](const CallContext& c) { c.expectCount(0); abort(); });
    addOperation("delete", [this](const CallContext& c) { c.expectCount(0); deleteRecord(); });
    addOperation("selectAll", [this](const CallContext& c) { c.expectCount(0); selectAll(); });
    addOperation("selectNone", [this](const CallContext& c) { c.expectCount(0); selectNone(); });
    addOperation("selectInvert", [this](const CallContext& c) { c.expectCount(0); selectInvert(); });
    addOperation("showList", [this](const CallContext& c) { c.expectCount(1); showList(c.truth(0)); });
    // Every action must name an operation that exists.
    for (const ViewAction& action : description_.actions) {
        // An action with a target is checked against that scope alone, one without a target
        // against the view and then the card. A misspelt operation so fails when the view opens,
        // not when the action is chosen.
        const bool known = action.call.target == "card"   ? card_->offers(action.call.operation)
                           : action.call.target == "view" ? offers(action.call.operation)
                                                          : offers(action.call.operation) || card_->offers(action.call.operation);
        if (!known)
            throw DescriptionError(format(_I("%s: action %s: unknown operation %s"), description_.source, action.name,
                                          action.call.operation));
    }
    // Without actions there is no identifier to reserve, and the range below would end before it
    // starts.
    if (!description_.actions.empty()) {
        // The actions get consecutive identifiers in description order, so subtracting the first
        // gives the index: with three actions starting at 500, identifier 502 runs action 2.
        firstActionId_ = newId(static_cast<int>(description_.actions.size()));
        viewFrame_->Bind(wxEVT_MENU, [this](wxCommandEvent& e) { runAction(e.GetId() - firstActionId_); },
                         firstActionId_, firstActionId_ + static_cast<int>(description_.actions.size()) - 1);
    }
}

// ---- record commands ------------------------------------------------------------------

bool TableView::checkPermission(const std::string& privilege) { return commands_.checkPermission(privilege); }

bool TableView::newRecord() {
    // RecordCommands makes the same test, but it is needed here too, or the focus would jump to
    // the first field in the middle of an edit.
    if (getCollection().getState().isEditState()) return false;
    const auto& columns = model_->getTable().getColumnNames();
    if (!columns.empty())
        if (FieldCtrl* first = card_->getField(columns.front())) first->SetFocus();
    return commands_.newRecord();
}

bool TableView::edit() { return commands_.edit(); }
bool TableView::store() { return commands_.store(); }
bool TableView::abort() { return commands_.abort(); }
bool TableView::deleteRecord(bool withQuestion) { return commands_.deleteRecord(withQuestion); }

bool TableView::isAllowed(const std::string& privilege) const {
    return mainWindow_->isAllowed(privilege, model_->getTable().getName());
}

void TableView::markEdit(bool editing) {
    if (editing) mainWindow_->beginEdit(getCurrentUrl());
    else mainWindow_->endEdit(getCurrentUrl());
}

// RecordCommands::store asks this before it reads cardValues, so what onPreStore changes in the
// fields is part of what gets stored.
bool TableView::cardAllowsStore() { return card_->onPreStore(); }
persistence::ValuesMap TableView::cardValues() const { return card_->getFieldValues(); }
void TableView::cardStored(std::int64_t id) { card_->onPostStore(id); }
bool TableView::cardAllowsDelete() { return card_->onPreDelete(); }
void TableView::cardDeleted(std::int64_t id) { card_->onPostDelete(id); }

void TableView::previousRecord() {
    // Moving is refused during an edit, so the card keeps showing the record being edited.
    if (!collection_->getState().isEditState()) collection_->prev();
}

void TableView::nextRecord() {
    if (!collection_->getState().isEditState()) collection_->next();
}

TableView::~TableView() {
    // The dialogs follow collections of the model, which outlives the view.
    delete findDialog_;
    delete collectionDialog_;
    delete selectionDialog_;
    detachCollection();
}

// Subscribes to the present collection. A refresh touches both the status text and the command
// states, a move only the text, and the other events only the states. The two calls at the end
// show the situation at hand, for which no event will come.
void TableView::attachCollection() {
    collectionListeners_.push_back(collection_->addRefreshListener([this] {
        scheduleCollectionInfo();
        updateCommandStates();
    }));
    collectionListeners_.push_back(collection_->addNavigateListener([this] { scheduleCollectionInfo(); }));
    auto states = [this] { updateCommandStates(); };
    collectionListeners_.push_back(collection_->addNewListener(states));
    collectionListeners_.push_back(collection_->addEditListener(states));
    collectionListeners_.push_back(collection_->addStoreListener(states));
    collectionListeners_.push_back(collection_->addAbortListener(states));
    collectionListeners_.push_back(collection_->addDeleteListener(states));
    showCollectionInfo();
    updateCommandStates();
}

void TableView::scheduleCollectionInfo() {
    // Many changes in a row (a fill, another workstation's batch) redraw
    // the status bar once, when the program is idle again.
    if (infoScheduled_) return;
    infoScheduled_ = true;
    CallAfter([this] {
        // Cleared before the text is built, so that a change arriving meanwhile can schedule
        // another update.
        infoScheduled_ = false;
        showCollectionInfo();
    });
}

// The listeners capture this view, so they must be gone before it is destroyed or takes another
// collection.
void TableView::detachCollection() { collectionListeners_.clear(); }

bool TableView::isListShown() const { return splitter_->IsSplit(); }

// Splits or unsplits only when the state differs, but sets the tool and the menu entry in any
// case, so a repeated call just brings them into line.
void TableView::showList(bool shown) {
    if (shown && !splitter_->IsSplit()) {
        // Unsplit hides the list window, so it has to be shown again before it is put back.
        list_->Show();
        splitter_->SplitHorizontally(card_, list_, sashPosition_);
    } else if (!shown && splitter_->IsSplit()) {
        splitter_->Unsplit(list_);
    }
    viewFrame_->getToolBar()->ToggleTool(ID_TOGGLE_LISTVIEW, shown);
    if (wxMenuBar* bar = viewFrame_->getMenuBar(); bar && bar->FindItem(ID_TOGGLE_LISTVIEW))
        bar->Check(ID_TOGGLE_LISTVIEW, shown);
}

std::string TableView::getName() const { return model_->getTable().getName(); }

std::string TableView::getCollectionName() const {
    const std::string name = collection_ ? model_->getCollectionName(*collection_) : std::string();
    // A collection the model has no name for counts as "default", so the URL always carries a
    // collection name.
    return name.empty() ? "default" : name;
}

std::string TableView::getCurrentUrl() const { return collectionUrl(getName(), getCollectionName()); }

void TableView::setCollection(std::shared_ptr<model::Collection> collection) {
    // Setting the same collection again does nothing, so listeners are not registered anew.
    if (collection == collection_) return;
    // The old listeners go first; the card and the list are switched before attachCollection, so
    // both already show the new collection when the commands and status are updated.
    detachCollection();
    collection_ = std::move(collection);
    card_->setCollection(collection_);
    list_->setCollection(collection_);
    attachCollection();
}

void TableView::showCollectionInfo() {
    const std::int64_t size = collection_->getSize();
    std::string status = _I("No records");
    if (size > 0 && collection_->getCurrentId()) {
        // The number counts from 0: number 4 of 20 with three selected gives "Record 5 of 20  (3
        // selected)". A current id without a number is shown as record 1.
        const auto number = collection_->getNumberOfId(*collection_->getCurrentId()).value_or(0);
        status = format(_I("Record %i of %i"), number + 1, size);
        if (!collection_->getSelection().empty())
            status += format(_I("  (%i selected)"), static_cast<std::int64_t>(collection_->getSelection().size()));
    }
    viewFrame_->setStatusText(status, 1);
}

void TableView::setConfiguration(pugi::xml_node card) {
    model_->setConfiguration(card.child("model"));
    pugi::xml_node view = card.child("view");
    // Without a view element only the model's part is restored; card, list and sash stay as they
    // are.
    if (!view) return;
    card_->setConfiguration(view.child("formview"));
    if (pugi::xml_node list = view.child("listview")) list_->setConfiguration(list);
    if (pugi::xml_attribute sash = view.attribute("sashposition")) {
        try {
            // Keeps the restored position at or above the minimum pane size: "25" becomes 40. Text
            // that is no number makes stoi throw, and the previous position stays.
            sashPosition_ = std::max(40, std::stoi(sash.value()));
            if (splitter_->IsSplit()) splitter_->SetSashPosition(sashPosition_);
        } catch (const std::exception&) {
            debug(format("%s: sash position %r ignored", getName(), std::string(sash.value())));
        }
    }
    // Comes after the sash so that a new split uses the restored position. Only the exact text
    // "False" hides the list; a missing attribute shows it.
    showList(std::string(view.attribute("listviewvisible").value()) != "False");
}

pugi::xml_node TableView::createConfiguration(pugi::xml_node parent) {
    pugi::xml_node card = parent.append_child("card");
    // The name is a temporary string, which is fine because pugixml copies the value.
    card.append_attribute("name") = getName().c_str();
    model_->createConfiguration(card);
    pugi::xml_node view = card.append_child("view");
    int sash = sashPosition_;
    // The live position is read only while the list is split off and the view is on screen, and is
    // raised to at least 100: 60 is saved as 100. Otherwise the remembered position is written
    // unchanged.
    if (splitter_->IsSplit() && IsShownOnScreen()) sash = std::max(100, splitter_->GetSashPosition());
    view.append_attribute("sashposition") = sash;
    view.append_attribute("listviewvisible") = isListShown() ? "True" : "False";
    card_->createConfiguration(view);
    list_->createConfiguration(view);
    return card;
}

}  // namespace vexa::gui
