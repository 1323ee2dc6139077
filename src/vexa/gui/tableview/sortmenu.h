// The sort entries of a collection, as the lists' right-click menus and the
// table view's Sort menu show them: one radio entry per column of the
// collection (related columns included, Collection::getAllColumnNames) with
// identifier ID_SORTCOLUMN + its index, a separator, then "&Ascending"
// (ID_SORTASCENDING) and "&Descending" (ID_SORTDESCENDING). The entries of
// the current sort column and direction are ticked.
#pragma once

#include <string>
#include <vector>

#include "vexa/gui/lists/listcolumns.h"

class wxMenu;

namespace vexa::model {
class Collection;
}

namespace vexa::gui {

// Appends the sort entries to `menu`. A column's label is the user's header
// text when `userNames` holds one, else its display name; its help text is
// "Sort by: %s" with that label. At most one range of identifiers is used:
// columns past it get no entry.
void appendSortEntries(wxMenu& menu, const model::Collection& collection, const UserColumnNames& userNames = {});

// Ticks the entries of the collection's current sort column and direction in
// a menu that holds the sort entries.
void tickSortEntries(wxMenu& menu, const model::Collection& collection);

// The column that a sort entry's identifier stands for; "" for identifiers
// outside the collection's columns.
std::string sortColumnOfCommand(const model::Collection& collection, int id);

}  // namespace vexa::gui
