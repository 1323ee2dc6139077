/*
 * Lists the records of one table that refer to the current record of another collection, the
 * referee. The list owns a separate collection whose conditions are the extra ones plus "relation
 * column equals current id". Listeners on the referee drive it: movement recomputes the
 * conditions, while a new, unsaved record blanks the list until it is stored or aborted. Nothing
 * is recomputed while either collection is being edited.
 */
#include "vexa/gui/cards/refereelistview.h"

#include <wx/menu.h>

#include "vexa/core/logger.h"
#include "vexa/core/utils.h"
#include "vexa/gui/shell/commandids.h"
#include "vexa/gui/tableview/sortmenu.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/model.h"
#include "vexa/persistence/table.h"

namespace vexa::gui {

// Runs before the base class is constructed, so it works from its arguments alone. The unique
// number lets several lists over the same relation register side by side in one model; column
// "customer" and number 17 give "customer17".
std::shared_ptr<model::Collection> RefereeListView::createOwnCollection(model::Model& referringModel,
                                                                        const std::string& relationColumn,
                                                                        const persistence::ConditionList& conditions) {
    auto collection = std::make_shared<model::Collection>(referringModel, conditions);
    const std::string name = relationColumn + std::to_string(getUniqueNumber());
    referringModel.addSystemCollection(name, collection);
    return collection;
}

persistence::ConditionList RefereeListView::conditionsFor(const model::Model& referringModel,
                                                          const std::string& relationColumn,
                                                          const persistence::ConditionList& extra,
                                                          const model::Collection& referee) {
    persistence::ConditionList conditions = extra;
    // Without a current record the relation is compared with -1, so the list still filters by it
    // instead of showing the referring records of every referee.
    const std::int64_t id = referee.getCurrentId().value_or(-1);
    conditions.push_back(persistence::Condition::equals(referringModel.getTable().getName(), relationColumn, id));
    return conditions;
}

// The base class is initialised first, so the referee collection, the column and the conditions
// are read there before the member initialisers move them away. Reading the own collection's name
// likewise needs the finished base.
RefereeListView::RefereeListView(wxWindow* parent, std::shared_ptr<model::Collection> refereeCollection,
                                 model::Model& referringModel, std::string relationColumn,
                                 persistence::ConditionList extraConditions, std::string doubleClickCall,
                                 wxWindowID id)
    : ListView(parent,
               createOwnCollection(referringModel, relationColumn,
                                   conditionsFor(referringModel, relationColumn, extraConditions, *refereeCollection)),
               {"person"}, id),
      refereeCollection_(std::move(refereeCollection)),
      referringModel_(&referringModel),
      relationColumn_(std::move(relationColumn)),
      extraConditions_(std::move(extraConditions)),
      doubleClickCall_(std::move(doubleClickCall)),
      ownName_(getCollection().getName()) {
    attachReferee();
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &RefereeListView::onActivated, this);
}

// Detaching comes first, so no listener reaches a list that is being taken down. The model holds
// the own collection under its name, so it has to be removed there too.
RefereeListView::~RefereeListView() {
    detachReferee();
    referringModel_->deleteCollectionByName(ownName_);
}

std::string RefereeListView::getKey() const { return referringModel_->getTable().getName() + "." + relationColumn_; }

void RefereeListView::attachReferee() {
    model::Collection& c = *refereeCollection_;
    refereeListeners_ = subscriptions(c.addNewListener([this] { clearList(); }),
                                      c.addAbortListener([this] { unclearList(); }),
                                      c.addStoreListener([this] { unclearList(); }),
                                      c.addNavigateListener([this] { onRefereeMoved(); }),
                                      c.addRefreshListener([this] { onRefereeMoved(); }),
                                      c.addDBChangedListener([this] { onRefereeMoved(); }));
}

void RefereeListView::detachReferee() { refereeListeners_.clear(); }

// A null or unchanged collection is ignored. If the new one is being edited, the old conditions
// stay until it next reports a move, refresh or database change.
void RefereeListView::setRefereeCollection(std::shared_ptr<model::Collection> collection) {
    if (!collection || collection == refereeCollection_) return;
    detachReferee();
    refereeCollection_ = std::move(collection);
    attachReferee();
    if (!refereeCollection_->getState().isEditState()) updateConditions();
}

void RefereeListView::onRefereeMoved() {
    if (refereeCollection_->getState().isEditState()) return;
    updateConditions();
}

persistence::ConditionList RefereeListView::computeConditions() const {
    return conditionsFor(*referringModel_, relationColumn_, extraConditions_, *refereeCollection_);
}

void RefereeListView::updateConditions() {
    model::Collection& own = getCollection();
    // New conditions could take the record being edited out of the collection. The update is
    // dropped, not queued; the next trigger computes it afresh.
    if (own.getState().isEditState()) return;
    own.setConditions(computeConditions());
}

// Only the flag changes, not the conditions, so unclearList can bring the former rows back.
void RefereeListView::clearList() {
    if (cleared_) return;
    cleared_ = true;
    refreshFromCollection();
}

void RefereeListView::unclearList() {
    // Store and abort also end the edit of an existing record, for which the list was not cleared;
    // nothing needs redrawing then.
    if (!cleared_) return;
    cleared_ = false;
    refreshFromCollection();
}

bool RefereeListView::followsNavigation() const { return !refereeCollection_->getState().isEditState(); }

// Kept among the extra conditions, so it still applies after the referee moves to another record.
void RefereeListView::addExternalCondition(persistence::ConditionPtr condition) {
    extraConditions_.push_back(std::move(condition));
    updateConditions();
}

bool RefereeListView::removeExternalCondition(const persistence::ConditionPtr& condition) {
    for (auto it = extraConditions_.begin(); it != extraConditions_.end(); ++it) {
        // Matches the same object or one equal in content, testing both pointers before comparing.
        // Only the first match goes, so a condition added twice has to be removed twice.
        if (*it == condition || (*it && condition && **it == *condition)) {
            extraConditions_.erase(it);
            updateConditions();
            return true;
        }
    }
    return false;
}

void RefereeListView::openConnectedCard() {
    const long row = getSelectedIndex();
    model::Collection& own = getCollection();
    if (row < 0 || row >= own.getSize()) return;
    // The id is read before the handler runs, since opening the card may change the selection or
    // the rows.
    const std::int64_t id = own.getIdList()[static_cast<std::size_t>(row)];
    if (openCardHandler_) openCardHandler_("database/" + referringModel_->getTable().getName(), id);
    std::shared_ptr<model::Collection> target = referringModel_->getCollectionByName("default");
    // Moves the default collection of the referring table to the record. If it is being edited it
    // stays where it is, so the entry in progress is not disturbed.
    if (target && !target->getState().isEditState()) target->setCurrentNumberById(id);
}

void RefereeListView::onActivated(wxListEvent& event) {
    guarded([&] {
        // A handler set from outside replaces the opening of the card; it does not run in addition
        // to it.
        if (doubleClickHandler_)
            doubleClickHandler_(*this);
        else
            openConnectedCard();
    });
}

pugi::xml_node RefereeListView::createConfiguration(pugi::xml_node parent) const {
    pugi::xml_node element = ListView::createConfiguration(parent);
    element.set_name("refereelist");
    // The relation key tells the settings of several lists apart.
    element.prepend_attribute("name") = getKey().c_str();
    return element;
}

std::unique_ptr<wxMenu> RefereeListView::createContextMenu() {
    auto menu = std::make_unique<wxMenu>();
    auto* sort = new wxMenu;
    appendSortEntries(*sort, getCollection(), getUserColumnNames());
    // The parent menu takes ownership of the submenu, hence the plain pointer.
    menu->AppendSubMenu(sort, toWx(_I("Sort")));
    menu->AppendSeparator();
    menu->Append(ID_LISTVIEW_CUSTOMIZE, toWx(_I("Customize listview")));
    menu->Append(ID_REFLISTVIEW_OPENCONN, toWx(_I("Open connected card")));
    return menu;
}

void RefereeListView::showContextMenu(const wxPoint& screenPosition) {
    if (screenPosition != wxDefaultPosition) {
        int flags = 0;
        const long row = HitTest(rowWindow()->ScreenToClient(screenPosition), flags);
        // Selects the row under the mouse first, because "Open connected card" acts on the
        // selection. A menu opened without a position, as from the keyboard, keeps the present
        // one.
        if (row != wxNOT_FOUND) guarded([&] { setSelected(row); });
    }
    ListView::showContextMenu(screenPosition);
}

bool RefereeListView::handleCommand(int id) {
    if (id == ID_REFLISTVIEW_OPENCONN) {
        openConnectedCard();
        return true;
    }
    return ListView::handleCommand(id);
}

}  // namespace vexa::gui
