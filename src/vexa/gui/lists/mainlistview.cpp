/*
 * Turns clicks, row activation and menu commands into changes of the collection's selection. The
 * check box image is not stored per row: rowImage derives it from the collection whenever it is
 * asked, so the collection is the only place that holds the state. Menu commands arrive in
 * handleCommand, which prefers the owner's function from `commands_`, then the list's own action,
 * and passes what is left to ListView.
 */
#include "vexa/gui/lists/mainlistview.h"

#include <wx/menu.h>

#include "vexa/gui/shell/commandids.h"
#include "vexa/gui/tableview/sortmenu.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"

namespace vexa::gui {

// The order of the two image names must match kImageCheckboxOff and kImageCheckboxOn, which are
// the first row image and the one after it.
MainListView::MainListView(wxWindow* parent, std::shared_ptr<model::Collection> collection, wxWindowID id)
    : ListView(parent, std::move(collection), {"checkbox-off", "checkbox-on"}, id) {
    // The toolkit's row window hands its mouse events to the list first, in
    // its own coordinates, which are the ones HitTest takes.
    Bind(wxEVT_LEFT_DOWN, &MainListView::onLeftDown, this);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &MainListView::onActivated, this);
}

int MainListView::rowImage(long row) const {
    return getCollection().getSelected(row) ? kImageCheckboxOn : kImageCheckboxOff;
}

void MainListView::toggleSelection(long row) {
    model::Collection& c = getCollection();
    // Covers a negative row, such as an event without an item, and a row beyond the collection's
    // present size.
    if (row < 0 || row >= c.getSize()) return;
    c.setSelected(row, !c.getSelected(row));
}

void MainListView::onLeftDown(wxMouseEvent& event) {
    // The toolkit goes on to select the row, which makes its record current.
    event.Skip();
    if (!IsEnabled()) return;
    int flags = 0;
    const long row = HitTest(event.GetPosition(), flags);
    // Only a hit on the row's image toggles; a click on its text just selects the row.
    if (row == wxNOT_FOUND || !(flags & wxLIST_HITTEST_ONITEMICON)) return;
    guarded([&] { toggleSelection(row); });
}

void MainListView::onActivated(wxListEvent& event) {
    const long row = event.GetIndex();
    guarded([&] { toggleSelection(row); });
}

std::unique_ptr<wxMenu> MainListView::createContextMenu() {
    auto menu = std::make_unique<wxMenu>();
    auto* sort = new wxMenu;
    appendSortEntries(*sort, getCollection(), getUserColumnNames());
    // The submenu passes to `menu` here, which deletes it along with itself; the caller owns
    // `menu`.
    menu->AppendSubMenu(sort, toWx(_I("Sort")));
    menu->AppendSeparator();
    menu->Append(ID_SELECT_ALL, toWx(_I("Select all")));
    menu->Append(ID_SELECT_NONE, toWx(_I("Select none")));
    menu->Append(ID_SELECT_INVERT, toWx(_I("Invert selection")));
    menu->AppendSeparator();
    menu->Append(ID_LISTVIEW_CUSTOMIZE, toWx(_I("Customize listview")));
    return menu;
}

bool MainListView::handleCommand(int id) {
    model::Collection& c = getCollection();
    // Answers true whichever function ran, which marks the command as handled. `own` works on the
    // collection directly, without asking the user.
    auto run = [](const std::function<void()>& hook, const std::function<void()>& own) {
        if (hook)
            hook();
        else
            own();
        return true;
    };
    switch (id) {
        case ID_SELECT_ALL: return run(commands_.selectAll, [&] { c.selectAll(); });
        case ID_SELECT_NONE: return run(commands_.selectNone, [&] { c.selectNone(); });
        case ID_SELECT_INVERT: return run(commands_.selectInvert, [&] { c.selectInvert(); });
        case ID_LISTVIEW_CUSTOMIZE: return run(commands_.customize, [&] { customize(); });
        default: break;
    }
    // Column identifiers form a half-open range: ID_SORTCOLUMN is column 0 and ID_SORTCOLUMN +
    // kIdRangeSize is already outside. Without a sort function these identifiers fall through to
    // ListView.
    if (commands_.sort && (id == ID_SORTASCENDING || id == ID_SORTDESCENDING ||
                           (id >= ID_SORTCOLUMN && id < ID_SORTCOLUMN + kIdRangeSize))) {
        commands_.sort(id);
        return true;
    }
    return ListView::handleCommand(id);
}

}  // namespace vexa::gui
