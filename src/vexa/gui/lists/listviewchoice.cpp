/*
 * Keeps which columns a list shows, in what order and under which user texts, as plain data that
 * can be changed without a window. The full column list stays fixed after construction. The shown
 * list is edited directly, and the available list is derived from the two after each add or
 * remove. Moves and edits take positions from the caller, and the methods that change the shown
 * list answer the position to select next.
 */
#include "vexa/gui/lists/listviewchoice.h"

#include <algorithm>
#include <utility>

namespace vexa::gui {

namespace {

// `size` is the list's size after the change. Taking entry 2 out of three leaves size 2, so min(2,
// 1) selects 1; taking out the last remaining entry gives -1.
int keptPlace(int index, std::size_t size) {
    if (size == 0) return -1;
    return std::min(index, static_cast<int>(size) - 1);
}

bool inside(int index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

}  // namespace

ListViewChoice::ListViewChoice(std::vector<std::string> allColumns, std::vector<std::string> shown,
                               UserColumnNames userNames, DisplayName displayName)
    : all_(std::move(allColumns)),
      shown_(std::move(shown)),
      userNames_(std::move(userNames)),
      displayName_(std::move(displayName)) {
    rebuildAvailable();
}

// Must follow each change in which columns are shown; up and down skip it because they only
// reorder. With all = A, B, C, D and shown = C, A the result is B, D, in the order of `all_`.
void ListViewChoice::rebuildAvailable() {
    available_.clear();
    for (const std::string& c : all_)
        if (std::find(shown_.begin(), shown_.end(), c) == shown_.end()) available_.push_back(c);
}

std::vector<std::string> ListViewChoice::availableLabels() const {
    std::vector<std::string> out;
    for (const std::string& c : available_) out.push_back(displayName_(c));
    return out;
}

std::vector<std::string> ListViewChoice::shownLabels() const {
    std::vector<std::string> out;
    for (const std::string& c : shown_) {
        // The test is for an entry, not for a non-empty text, so a column renamed to an empty text
        // still takes the bracketed form.
        auto it = userNames_.find(c);
        out.push_back(it == userNames_.end() ? displayName_(c) : it->second + "  [" + displayName_(c) + "]");
    }
    return out;
}

int ListViewChoice::add(int availableIndex) {
    if (!inside(availableIndex, available_.size())) return -1;
    // Copy the name before the rebuild, which clears the list that `availableIndex` refers to.
    shown_.push_back(available_[static_cast<std::size_t>(availableIndex)]);
    rebuildAvailable();
    return keptPlace(availableIndex, available_.size());
}

int ListViewChoice::remove(int shownIndex) {
    if (!inside(shownIndex, shown_.size())) return -1;
    // A name that is not in `all_` disappears for good here, since the rebuild draws from `all_`
    // alone. The user's text stays in `userNames_` and applies again if the column is added back.
    shown_.erase(shown_.begin() + shownIndex);
    rebuildAvailable();
    return keptPlace(shownIndex, shown_.size());
}

int ListViewChoice::up(int shownIndex) {
    if (!inside(shownIndex, shown_.size())) return -1;
    if (shownIndex == 0) return 0;
    std::swap(shown_[static_cast<std::size_t>(shownIndex)], shown_[static_cast<std::size_t>(shownIndex - 1)]);
    return shownIndex - 1;
}

int ListViewChoice::down(int shownIndex) {
    if (!inside(shownIndex, shown_.size())) return -1;
    if (static_cast<std::size_t>(shownIndex) + 1 == shown_.size()) return shownIndex;
    std::swap(shown_[static_cast<std::size_t>(shownIndex)], shown_[static_cast<std::size_t>(shownIndex + 1)]);
    return shownIndex + 1;
}

std::string ListViewChoice::getUserName(int shownIndex) const {
    if (!inside(shownIndex, shown_.size())) return {};
    auto it = userNames_.find(shown_[static_cast<std::size_t>(shownIndex)]);
    return it == userNames_.end() ? std::string() : it->second;
}

void ListViewChoice::rename(int shownIndex, const std::string& text) {
    if (!inside(shownIndex, shown_.size())) return;
    // The text is keyed by column name, not position, so it follows the column through later
    // moves.
    userNames_[shown_[static_cast<std::size_t>(shownIndex)]] = text;
}

}  // namespace vexa::gui
