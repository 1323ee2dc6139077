// The table view's list: check boxes that show and toggle the selection,
// and the menu whose selection and customise commands go to its owner.
#include <gtest/gtest.h>

#include <wx/menu.h>

#include "support/list_fixture.h"
#include "vexa/gui/shell/commandids.h"
#include "vexa/gui/lists/mainlistview.h"

using namespace tessivo::test;
using vexa::gui::MainListView;

namespace {

// A left click at `x` pixels from the left of row `row`, as the toolkit
// delivers it to the row window.
void clickRow(vexa::gui::ListView& list, long row, int x) {
    wxTheApp->ProcessIdle();
    wxWindow* rows = list.rowWindow();
    ASSERT_NE(rows, &list);
    wxRect rect;
    ASSERT_TRUE(list.GetItemRect(row, rect, wxLIST_RECT_BOUNDS));
    // Item rectangles count from the list's top, above the header.
    const wxPoint inRows = rows->ScreenToClient(list.ClientToScreen(wxPoint(x, rect.y + rect.height / 2)));
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent event(type);
        event.SetEventObject(rows);
        event.SetPosition(inRows);
        event.m_leftDown = type == wxEVT_LEFT_DOWN;
        rows->ProcessWindowEvent(event);
    }
}

}  // namespace

TEST_F(ListTest, ClickingACheckBoxTogglesTheSelectionAndMakesTheRowCurrent) {
    std::vector<std::int64_t> ids;
    for (const char* name : {"A", "B", "C"}) ids.push_back(addPerson(name));
    auto persons = collection("Persoon", {}, "achternaam");
    int selectionChanges = 0;
    vexa::Subscription listening = persons->addSelectionChangedListener([&](vexa::model::Collection&) { ++selectionChanges; });
    auto* list = place(new MainListView(frame_, persons));
    EXPECT_EQ(list->getRowImage(1), MainListView::kImageCheckboxOff);

    clickRow(*list, 1, 8);
    EXPECT_EQ(persons->getSelection(), std::vector<std::int64_t>{ids[1]});
    EXPECT_EQ(selectionChanges, 1);
    EXPECT_EQ(persons->getCurrentNumber(), 1);
    EXPECT_EQ(list->getRowImage(1), MainListView::kImageCheckboxOn);

    clickRow(*list, 1, 8);
    EXPECT_TRUE(persons->getSelection().empty());
    EXPECT_EQ(list->getRowImage(1), MainListView::kImageCheckboxOff);

    // A click on the text selects the row without touching the selection.
    clickRow(*list, 2, 60);
    EXPECT_TRUE(persons->getSelection().empty());
    EXPECT_EQ(persons->getCurrentNumber(), 2);

    // Activating a row (double click, Enter) toggles it as well.
    wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
    activate.SetEventObject(list);
    activate.m_itemIndex = 2;
    list->ProcessWindowEvent(activate);
    EXPECT_EQ(persons->getSelection(), std::vector<std::int64_t>{ids[2]});
}

TEST_F(ListTest, TheMainMenuHandsItsCommandsToTheOwnerOrDoesThemItself) {
    addPerson("A");
    addPerson("B");
    auto persons = collection("Persoon", {}, "achternaam");
    auto* list = place(new MainListView(frame_, persons));

    std::unique_ptr<wxMenu> menu = list->createContextMenu();
    std::vector<std::string> labels;
    for (wxMenuItem* item : menu->GetMenuItems())
        labels.push_back(item->IsSeparator() ? "-" : vexa::gui::fromWx(item->GetItemLabelText()));
    EXPECT_EQ(labels, (std::vector<std::string>{"Sort", "-", "Select all", "Select none", "Invert selection", "-",
                                                "Customize listview"}));
    wxMenu* sort = menu->FindItemByPosition(0)->GetSubMenu();
    ASSERT_NE(sort, nullptr);
    EXPECT_EQ(sort->GetMenuItemCount(), persons->getAllColumnNames().size() + 3);

    auto send = [&](int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        list->ProcessWindowEvent(event);
    };
    // Without handlers the list works on its collection.
    send(vexa::gui::ID_SELECT_ALL);
    EXPECT_EQ(persons->getSelection().size(), 2u);
    send(vexa::gui::ID_SELECT_INVERT);
    EXPECT_TRUE(persons->getSelection().empty());

    std::vector<std::string> calls;
    vexa::gui::MainListCommands commands;
    commands.selectAll = [&] { calls.push_back("all"); };
    commands.selectNone = [&] { calls.push_back("none"); };
    commands.selectInvert = [&] { calls.push_back("invert"); };
    commands.customize = [&] { calls.push_back("customize"); };
    commands.sort = [&](int id) { calls.push_back("sort " + std::to_string(id - vexa::gui::ID_SORTCOLUMN)); };
    list->setCommands(commands);
    send(vexa::gui::ID_SELECT_ALL);
    send(vexa::gui::ID_SELECT_NONE);
    send(vexa::gui::ID_SELECT_INVERT);
    send(vexa::gui::ID_LISTVIEW_CUSTOMIZE);
    send(vexa::gui::ID_SORTCOLUMN + 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"all", "none", "invert", "customize", "sort 1"}));
    EXPECT_TRUE(persons->getSelection().empty());
    EXPECT_EQ(persons->getSortColumnName(), "achternaam");
}
