#include "vexa/model/model.h"

#include <algorithm>
#include <exception>

#include "vexa/core/errors.h"
#include "vexa/core/logger.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"

namespace vexa::model {

Model::Model(persistence::Table& table) : table_(&table) { table.setModel(this); }

Model::~Model() {
    if (table_->getModel() == this) table_->setModel(nullptr);
}

// ---- collections ----------------------------------------------------------------

void Model::markAsSystemCollection(const std::string& name) {
    if (!isSystemCollection(name)) systemNames_.push_back(name);
}

bool Model::isSystemCollection(const std::string& name) const {
    return std::find(systemNames_.begin(), systemNames_.end(), name) != systemNames_.end();
}

void Model::addCollection(const std::string& name, std::shared_ptr<Collection> collection) {
    if (collections_.contains(name)) throw ValueError(formatText(_I("trying to overwrite collection: %s"), {name}));
    if (!collection || &collection->getModel() != this)
        throw ValueError(formatText(_I("collection %s belongs to another table"), {name}));
    collections_.emplace(name, std::move(collection));
    names_.push_back(name);
}

bool Model::deleteCollectionByName(const std::string& name) {
    if (!collections_.erase(name)) return false;
    std::erase(names_, name);
    return true;
}

void Model::renameCollectionByName(const std::string& oldName, const std::string& newName) {
    if (oldName == newName && collections_.contains(oldName)) return;
    auto it = collections_.find(oldName);
    if (it == collections_.end()) throw ValueError(formatText(_I("no such collection: %s"), {oldName}));
    if (collections_.contains(newName))
        throw ValueError(formatText(_I("trying to overwrite collection: %s"), {newName}));
    std::shared_ptr<Collection> collection = std::move(it->second);
    collections_.erase(it);
    collections_.emplace(newName, std::move(collection));
    std::replace(names_.begin(), names_.end(), oldName, newName);
}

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

std::string Model::getCollectionName(const Collection& collection) const {
    for (const auto& [name, held] : collections_)
        if (held.get() == &collection) return name;
    return {};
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
            debug("MODEL: collection " + getCollectionName(*collection) + " of " + table_->getName() +
                      " failed to take in a change",
                  e);
        }
    }
}

void Model::onAddObject(std::int64_t id) {
    toEveryCollection([id](Collection& c) { c.onAddObject(id); });
}

void Model::onUpdateObject(std::int64_t id) {
    toEveryCollection([id](Collection& c) { c.onUpdateObject(id); });
}

void Model::onRemoveObject(std::int64_t id) {
    toEveryCollection([id](Collection& c) { c.onRemoveObject(id); });
}

void Model::onDBChanged(const std::vector<std::int64_t>& ids) {
    toEveryCollection([&ids](Collection& c) { c.onDBChanged(ids); });
}

}  // namespace vexa::model
