/*
 * Builds the radio entries for sorting a collection, ticks them and turns a chosen identifier back
 * into a column name. All three functions rest on the same rule: identifier minus ID_SORTCOLUMN is
 * the index in getAllColumnNames, which is read afresh on each call. The column order must
 * therefore not change between building a menu and handling its command.
 */
#include "vexa/gui/tableview/sortmenu.h"

#include <algorithm>

#include <wx/menu.h>

#include "vexa/core/textformat.h"
#include "vexa/gui/shell/commandids.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/persistence/table.h"

namespace vexa::gui {

void appendSortEntries(wxMenu& menu, const model::Collection& collection, const UserColumnNames& userNames) {
    const std::vector<std::string> columns = collection.getAllColumnNames();
    const std::size_t count = std::min<std::size_t>(columns.size(), kIdRangeSize);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string label = columnHeader(collection.getTable(), columns[i], userNames);
        menu.AppendRadioItem(ID_SORTCOLUMN + static_cast<int>(i), toWx(label),
                             toWx(formatTexts(_I("Sort by: %s"), {label})));
    }
    // The separator also ends the radio group, so the columns and the directions each keep a tick
    // of their own.
    menu.AppendSeparator();
    menu.AppendRadioItem(ID_SORTASCENDING, toWx(_I("&Ascending")));
    menu.AppendRadioItem(ID_SORTDESCENDING, toWx(_I("&Descending")));
    // Must come last, as ticking finds the entries by identifier in the finished menu.
    tickSortEntries(menu, collection);
}

void tickSortEntries(wxMenu& menu, const model::Collection& collection) {
    const std::vector<std::string> columns = collection.getAllColumnNames();
    auto it = std::find(columns.begin(), columns.end(), collection.getSortColumnName());
    if (it != columns.end() && it - columns.begin() < kIdRangeSize) {
        const int id = ID_SORTCOLUMN + static_cast<int>(it - columns.begin());
        // Checking a radio entry unticks the others of its group. The lookup skips entries this
        // menu does not hold.
        if (menu.FindItem(id)) menu.Check(id, true);
    }
    const int direction = collection.getSortAscending() ? ID_SORTASCENDING : ID_SORTDESCENDING;
    if (menu.FindItem(direction)) menu.Check(direction, true);
}

std::string sortColumnOfCommand(const model::Collection& collection, int id) {
    // With three columns, ID_SORTCOLUMN + 2 gives the third name and ID_SORTCOLUMN + 3 gives "".
    const int index = id - ID_SORTCOLUMN;
    if (index < 0 || index >= kIdRangeSize) return {};
    const std::vector<std::string> columns = collection.getAllColumnNames();
    return static_cast<std::size_t>(index) < columns.size() ? columns[static_cast<std::size_t>(index)] : std::string();
}

}  // namespace vexa::gui
