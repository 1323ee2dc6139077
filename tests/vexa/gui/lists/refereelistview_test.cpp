// A card's list of referring records: its own collection in the referring
// model, following the card's record and edit states, extra conditions,
// opening the connected card, its configuration element and menu.
#include <gtest/gtest.h>

#include <algorithm>

#include <wx/menu.h>

#include "support/list_fixture.h"
#include "vexa/gui/shell/commandids.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/persistence/conditions.h"

using namespace tessivo::test;
using vexa::gui::RefereeListView;
using vexa::persistence::Condition;

namespace {

// Checks a list of Functie records that refer to the person shown on a card. The tests add people
// and positions to the fixture's database, open a Persoon collection as the card, place a list on
// it and then move, edit or abort the card or send events to the list. What comes out is read from
// the visible cells, from the list's own collection and from the conditions it computes. Events go
// through ProcessWindowEvent, which runs the handlers before it returns, so results can be checked
// on the next line.
void activate(wxListCtrl& list, long row) {
    wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, list.GetId());
    event.SetEventObject(&list);
    event.m_itemIndex = row;
    list.ProcessWindowEvent(event);
}

std::vector<std::string> cells(RefereeListView& list) {
    // Sorted here, so a comparison says which rows are shown and nothing about their order; the
    // sort test reads getCellText directly for that reason.
    std::vector<std::string> out;
    for (long row = 0; row < list.GetItemCount(); ++row) out.push_back(list.getCellText(row, 0));
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST_F(ListTest, ARefereeListFollowsTheCardsRecordAndEditStates) {
    const std::int64_t a = addPerson("A");
    const std::int64_t b = addPerson("B");
    addFunctie("f1", a);
    addFunctie("f2", a);
    addFunctie("g1", b);
    auto card = collection("Persoon", {}, "achternaam");
    // Taken before the list exists, to be compared after its deletion at the end.
    const std::vector<std::string> namesBefore = model("Functie").getCollectionNames();

    auto* list = place(new RefereeListView(frame_, card, model("Functie"), "id_persoon"));
    EXPECT_EQ(list->getKey(), "Functie.id_persoon");
    const std::string own = list->getOwnCollectionName();
    // Searching backwards from position 0 can only match at the start, so 0 means the name begins
    // with the relation column. The size check then demands a suffix after it.
    EXPECT_EQ(own.rfind("id_persoon", 0), 0u) << own;
    EXPECT_GT(own.size(), std::string("id_persoon").size());
    EXPECT_TRUE(model("Functie").isSystemCollection(own));
    // Compares addresses: the model must hold the very collection the list works on, not an equal
    // one.
    EXPECT_EQ(model("Functie").getCollectionByName(own).get(), &list->getCollection());
    EXPECT_EQ(cells(*list), (std::vector<std::string>{"f1", "f2"}));

    // The card is sorted by name and starts on the first person, so one step reaches the second,
    // who has g1 only.
    card->next();
    EXPECT_EQ(cells(*list), (std::vector<std::string>{"g1"}));

    // A new record has no positions to show, so the list is emptied and disabled. Aborting returns
    // to the person shown before, and the rows come back.
    card->newRecord();
    EXPECT_TRUE(list->isCleared());
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_FALSE(list->IsEnabled());
    card->abort();
    EXPECT_EQ(cells(*list), (std::vector<std::string>{"g1"}));
    EXPECT_TRUE(list->IsEnabled());

    // A position added for the shown person joins the list.
    addFunctie("g2", b);
    EXPECT_EQ(cells(*list), (std::vector<std::string>{"g1", "g2"}));

    // While the card is edited its refreshes leave the list's query alone.
    card->edit();
    // Adding a person changes the card's table during the edit; the rows must still be those of
    // the person being edited.
    addPerson("C");
    EXPECT_EQ(cells(*list), (std::vector<std::string>{"g1", "g2"}));
    card->abort();

    // Joins the relation condition: f2 also contains a 2 but belongs to the other person, so g2
    // alone remains.
    list->addExternalCondition(Condition::like("Functie", "omschrijving", "2"));
    EXPECT_EQ(cells(*list), (std::vector<std::string>{"g2"}));
    const auto applied = list->computeConditions();
    // Added conditions come first and the relation follows, hence index 1. The size is asserted
    // because the next lines index into the result.
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied[1]->getColumnName(), "id_persoon");
    EXPECT_EQ(applied[1]->getValue().asInt(), b);
    // Removal goes by content: a newly built equal condition takes out the earlier one, while one
    // with another value removes nothing and returns false.
    EXPECT_FALSE(list->removeExternalCondition(Condition::like("Functie", "omschrijving", "3")));
    EXPECT_TRUE(list->removeExternalCondition(Condition::like("Functie", "omschrijving", "2")));
    EXPECT_TRUE(list->getConditionList().empty());
    EXPECT_EQ(cells(*list), (std::vector<std::string>{"g1", "g2"}));

    // Deleting the list must also take its own collection out of the model, or names would pile up
    // with each card opened.
    delete list;
    EXPECT_EQ(model("Functie").getCollectionNames(), namesBefore);
}

TEST_F(ListTest, ARefereeListOnAnEmptyCardAsksForRelationMinusOne) {
    addFunctie("f", addPerson("A"));
    // No person has this name, so the card has no current record to take an id from.
    auto card = collection("Persoon", {Condition::equals("Persoon", "achternaam", "Niemand")});
    auto* list = place(new RefereeListView(frame_, card, model("Functie"), "id_persoon"));
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_FALSE(list->IsEnabled());
    // The relation condition stays in place with -1 instead of being dropped; without it the list
    // would show the positions of everybody.
    EXPECT_EQ(list->computeConditions().back()->getValue().asInt(), -1);

    // Following another card collection shows that one's record.
    auto other = collection("Persoon");
    // The switch queries by itself: the row is there without any move or refresh of the new card
    // collection.
    list->setRefereeCollection(other);
    EXPECT_EQ(cells(*list), (std::vector<std::string>{"f"}));
    EXPECT_TRUE(list->IsEnabled());
}

TEST_F(ListTest, DoubleClickingOpensTheConnectedCardUnlessTheDescriptionSaysOtherwise) {
    const std::int64_t a = addPerson("A");
    addFunctie("f1", a);
    addFunctie("f2", a);
    auto card = collection("Persoon");
    auto* list = place(new RefereeListView(frame_, card, model("Functie"), "id_persoon", {}, "doSomething()"));
    EXPECT_EQ(list->getDoubleClickCall(), "doSomething()");
    std::vector<std::pair<std::string, std::int64_t>> opened;
    list->setOpenCardHandler([&](const std::string& url, std::int64_t id) { opened.emplace_back(url, id); });

    // The second row is used, so that the checks cannot pass on a collection that merely stayed on
    // its first record.
    list->setSelected(1);
    const std::int64_t chosen = list->getCollection().getIdList()[1];
    EXPECT_EQ(list->getCollection().getCurrentId(), chosen);
    activate(*list, 1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::make_pair(std::string("database/Functie"), chosen));
    // Opening also moves the referring model's default collection to the chosen record, so the
    // card that opens can show it.
    EXPECT_EQ(model("Functie").getCollectionByName("default")->getCurrentId(), chosen);

    int ran = 0;
    // With a handler set, activating a row runs it instead of opening the card: the count of
    // opened cards stays at 1.
    list->setDoubleClickHandler([&](RefereeListView& l) {
        EXPECT_EQ(&l, list);
        ++ran;
    });
    activate(*list, 1);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(opened.size(), 1u);

    // The menu command opens the connected card even though the double click now has a handler of
    // its own.
    wxCommandEvent open(wxEVT_MENU, vexa::gui::ID_REFLISTVIEW_OPENCONN);
    list->ProcessWindowEvent(open);
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(ListTest, ARefereeListWritesItsKeyAndSortsItsOwnCollection) {
    const std::int64_t a = addPerson("A");
    addFunctie("f1", a);
    addFunctie("f2", a);
    auto card = collection("Persoon");
    auto* list = place(new RefereeListView(frame_, card, model("Functie"), "id_persoon"));

    std::unique_ptr<wxMenu> menu = list->createContextMenu();
    std::vector<std::string> labels;
    // Separators become "-" so that one comparison covers both the entries and their grouping.
    for (wxMenuItem* item : menu->GetMenuItems())
        labels.push_back(item->IsSeparator() ? "-" : vexa::gui::fromWx(item->GetItemLabelText()));
    EXPECT_EQ(labels, (std::vector<std::string>{"Sort", "-", "Customize listview", "Open connected card"}));

    // Sorting must stay within the list: the card's collection keeps its ascending order while f2
    // moves above f1.
    wxCommandEvent descending(wxEVT_MENU, vexa::gui::ID_SORTDESCENDING);
    list->ProcessWindowEvent(descending);
    EXPECT_FALSE(list->getCollection().getSortAscending());
    EXPECT_TRUE(card->getSortAscending());
    EXPECT_EQ(list->getCellText(0, 0), "f2");

    pugi::xml_document doc;
    pugi::xml_node element = list->createConfiguration(doc.append_child("formview"));
    EXPECT_STREQ(element.name(), "refereelist");
    // The name has to be the first attribute written, not merely present. The sort child reflects
    // the descending command given above.
    EXPECT_STREQ(element.first_attribute().name(), "name");
    EXPECT_STREQ(element.attribute("name").value(), "Functie.id_persoon");
    EXPECT_STREQ(element.child("sort").attribute("ascending").value(), "False");
}
