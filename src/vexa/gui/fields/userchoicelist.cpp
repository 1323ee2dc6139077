/*
 * Keeps a decoded copy of a word list stored in the database and writes changes straight through
 * to it. After a write the words are not patched locally: announceChange() makes the lists
 * concerned read again, the changed one included. A registry of live objects, filled by the
 * constructor and emptied by the destructor, is how they find each other.
 */
#include "vexa/gui/fields/userchoicelist.h"

#include <algorithm>
#include <utility>

#include "vexa/core/errors.h"
#include "vexa/core/logger.h"
#include "vexa/persistence/database.h"

namespace vexa::gui {

namespace {

// The live list objects, for telling each other of changes (GUI thread only).
std::vector<UserChoiceList*>& liveLists() {
    static std::vector<UserChoiceList*> lists;
    return lists;
}

}  // namespace

UserChoiceList::UserChoiceList(persistence::Database& database, std::string name,
                               std::shared_ptr<const persistence::Type> type)
    : database_(database), name_(std::move(name)), type_(std::move(type)) {
    liveLists().push_back(this);
    read();
}

UserChoiceList::~UserChoiceList() { std::erase(liveLists(), this); }

void UserChoiceList::read() {
    std::vector<std::string> stored;
    try {
        stored = database_.getEnumChoices(name_);
    } catch (const std::exception& e) {
        debug("FIELD: the choice list " + name_ + " could not be read", e);
        return;
    }
    std::vector<std::string> words;
    words.reserve(stored.size());
    for (const std::string& s : stored) {
        try {
            // Stored bytes become a value and then its text form, the reverse of storedForm(). A
            // refused word is skipped alone and the rest still load.
            words.push_back(type_->toString(type_->fromSql(Bytes{s})));
        } catch (const VexaError& e) {
            debug("FIELD: the choice list " + name_ + " holds a word its type refuses", s, e);
        }
    }
    // Replaced only after the whole reading, so an early return above leaves the old words.
    choices_ = std::move(words);
}

std::string UserChoiceList::storedForm(const std::string& word) const {
    const Value stored = type_->toSql(type_->fromString(word));
    if (stored.isNone()) throw ValueError("an empty word cannot join a choice list");
    if (stored.isBytes()) return stored.asBytes().data;
    if (stored.isText()) return stored.asText();
    return stored.str();
}

void UserChoiceList::add(const std::string& word) {
    // When the type or the database throws, nothing is announced.
    database_.addEnumChoice(name_, storedForm(word));
    announceChange();
}

void UserChoiceList::remove(const std::string& word) {
    database_.removeEnumChoice(name_, storedForm(word));
    announceChange();
}

void UserChoiceList::announceChange() {
    // A copy: a listener may make or drop lists.
    const std::vector<UserChoiceList*> lists = liveLists();
    for (UserChoiceList* list : lists) {
        if (&list->database_ != &database_ || list->name_ != name_) continue;
        if (std::find(liveLists().begin(), liveLists().end(), list) == liveLists().end()) continue;
        // Read before telling, so that the listener finds the new words in getChoices().
        list->read();
        if (list->changed_) list->changed_();
    }
}

}  // namespace vexa::gui
