// A list on a card of the records of another table that point at the card's
// current record: the positions of a person, the notes of an organisation.
// The card's collection (the referee collection) decides which record that
// is; the list shows its own collection, which it creates in the referring
// table's model under the relation column's name and a number unique in the
// run, marks as a system collection (so that the model keeps passing it the
// table's changes) and removes again when it is destroyed.
//
// Its conditions are the extra conditions (filters of application cards)
// followed by "relation column equals the card's current id" (-1 when the
// card has no current record). They are recomputed when the card's
// collection navigates, refreshes or takes in other workstations' changes,
// except while the card is being edited; the card's New clears the list and
// its Abort and Store bring the rows back.
//
// Double-clicking a row runs the description's call text through the
// handler the card installs, or else opens the record in its own table
// view. The main window's interface for that is the owner's business: it
// installs an OpenCardHandler.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "vexa/gui/lists/listview.h"
#include "vexa/persistence/conditions.h"

namespace vexa::model {
class Model;
}

namespace vexa::gui {

class RefereeListView : public ListView {
public:
    // Selects the view `viewUrl` ("database/<table>") of the main window.
    using OpenCardHandler = std::function<void(const std::string& viewUrl, std::int64_t id)>;
    // Runs the list's double-click call text.
    using DoubleClickHandler = std::function<void(RefereeListView& list)>;

    // `referringModel` (the model of the table whose `relationColumn` points
    // at the card's table) must outlive the list. The list's own collection
    // is queried at once with the conditions for the card's current record.
    RefereeListView(wxWindow* parent, std::shared_ptr<model::Collection> refereeCollection,
                    model::Model& referringModel, std::string relationColumn,
                    persistence::ConditionList extraConditions = {}, std::string doubleClickCall = {},
                    wxWindowID id = wxID_ANY);
    // Ends both collections' notifications and removes the own collection
    // from the referring model.
    ~RefereeListView() override;

    // "<referring table>.<relation column>", e.g. "Functie.id_persoon".
    std::string getKey() const;
    model::Model& getReferringModel() const { return *referringModel_; }
    const std::string& getRelationColumn() const { return relationColumn_; }
    // The name of the own collection in the referring model.
    const std::string& getOwnCollectionName() const { return ownName_; }
    const std::string& getDoubleClickCall() const { return doubleClickCall_; }

    model::Collection& getRefereeCollection() const { return *refereeCollection_; }
    // Follows another card collection and shows its current record's rows.
    void setRefereeCollection(std::shared_ptr<model::Collection> collection);

    // Shows no rows (the card's New); shows the collection's rows again.
    void clearList();
    void unclearList();
    bool isCleared() const { return cleared_; }

    // Extra conditions; each change re-queries the list.
    void addExternalCondition(persistence::ConditionPtr condition);
    // Removes the first extra condition equal to `condition` (same kind,
    // column and value); false when there is none.
    bool removeExternalCondition(const persistence::ConditionPtr& condition);
    // The extra conditions in order.
    persistence::ConditionList getConditionList() const { return extraConditions_; }
    // The conditions the list applies now: the extra ones, then the relation
    // column equal to the card's current id (-1 without one).
    persistence::ConditionList computeConditions() const;
    // Applies computeConditions to the own collection.
    void updateConditions();

    void setOpenCardHandler(OpenCardHandler handler) { openCardHandler_ = std::move(handler); }
    void setDoubleClickHandler(DoubleClickHandler handler) { doubleClickHandler_ = std::move(handler); }
    // Opens the selected row's record in its own table view: asks the open
    // card handler to select "database/<referring table>", then makes the
    // record current in that table's "default" collection (unless it is
    // being edited). Nothing without a selected row.
    void openConnectedCard();

    // A "refereelist" element with the key as its name.
    pugi::xml_node createConfiguration(pugi::xml_node parent) const override;
    std::unique_ptr<wxMenu> createContextMenu() override;

protected:
    bool showsRows() const override { return !cleared_; }
    bool followsNavigation() const override;
    bool handleCommand(int id) override;
    void showContextMenu(const wxPoint& screenPosition) override;

private:
    static std::shared_ptr<model::Collection> createOwnCollection(model::Model& referringModel,
                                                                  const std::string& relationColumn,
                                                                  const persistence::ConditionList& conditions);
    static persistence::ConditionList conditionsFor(const model::Model& referringModel,
                                                    const std::string& relationColumn,
                                                    const persistence::ConditionList& extra,
                                                    const model::Collection& referee);
    void attachReferee();
    void detachReferee();
    // Navigate, refresh and DB changed of the card's collection.
    void onRefereeMoved();
    void onActivated(wxListEvent& event);

    std::shared_ptr<model::Collection> refereeCollection_;
    model::Model* referringModel_;
    std::string relationColumn_;
    persistence::ConditionList extraConditions_;
    std::string doubleClickCall_;
    std::string ownName_;
    bool cleared_ = false;
    OpenCardHandler openCardHandler_;
    DoubleClickHandler doubleClickHandler_;
    std::vector<Subscription> refereeListeners_;
};

}  // namespace vexa::gui
