// Page navigation of a list (the find dialog's page keys), as row arithmetic
// on what the list shows: the top visible row and the rows that fit on a
// page.
#pragma once

namespace vexa::gui {

// The row to select for "next page" in a list of `count` rows (count > 0):
// when the selected row (row 0 when `selected` is -1) lies above the bottom
// visible row, that bottom row; otherwise the row one page further, at most
// the last row.
long nextPageRow(long selected, long top, long perPage, long count);

// The row to select for "previous page": when the selected row lies below
// the top visible row, the top row; otherwise the row one page back, at
// least row 0.
long prevPageRow(long selected, long top, long perPage);

}  // namespace vexa::gui
