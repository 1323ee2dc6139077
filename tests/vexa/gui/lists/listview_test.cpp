// The base list on real collections: following the collection's states,
// header clicks, cells of own and related columns, drawing only what is
// seen, and the configuration element.
#include <gtest/gtest.h>

#include <wx/menu.h>

#include "support/list_fixture.h"
#include "vexa/gui/shell/commandids.h"
#include "vexa/gui/lists/listview.h"
#include "vexa/persistence/conditions.h"

using namespace tessivo::test;
using vexa::gui::ListView;

namespace {

// Counts the cells the toolkit asks for.
class CountingListView : public ListView {
public:
    using ListView::ListView;
    // Mutable because the toolkit's text callback is const.
    mutable long cellsAsked = 0;
    // Starts at -1, below the first row, so that even row 0 registers as a maximum.
    mutable long highestRowAsked = -1;

protected:
    wxString OnGetItemText(long item, long column) const override {
        ++cellsAsked;
        highestRowAsked = std::max(highestRowAsked, item);
        return ListView::OnGetItemText(item, column);
    }
};

// GetColumn fills in only what the mask requests, so the image bit is needed for GetImage to mean
// anything.
int headerImage(ListView& list, int column) {
    wxListItem item;
    item.SetMask(wxLIST_MASK_IMAGE | wxLIST_MASK_TEXT | wxLIST_MASK_FORMAT);
    list.GetColumn(column, item);
    return item.GetImage();
}

std::string headerText(ListView& list, int column) {
    wxListItem item;
    item.SetMask(wxLIST_MASK_TEXT);
    list.GetColumn(column, item);
    return vexa::gui::fromWx(item.GetText());
}

// Sends the event straight to the list, so its handlers have run by the time this returns and no
// mouse or event loop is needed.
void clickHeader(ListView& list, int column) {
    wxListEvent event(wxEVT_LIST_COL_CLICK, list.GetId());
    event.SetEventObject(&list);
    event.m_col = column;
    list.ProcessWindowEvent(event);
}

}  // namespace

// A list is usable only when there is a record and none is being edited. The test walks through
// empty, new, stored, editing, aborted and deleted, checking the enabled state at each step.
TEST_F(ListTest, AListOverAnEmptyCollectionIsDisabledUntilAStore) {
    auto persons = collection("Persoon");
    auto* list = place(new ListView(frame_, persons));
    EXPECT_FALSE(list->IsEnabled());
    EXPECT_EQ(list->GetItemCount(), 0);

    // A new record that is not yet stored does not enable the list.
    persons->newRecord();
    EXPECT_FALSE(list->IsEnabled());
    persons->store({{"achternaam", "Jansen"}, {"aantal", 3}, {"geboren", vexa::Value()}, {"id_land", vexa::Value()}});
    EXPECT_TRUE(list->IsEnabled());
    EXPECT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->getSelectedIndex(), 0);
    EXPECT_EQ(list->getCellText(0, 0), "Jansen");

    persons->edit();
    EXPECT_FALSE(list->IsEnabled());
    persons->abort();
    EXPECT_TRUE(list->IsEnabled());
    persons->deleteRecord();
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_FALSE(list->IsEnabled());
}

TEST_F(ListTest, TheCurrentRecordIsSelectedAndAClickedRowBecomesCurrent) {
    for (const char* name : {"A", "B", "C", "D"}) addPerson(name);
    // Sorting by name fixes the rows: A is 0, B is 1, C is 2 and D is 3.
    auto persons = collection("Persoon", {}, "achternaam");
    auto* list = place(new ListView(frame_, persons));
    EXPECT_EQ(list->getSelectedIndex(), 0);
    persons->setCurrentNumber(2);
    EXPECT_EQ(list->getSelectedIndex(), 2);

    // The toolkit reports a click on a row as a selection event.
    list->SetItemState(3, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxListEvent click(wxEVT_LIST_ITEM_SELECTED, list->GetId());
    click.SetEventObject(list);
    click.m_itemIndex = 3;
    list->ProcessWindowEvent(click);
    EXPECT_EQ(persons->getCurrentNumber(), 3);

    // Selecting through the list must also move the collection, the reverse of setCurrentNumber
    // above.
    list->setSelected(1);
    EXPECT_EQ(persons->getCurrentNumber(), 1);
    EXPECT_EQ(list->getSelectedIndex(), 1);
}

TEST_F(ListTest, HeaderClicksSortAndFlipTheDirection) {
    // By name the order is A, B, C and by aantal it is B, C, A. The first cell therefore tells the
    // sorts apart: A for name ascending, C for name descending, B for aantal ascending.
    addPerson("B", 1);
    addPerson("A", 3);
    addPerson("C", 2);
    auto persons = collection("Persoon", {}, "achternaam");
    auto* list = place(new ListView(frame_, persons));
    EXPECT_EQ(headerImage(*list, 0), ListView::kImageDown);
    EXPECT_EQ(headerImage(*list, 1), -1);

    clickHeader(*list, 0);
    EXPECT_EQ(persons->getSort(), std::make_pair(std::string("achternaam"), false));
    EXPECT_EQ(headerImage(*list, 0), ListView::kImageUp);
    EXPECT_EQ(list->getCellText(0, 0), "C");

    clickHeader(*list, 0);
    EXPECT_EQ(persons->getSort(), std::make_pair(std::string("achternaam"), true));
    EXPECT_EQ(list->getCellText(0, 0), "A");

    // Another column starts ascending, whatever the direction was.
    persons->setSortAscending(false);
    clickHeader(*list, 1);
    EXPECT_EQ(persons->getSort(), std::make_pair(std::string("aantal"), true));
    EXPECT_EQ(headerImage(*list, 0), -1);
    EXPECT_EQ(headerImage(*list, 1), ListView::kImageDown);
    EXPECT_EQ(list->getCellText(0, 0), "B");
}

TEST_F(ListTest, CellsShowTextFormsAndRelatedColumnsWithTheirFailures) {
    const std::int64_t nl = addLand("Nederland");
    const std::int64_t be = addLand("Belgie");
    // Sorted by name, row 0 has a country and a date, row 1 a country only, and row 2 neither.
    addPerson("A", 7, nl, "2001/02/03");
    addPerson("B", 8, be);
    addPerson("C", 9);
    auto persons = collection("Persoon", {}, "achternaam");
    auto* list = place(new ListView(frame_, persons));
    // The dotted name follows the relation id_land to the landnaam column of the Land record. Its
    // header joins the display names of both columns, giving "Woonland.Land".
    list->setColumnNames({"achternaam", "aantal", "geboren", "id_land.landnaam"});
    EXPECT_EQ(headerText(*list, 3), "Woonland.Land");
    EXPECT_EQ(headerText(*list, 1), "aantal");

    EXPECT_EQ(list->getCellText(0, 1), "7");
    EXPECT_EQ(list->getCellText(0, 2), "2001/02/03");
    EXPECT_EQ(list->getCellText(0, 3), "Nederland");
    EXPECT_EQ(list->getCellText(2, 3), "");  // no country

    // Numbers and dates are right-aligned, texts left.
    wxListItem column;
    column.SetMask(wxLIST_MASK_FORMAT);
    const wxListColumnFormat expected[] = {wxLIST_FORMAT_LEFT, wxLIST_FORMAT_RIGHT, wxLIST_FORMAT_RIGHT,
                                           wxLIST_FORMAT_LEFT};
    for (int i = 0; i < 4; ++i) {
        list->GetColumn(i, column);
        EXPECT_EQ(column.GetAlign(), expected[i]) << "column " << i;
    }

    // Person B, in row 1, still refers to this country, so the related cell has an id but no
    // record behind it. That differs from row 2, which has no id and shows an empty cell.
    table("Land").removeObjectById(be);
    // The direction was ascending already, so B stays in row 1.
    persons->setSortAscending(true);  // a refresh forgets the drawn records
    EXPECT_EQ(list->getCellText(1, 3), "Card does not exist");
    EXPECT_EQ(list->getCellText(1, 0), "B");
}

TEST_F(ListTest, ARowWhoseRecordCannotBeReadSaysSo) {
    addPerson("A");
    const std::int64_t gone = addPerson("B");
    // Opened before the deletion, so the collection still counts both persons when the list is
    // built.
    auto persons = collection("Persoon", {}, "achternaam");
    // Gone behind the collection's back: no notification reaches it.
    table("Persoon").removeFromCache(gone);
    // Plain SQL over a separate connection bypasses the table object, which would otherwise
    // announce the removal.
    vexa::fb::Attachment att = db().connect();
    vexa::fb::Transaction tr(att);
    tr.execute("DELETE FROM Persoon WHERE id = ?", {gone});
    // Until the commit, other connections would still find the row.
    tr.commit();
    auto* list = place(new ListView(frame_, persons));
    // The count comes from the collection, which still holds two entries. The missing record is
    // noticed only when its cells are read.
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->getCellText(1, 0), "Non-existant record");
    EXPECT_EQ(list->getCellText(0, 0), "A");
    list->Update();  // drawing it does not fail either
}

TEST_F(ListTest, OnlyTheDrawnRowsAreAskedFor) {
    fillGroot();
    auto groot = collection("Groot", {}, "nummer");
    // A smaller table would let the limits below pass without proving anything.
    ASSERT_EQ(groot->getSize(), kGrootRecords);
    auto* list = place(new CountingListView(frame_, groot));
    list->Refresh();
    list->Update();
    // Painting may wait for the event loop, so events are pumped until the first cell is
    // requested, with a limit on the wait.
    pumpUntil([&] { return list->cellsAsked > 0; }, 3000);
    EXPECT_EQ(list->GetItemCount(), kGrootRecords);
    ASSERT_GT(list->cellsAsked, 0);
    // Two rows of slack, as a row that is only partly visible is drawn without being counted in
    // the page.
    const long screen = list->GetCountPerPage() + 2;
    EXPECT_LE(list->highestRowAsked, screen);
    // A few repaints of one screen, never the whole table.
    EXPECT_LT(list->cellsAsked, 10 * screen * 2);

    // Page keys move by what is shown.
    list->nextPage();
    // The first page move stops at the bottom visible row: with 10 rows per page, row 0 goes to
    // row 9, not 10.
    EXPECT_EQ(list->getSelectedIndex(), list->GetCountPerPage() - 1);
    EXPECT_EQ(groot->getCurrentNumber(), list->GetCountPerPage() - 1);
    list->prevPage();
    EXPECT_EQ(groot->getCurrentNumber(), list->GetTopItem());

    // Both counters restart so that the jump to the end is measured by itself; the old total would
    // hide what it costs.
    list->cellsAsked = 0;
    list->highestRowAsked = -1;
    groot->setCurrentNumber(kGrootRecords - 1);
    list->Update();
    pumpUntil([&] { return list->cellsAsked > 0; }, 3000);
    EXPECT_EQ(list->getSelectedIndex(), kGrootRecords - 1);
    // The last row was drawn, while the limit on the next line shows that the rows skipped by the
    // jump were not all read.
    EXPECT_EQ(list->highestRowAsked, kGrootRecords - 1);
    EXPECT_LT(list->cellsAsked, 10 * screen * 2);
    // Rows count from 0 and the names from 1, so the last row carries the full record count.
    EXPECT_EQ(list->getCellText(kGrootRecords - 1, 0), "Naam " + std::to_string(kGrootRecords));
}

TEST_F(ListTest, TheConfigurationComesBackWithoutRemovedColumns) {
    addPerson("A");
    auto persons = collection("Persoon", {}, "achternaam");
    auto* list = place(new ListView(frame_, persons));
    pugi::xml_document stored;
    ASSERT_TRUE(stored.load_string(R"(<listview><sort columnname="verdwenen" ascending="False"/>
        <column name="aantal" width="55"/>
        <column name="verdwenen" width="66"/><column name="ook_weg" width="77"/>
        <column name="id_land.landnaam" width="88" usercolumnname=""/>
        <column name="achternaam" width="99" usercolumnname="Naam"/></listview>)"));
    list->setConfiguration(stored.first_child());

    EXPECT_EQ(list->getColumnNames(), (std::vector<std::string>{"aantal", "id_land.landnaam", "achternaam"}));
    // A width belongs to its column name, not to its position. Dropping the two unknown columns
    // leaves 55, 88 and 99; matching by position would have given 55, 66 and 77.
    EXPECT_EQ(list->GetColumnWidth(0), 55);
    EXPECT_EQ(list->GetColumnWidth(1), 88);
    EXPECT_EQ(list->GetColumnWidth(2), 99);
    // The stored empty user text gives a blank header instead of falling back to the display name.
    EXPECT_EQ(headerText(*list, 1), "");
    EXPECT_EQ(headerText(*list, 2), "Naam");
    // The stored sort column is gone: the first remaining column, direction kept.
    EXPECT_EQ(persons->getSort(), std::make_pair(std::string("aantal"), false));
    EXPECT_EQ(headerImage(*list, 0), ListView::kImageUp);

    pugi::xml_document written;
    pugi::xml_node element = list->createConfiguration(written.append_child("view"));
    EXPECT_STREQ(element.name(), "listview");
    EXPECT_STREQ(element.child("sort").attribute("columnname").value(), "aantal");
    EXPECT_STREQ(element.child("sort").attribute("ascending").value(), "False");
    std::vector<std::string> names;
    // Document order is column order, so the names are compared as a sequence.
    for (pugi::xml_node c : element.children("column")) names.push_back(c.attribute("name").value());
    EXPECT_EQ(names, list->getColumnNames());
    pugi::xml_node renamed = element.find_child_by_attribute("column", "name", "id_land.landnaam");
    // pugixml returns an empty string for an absent attribute too, so the comparison below would
    // pass without this check.
    ASSERT_TRUE(renamed.attribute("usercolumnname"));
    EXPECT_STREQ(renamed.attribute("usercolumnname").value(), "");
    EXPECT_STREQ(renamed.attribute("width").value(), "88");

    // Nothing left of a stored list: the list stays as it is.
    pugi::xml_document empty;
    empty.load_string(R"(<listview><sort columnname="x" ascending="True"/><column name="x" width="5"/></listview>)");
    list->setConfiguration(empty.first_child());
    EXPECT_EQ(list->getColumnNames().size(), 3u);
}

TEST_F(ListTest, TheBaseMenuHoldsTheSortEntriesAndSortsItsCollection) {
    addPerson("B", 1);
    addPerson("A", 2);
    auto persons = collection("Persoon", {}, "achternaam");
    auto* list = place(new ListView(frame_, persons));
    list->setUserColumnNames({{"aantal", "Hoeveel"}});
    std::unique_ptr<wxMenu> menu = list->createContextMenu();
    const std::vector<std::string> all = persons->getAllColumnNames();
    // One entry for each column and three more items. A wrong count stops the test here, before
    // the lookups by position whose results are dereferenced.
    ASSERT_EQ(menu->GetMenuItemCount(), all.size() + 3);
    // Entries follow the collection's column order, so position 1 is aantal; its user name
    // replaces the normal name in both the label and the help text.
    EXPECT_EQ(vexa::gui::fromWx(menu->FindItemByPosition(1)->GetItemLabelText()), "Hoeveel");
    EXPECT_EQ(vexa::gui::fromWx(menu->FindItemByPosition(1)->GetHelp()), "Sort by: Hoeveel");
    EXPECT_EQ(vexa::gui::fromWx(menu->FindItemByPosition(all.size() - 1)->GetItemLabelText()), "Woonland.Land");
    EXPECT_TRUE(menu->IsChecked(vexa::gui::ID_SORTCOLUMN));
    EXPECT_TRUE(menu->IsChecked(vexa::gui::ID_SORTASCENDING));

    // A column's command id is ID_SORTCOLUMN plus its position, so adding 1 sorts by aantal.
    wxCommandEvent sortByAantal(wxEVT_MENU, vexa::gui::ID_SORTCOLUMN + 1);
    list->ProcessWindowEvent(sortByAantal);
    wxCommandEvent descending(wxEVT_MENU, vexa::gui::ID_SORTDESCENDING);
    list->ProcessWindowEvent(descending);
    EXPECT_EQ(persons->getSort(), std::make_pair(std::string("aantal"), false));
    // A has aantal 2 and B has 1, so descending puts A first. Sorting by name descending would
    // have put B there.
    EXPECT_EQ(list->getCellText(0, 0), "A");
}
