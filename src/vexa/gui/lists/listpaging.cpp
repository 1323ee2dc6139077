#include "vexa/gui/lists/listpaging.h"

#include <algorithm>

namespace vexa::gui {

long nextPageRow(long selected, long top, long perPage, long count) {
    const long last = count - 1;
    const long bottom = std::min(top + std::max(perPage, 1L) - 1, last);
    const long from = selected < 0 ? 0 : selected;
    if (from < bottom) return bottom;
    return std::min(from + std::max(perPage, 1L), last);
}

long prevPageRow(long selected, long top, long perPage) {
    if (selected > top) return top;
    return std::max(selected - std::max(perPage, 1L), 0L);
}

}  // namespace vexa::gui
