/*
 * Holds a table's open and saved collections by name and passes the table's record changes on to
 * the open ones. Each kind is kept in a map for lookup and a name list for order, and the two must
 * change together. A saved collection and its open counterpart are paired just by having the same
 * name, so opening, renaming and deleting work on both sides. System collections exist from
 * construction on and are left out of that pairing.
 */
#include "vexa/model/model.h"

#include <algorithm>
#include <exception>

#include "vexa/core/errors.h"
#include "vexa/core/globals.h"
#include "vexa/core/logger.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/collectionxml.h"

namespace vexa::model {

namespace {

// The name the collection file gives the collection that a table view shows.
constexpr const char* kDefaultName = "default";

// The word is translated, so the prefix depends on the language in use when it is asked for.
std::string temporaryNamePrefix() { return _I("Collection") + " #"; }

}  // namespace

bool isTemporaryCollectionName(const std::string& name) { return name.starts_with(temporaryNamePrefix()); }

// Builds the system collections first and registers with the table last. If an earlier step
// throws, the table is not left pointing at a half-built model.
Model::Model(persistence::Table& table, gui::TableView* view) : table_(&table), view_(view) {
    // Described tables always have columns; a bare one offers no methods.
    if (!table.getColumnNames().empty()) {
        const SearchMethod method = defaultSearchMethod(table);
        findMethods_.push_back(method);
        collectionMethods_.push_back(method);
    }
    // One query for all of them: they start alike, over the whole table.
    std::shared_ptr<Collection> first;
    for (const std::string& name : systemCollectionNames()) {
        auto collection = first ? std::make_shared<Collection>(*this, *first) : std::make_shared<Collection>(*this);
        if (!first) first = collection;
        addSystemCollection(name, std::move(collection));
    }
    table.setModel(this);
}

const std::vector<std::string>& Model::systemCollectionNames() {
    static const std::vector<std::string> names = {kDefaultName, "find", "collection", "selection", "dialog-temp"};
    return names;
}

// The table may have been given another model since; that registration must survive, so the
// pointer is cleared only if it is still this one.
Model::~Model() {
    if (table_->getModel() == this) table_->setModel(nullptr);
}

// ---- collections ----------------------------------------------------------------

void Model::markAsSystemCollection(const std::string& name) {
    if (!isSystemCollection(name)) systemNames_.push_back(name);
}

// Adding comes first because it throws on a taken name; the name is then not marked as a system
// name.
void Model::addSystemCollection(const std::string& name, std::shared_ptr<Collection> collection) {
    addCollection(name, std::move(collection));
    markAsSystemCollection(name);
}

bool Model::isSystemCollection(const std::string& name) const {
    return std::find(systemNames_.begin(), systemNames_.end(), name) != systemNames_.end();
}

// Both checks run before anything is stored, so a refused collection changes neither the map nor
// the name list. The model test compares addresses: a collection built for another Model object is
// refused even if the names match.
void Model::addCollection(const std::string& name, std::shared_ptr<Collection> collection) {
    if (collections_.contains(name)) throw ValueError(formatText(_I("trying to overwrite collection: %s"), {name}));
    if (!collection || &collection->getModel() != this)
        throw ValueError(formatText(_I("collection %s belongs to another table"), {name}));
    collections_.emplace(name, std::move(collection));
    names_.push_back(name);
}

// Removes the model's own reference; a caller that still holds the shared pointer keeps the
// collection alive. Returns false for an unknown name.
bool Model::deleteCollectionByName(const std::string& name) {
    if (!collections_.erase(name)) return false;
    std::erase(names_, name);
    return true;
}

void Model::renameCollectionByName(const std::string& oldName, const std::string& newName) {
    // Renaming to the same name does nothing, but only for a name that exists. An unknown one goes
    // on to the "no such collection" error.
    if (oldName == newName && collections_.contains(oldName)) return;
    auto it = collections_.find(oldName);
    if (it == collections_.end()) throw ValueError(formatText(_I("no such collection: %s"), {oldName}));
    if (collections_.contains(newName))
        throw ValueError(formatText(_I("trying to overwrite collection: %s"), {newName}));
    // The pointer is moved out before its map entry is erased, so the collection survives the
    // change of key.
    std::shared_ptr<Collection> collection = std::move(it->second);
    collections_.erase(it);
    collections_.emplace(newName, std::move(collection));
    // Replaces the name in place, so a renamed collection keeps its position in the order.
    std::replace(names_.begin(), names_.end(), oldName, newName);
}

// Returns shared pointers in the order the names were added. at() throws if a listed name is not
// in the map, so the two must never drift apart.
std::vector<std::shared_ptr<Collection>> Model::getCollections() const {
    std::vector<std::shared_ptr<Collection>> out;
    out.reserve(names_.size());
    for (const std::string& name : names_) out.push_back(collections_.at(name));
    return out;
}

std::shared_ptr<Collection> Model::getCollectionByName(const std::string& name) const {
    auto it = collections_.find(name);
    return it == collections_.end() ? nullptr : it->second;
}

// Finds the collection by address, not by content. The result is empty when this model does not
// hold it.
std::string Model::getCollectionName(const Collection& collection) const {
    for (const auto& [name, held] : collections_)
        if (held.get() == &collection) return name;
    return {};
}

// ---- saved collections ----------------------------------------------------------

void Model::addInactiveCollection(const std::string& name, std::shared_ptr<InactiveCollection> collection) {
    if (inactive_.contains(name))
        throw ValueError(formatText(_I("trying to overwrite inactive collection: %s"), {name}));
    if (!collection || &collection->getModel() != this)
        throw ValueError(formatText(_I("collection %s belongs to another table"), {name}));
    inactive_.emplace(name, std::move(collection));
    inactiveNames_.push_back(name);
}

bool Model::deleteInactiveCollectionByName(const std::string& name) {
    if (!inactive_.erase(name)) return false;
    std::erase(inactiveNames_, name);
    return true;
}

// Unlike renameCollectionByName, this looks the old name up first, so the same-name shortcut can
// come after the check for existence.
void Model::renameInactiveCollectionByName(const std::string& oldName, const std::string& newName) {
    auto it = inactive_.find(oldName);
    if (it == inactive_.end()) throw ValueError(formatText(_I("no such saved collection: %s"), {oldName}));
    if (oldName == newName) return;
    if (inactive_.contains(newName))
        throw ValueError(formatText(_I("trying to overwrite inactive collection: %s"), {newName}));
    std::shared_ptr<InactiveCollection> collection = std::move(it->second);
    inactive_.erase(it);
    inactive_.emplace(newName, std::move(collection));
    std::replace(inactiveNames_.begin(), inactiveNames_.end(), oldName, newName);
}

std::shared_ptr<InactiveCollection> Model::getInactiveCollectionByName(const std::string& name) const {
    auto it = inactive_.find(name);
    return it == inactive_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<InactiveCollection>> Model::getInactiveCollections() const {
    std::vector<std::shared_ptr<InactiveCollection>> out;
    out.reserve(inactiveNames_.size());
    for (const std::string& name : inactiveNames_) out.push_back(inactive_.at(name));
    return out;
}

std::string Model::getInactiveCollectionName(const InactiveCollection& collection) const {
    for (const auto& [name, held] : inactive_)
        if (held.get() == &collection) return name;
    return {};
}

// The two belong together when the saved one's name leads to exactly this open object. Another
// collection opened later under the same name does not match, and neither does a saved one that
// was deleted, since its name comes back empty.
bool Model::isOpenCollectionOf(const InactiveCollection& saved, const Collection& open) const {
    const std::string name = getInactiveCollectionName(saved);
    return !name.empty() && getCollectionByName(name).get() == &open;
}

// Returns the collection already open under the name, or builds one from the saved data. Either
// way the other saved collections that are open get closed afterwards, so at most this one remains
// open beside the system collections and those without a saved counterpart.
std::shared_ptr<Collection> Model::openSavedCollection(const std::string& name) {
    const std::shared_ptr<InactiveCollection> saved = getInactiveCollectionByName(name);
    if (!saved) throw ValueError(formatText(_I("no such saved collection: %s"), {name}));
    // A saved collection may bear a system collection's name, for instance after being added
    // directly. Opening it would hand out the system collection in its place, so it is refused.
    if (isSystemCollection(name)) throw ValueError(formatText(_I("trying to overwrite collection: %s"), {name}));

    std::shared_ptr<Collection> open = getCollectionByName(name);
    if (!open) {
        open = std::make_shared<Collection>(*this, saved->getConditions(), saved->getSortColumnName(),
                                            saved->getSortAscending());
        open->setSelection(saved->getSelection());
        // The saved record may have been deleted or may no longer meet the conditions, so its id
        // is set only if the new list contains it.
        if (open->contains(saved->getCurrentId())) open->setCurrentNumberById(saved->getCurrentId());

        // The hooks hold the saved collection weakly and follow only while
        // the collection is its open one: a closed, renamed or deleted pair
        // stops following without having to unregister anything.
        const std::weak_ptr<InactiveCollection> follower = saved;
        // Makes one listener per hook. Each locks the weak pointer for the length of the call and
        // checks the pairing again every time, because names may have changed since it was
        // registered.
        const auto follow = [follower](void (InactiveCollection::*hook)(const Collection&)) {
            return [follower, hook](Collection& c) {
                const std::shared_ptr<InactiveCollection> s = follower.lock();
                if (s && c.getModel().isOpenCollectionOf(*s, c)) ((*s).*hook)(c);
            };
        };
        // Drops the subscriptions kept from an earlier opening under this name before storing
        // those of the new collection.
        std::vector<Subscription>& followers = savedCollectionFollowers_[name];
        followers.clear();
        followers.push_back(open->addSelectionChangedListener(follow(&InactiveCollection::onSelectionChanged)));
        followers.push_back(open->addSortingChangedListener(follow(&InactiveCollection::onSortingChanged)));
        followers.push_back(open->addCurrentIdChangedListener(follow(&InactiveCollection::onCurrentIdChanged)));
        // From here on the hooks take effect: before the collection is held under the name,
        // isOpenCollectionOf answers false and they copy nothing.
        addCollection(name, open);
    }
    closeSavedCollections(name);
    return open;
}

// Closes an open collection only if a saved one has the same name, so its data remains and it can
// be opened again. Collections without a saved counterpart stay open.
void Model::closeSavedCollections(const std::string& except) {
    for (const std::string& name : getCollectionNames())
        if (name != except && inactive_.contains(name) && !isSystemCollection(name)) deleteCollectionByName(name);
}

std::string collectionNameMessage(CollectionNameCheck check) {
    switch (check) {
        case CollectionNameCheck::ok: return {};
        case CollectionNameCheck::invalid: return _I("Invalid collection name, the name may not be empty nor contain a '?'");
        case CollectionNameCheck::taken: return _I("Collection name already exists");
    }
    return {};
}

// Everything that can be refused is checked before the first rename. checkCollectionName looks at
// both the saved and the open names, so the second rename cannot meet a taken name after the first
// has succeeded.
void Model::renameSavedCollection(const std::string& oldName, const std::string& newName) {
    if (!inactive_.contains(oldName)) throw ValueError(formatText(_I("no such saved collection: %s"), {oldName}));
    if (oldName == newName) return;
    if (const CollectionNameCheck check = checkCollectionName(newName); check != CollectionNameCheck::ok)
        throw ValueError(collectionNameMessage(check) + ": " + newName);
    // Decided under the old name, before the saved collection moves. A system collection that
    // merely shares the name is not renamed.
    const bool isOpen = collections_.contains(oldName) && !isSystemCollection(oldName);
    renameInactiveCollectionByName(oldName, newName);
    if (isOpen) renameCollectionByName(oldName, newName);
}

// The saved data goes first, and its absence ends the call, so an open collection without a saved
// counterpart is not closed by this method.
bool Model::deleteSavedCollection(const std::string& name) {
    if (!deleteInactiveCollectionByName(name)) return false;
    if (!isSystemCollection(name)) deleteCollectionByName(name);
    return true;
}

// Counts up from 0 and takes the first number not used by a saved collection. With "Collection #0"
// and "Collection #2" saved, the proposal is "Collection #1".
std::string Model::proposeCollectionName() const {
    for (std::int64_t n = 0;; ++n) {
        std::string name = temporaryNamePrefix() + std::to_string(n);
        if (!inactive_.contains(name)) return name;
    }
}

// The form of the name is judged before its use, so an empty name is reported as invalid, not as
// taken.
CollectionNameCheck Model::checkCollectionName(const std::string& name) const {
    if (name.empty() || name.find('?') != std::string::npos) return CollectionNameCheck::invalid;
    // "default" names the shown collection in the collection file; a saved
    // collection of that name would overwrite it when the file is read.
    if (name == kDefaultName || inactive_.contains(name) || collections_.contains(name))
        return CollectionNameCheck::taken;
    return CollectionNameCheck::ok;
}

// ---- the table's changes --------------------------------------------------------

template <class Step>
void Model::toEveryCollection(const Step& step) {
    // On a copy: a listener may add or remove collections meanwhile, and the
    // copy keeps each collection alive until it had the change. The table
    // has written the change already, so a failing collection is logged
    // rather than reported to the table's caller as a failed write.
    for (const std::shared_ptr<Collection>& collection : getCollections()) {
        try {
            step(*collection);
        } catch (const std::exception& e) {
            // The name is looked up at this point and is empty if a listener has taken the
            // collection out of the model during the step.
            debug("MODEL: collection " + getCollectionName(*collection) + " of " + table_->getName() +
                      " failed to take in a change",
                  e);
        }
    }
}

namespace {

// Whether a record this workstation has just written meets lists of
// conditions, asking the table once per distinct list: most of a model's
// collections (the idle system ones) have the same conditions, often none.
// A list without conditions asks only whether the record is there, which
// a live record just written is; in reverse-delete mode the table is asked.
class MeetsMemo {
public:
    // Keeps a reference to the table and answers for one id at one moment. Use a new memo for each
    // change, since a later write could make the remembered answers wrong.
    MeetsMemo(const persistence::Table& table, std::int64_t id) : table_(table), id_(id) {}
    bool meets(const persistence::ConditionList& conditions) {
        // A list whose entries are all null counts as having no conditions, just like an empty
        // list.
        const bool none = std::all_of(conditions.begin(), conditions.end(), [](const auto& c) { return !c; });
        if (none && !runState().reverseDelete) return true;
        for (const auto& [known, answer] : answers_)
            if (persistence::sameConditions(known, conditions)) return answer;
        // The answer is stored only after the query succeeds. Three collections with equal
        // conditions thus cost one query, but a query that throws is tried again for the next
        // collection.
        const bool answer = table_.checkObjectWithConditions(id_, conditions);
        answers_.emplace_back(conditions, answer);
        return answer;
    }

private:
    const persistence::Table& table_;
    std::int64_t id_;
    std::vector<std::pair<persistence::ConditionList, bool>> answers_;
};

}  // namespace

// The memo is shared by all steps of this one change. It is asked inside the step, so a failing
// query is caught and logged for that collection while the others go on.
void Model::onAddObject(std::int64_t id) {
    MeetsMemo memo(*table_, id);
    toEveryCollection([id, &memo](Collection& c) { c.onAddObject(id, memo.meets(c.getConditions())); });
}

// The conditions are tested again because the new values may bring the record into a collection or
// take it out.
void Model::onUpdateObject(std::int64_t id) {
    MeetsMemo memo(*table_, id);
    toEveryCollection([id, &memo](Collection& c) { c.onUpdateObject(id, memo.meets(c.getConditions())); });
}

// No memo here: a removed record leaves a collection whatever its conditions are.
void Model::onRemoveObject(std::int64_t id) {
    toEveryCollection([id](Collection& c) { c.onRemoveObject(id); });
}

void Model::onDBChanged(const std::vector<std::int64_t>& ids) {
    toEveryCollection([&ids](Collection& c) { c.onDBChanged(ids); });
}

// Tells each collection that all the records it lists may have changed. The ids are copied first,
// so the list passed in stays stable while the collection updates its own. Empty collections have
// nothing to check and are skipped.
void Model::onRecordsPurged() {
    toEveryCollection([](Collection& c) {
        const std::vector<std::int64_t> ids = c.getIdList();
        if (!ids.empty()) c.onDBChanged(ids);
    });
}

}  // namespace vexa::model
