// The word list of a combo field: words that users add and remove
// themselves, kept in the database's enumeration choices under a list name
// (the card description's userchoicesname). Every field and every
// workstation that names the same list shares it: a change made through one
// list object makes every list object of that name on the same Database
// read again and tell its field; other workstations' changes are seen at
// the next reading.
//
// Words are shown in the column type's text form and stored in its stored
// form. Only the GUI thread uses these lists.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vexa/persistence/dbtypes.h"

namespace vexa::persistence {
class Database;
}

namespace vexa::gui {

class UserChoiceList {
public:
    // Reads the list at once.
    UserChoiceList(persistence::Database& database, std::string name, std::shared_ptr<const persistence::Type> type);
    ~UserChoiceList();
    UserChoiceList(const UserChoiceList&) = delete;
    UserChoiceList& operator=(const UserChoiceList&) = delete;

    const std::string& getName() const { return name_; }
    // The words as last read, in the database's order.
    const std::vector<std::string>& getChoices() const { return choices_; }

    // Reads the list again. A failure is logged and keeps the words read
    // before; a stored word the type cannot read is left out (logged).
    void read();
    // Stores `word` (a text form of the type) in the list, or takes it out,
    // then makes every list of this name on this Database read again. The
    // type's error for a word it refuses, ValueError for one that stands for
    // no value; the database's errors.
    void add(const std::string& word);
    void remove(const std::string& word);

    // Runs after this list was read again because the list changed.
    void setChangeListener(std::function<void()> listener) { changed_ = std::move(listener); }

private:
    std::string storedForm(const std::string& word) const;
    // Every list object of this name on this Database: read again and tell.
    void announceChange();

    persistence::Database& database_;
    std::string name_;
    std::shared_ptr<const persistence::Type> type_;
    std::vector<std::string> choices_;
    std::function<void()> changed_;
};

}  // namespace vexa::gui
