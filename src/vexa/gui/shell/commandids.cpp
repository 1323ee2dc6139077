#include "vexa/gui/shell/commandids.h"

#include <stdexcept>

namespace vexa::gui {

int IdCounter::next(int count) {
    if (count < 1) throw std::invalid_argument("newId: count must be at least 1");
    // In 64 bits so that a huge count cannot wrap around the limit.
    if (static_cast<std::int64_t>(next_) + count >= limit_) throw std::runtime_error("out of id's !!");
    const int first = next_;
    next_ += count;
    return first;
}

int newId(int count) {
    // The six identifiers of the privileges dialog are taken when the
    // program loads; constants keep them free of initialisation order.
    static IdCounter counter(ID_REMOVE_USER_FROM_GROUP + 1);
    return counter.next(count);
}

}  // namespace vexa::gui
