// The work of the list customisation dialog without its window: the columns
// not shown (left, always in the collection's column order), the shown
// columns (right, in the order chosen) and the header texts the user gave
// them. ListViewDialog shows one of these and turns its buttons into these
// calls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vexa/gui/lists/listcolumns.h"

namespace vexa::gui {

class ListViewChoice {
public:
    using DisplayName = std::function<std::string(const std::string& column)>;

    // `allColumns`: every column the list could show, in the collection's
    // order; `shown`: the shown columns in order (names that are not among
    // `allColumns` are kept until removed).
    ListViewChoice(std::vector<std::string> allColumns, std::vector<std::string> shown, UserColumnNames userNames,
                   DisplayName displayName);

    const std::vector<std::string>& getAvailable() const { return available_; }
    const std::vector<std::string>& getShown() const { return shown_; }
    const UserColumnNames& getUserColumnNames() const { return userNames_; }

    // The entries as the two lists show them: display names; a shown column
    // with a user text as that text, two blanks and the display name in
    // square brackets.
    std::vector<std::string> availableLabels() const;
    std::vector<std::string> shownLabels() const;

    // Each answers the entry to select afterwards in the list it changed
    // (-1 for none) and does nothing for an index outside its list.
    // Add moves a left entry to the end of the right list; Remove moves a
    // right entry back into its place in the collection's order. Both keep
    // the selection at the same place, limited to the list's end.
    int add(int availableIndex);
    int remove(int shownIndex);
    // Move a right entry one place; answer its new place.
    int up(int shownIndex);
    int down(int shownIndex);

    // The user's text of a shown column; empty when it has none.
    std::string getUserName(int shownIndex) const;
    // Sets the user's text of a shown column (an empty text too: it gives
    // an empty header).
    void rename(int shownIndex, const std::string& text);

private:
    void rebuildAvailable();

    std::vector<std::string> all_;
    std::vector<std::string> available_;
    std::vector<std::string> shown_;
    UserColumnNames userNames_;
    DisplayName displayName_;
};

}  // namespace vexa::gui
