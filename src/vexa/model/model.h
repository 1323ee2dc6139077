// The model of one described table: the table's hub in the record model. It
// holds the table's open collections by name (the system collections the
// main window creates, the open saved collection, and collections that
// fields and dialogs make for themselves) and passes every change of its
// table to all of them: it is the table's model hook, set on construction.
//
// Search methods, saved collections that are not open and the collection
// file belong here too and join this class as they are built.
//
// Models live as long as their table's view; only the GUI thread uses them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vexa/persistence/table.h"

namespace vexa::model {

class Collection;

class Model : public persistence::TableModel {
public:
    // Registers itself as `table`'s model.
    explicit Model(persistence::Table& table);
    // Unregisters from the table when it is still the table's model.
    ~Model() override;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    persistence::Table& getTable() const { return *table_; }

    // ---- collections ----------------------------------------------------------

    // Marks a name as a system collection: one that always exists as an
    // open collection ("default", "find", ...).
    void markAsSystemCollection(const std::string& name);
    bool isSystemCollection(const std::string& name) const;

    // Holds `collection` (a collection of this model) under `name`, after
    // the others. ValueError "trying to overwrite collection: %s" when the
    // name is taken; ValueError for a collection of another model.
    void addCollection(const std::string& name, std::shared_ptr<Collection> collection);
    // Lets go of a collection; false when no collection has that name.
    bool deleteCollectionByName(const std::string& name);
    // Renames a collection, which keeps its place among the names. ValueError
    // when `oldName` is no collection or `newName` is taken by another.
    void renameCollectionByName(const std::string& oldName, const std::string& newName);
    // The collections and their names in order of addition (copies).
    std::vector<std::shared_ptr<Collection>> getCollections() const;
    std::vector<std::string> getCollectionNames() const { return names_; }
    // The collection of that name, or nullptr.
    std::shared_ptr<Collection> getCollectionByName(const std::string& name) const;
    std::shared_ptr<Collection> getCollection(const std::string& name) const { return getCollectionByName(name); }
    // The name under which `collection` is held; "" when it is not.
    std::string getCollectionName(const Collection& collection) const;
    bool holds(const Collection& collection) const { return !getCollectionName(collection).empty(); }

    // ---- the table's changes (persistence::TableModel) -----------------------
    // Each passes the change to every open collection, in order of addition.
    // The table calls them after its write, so a collection that fails to
    // take the change in (a faulty listener) is logged and the others still
    // get it; nothing is thrown back to the table.

    void onAddObject(std::int64_t id) override;
    void onUpdateObject(std::int64_t id) override;
    void onRemoveObject(std::int64_t id) override;
    void onDBChanged(const std::vector<std::int64_t>& ids) override;

private:
    template <class Step>
    void toEveryCollection(const Step& step);

    persistence::Table* table_;
    std::vector<std::string> names_;  // in order of addition
    std::map<std::string, std::shared_ptr<Collection>> collections_;
    std::vector<std::string> systemNames_;
};

}  // namespace vexa::model
