// The model of one described table: the table's hub in the record model. It
// holds
//   - the table's open collections by name: the system collections it makes
//     itself ("default", "find", "collection", "selection", "dialog-temp"),
//     the one saved collection that is open, and collections that fields and
//     dialogs make for themselves;
//   - the table's saved collections (InactiveCollection), of which at most
//     one is open at a time, under the same name;
//   - the search methods that the find and collection dialogs offer, the
//     default method first.
// It passes every change of its table to all open collections: it is the
// table's model hook, set on construction. It reads and writes the table's
// part of "collection.xml" (the "collections" element) and reads the search
// templates of the table's description file.
//
// Saved collections whose name has the form the table view proposes for a
// new one ("Collection #3", translated) are temporary: they last for the run
// and are not written.
//
// Models live for the whole run; only the GUI thread uses them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "vexa/core/listenerlist.h"
#include "vexa/model/inactivecollection.h"
#include "vexa/model/searchmethod.h"
#include "vexa/persistence/table.h"

namespace vexa::gui {
class TableView;
}

namespace vexa::model {

class Collection;

// Whether a name may be given to a saved collection.
enum class CollectionNameCheck {
    ok,
    // Empty, or holding a "?" (names are the last part of a view URL, whose
    // arguments begin at "?").
    invalid,
    // A saved or open collection of the model already has it.
    taken,
};

// The message for the user that a check's answer gives (translated; empty
// for `ok`).
std::string collectionNameMessage(CollectionNameCheck check);

// Whether a saved collection's name has the form proposed for a new one: the
// translation of "Collection" followed by " #". Such collections are not
// written to "collection.xml".
bool isTemporaryCollectionName(const std::string& name);

class Model : public persistence::TableModel {
public:
    // Registers itself as `table`'s model, offers the table's default search
    // method as its first find and collection method, and holds the system
    // collections (systemCollectionNames), each over the whole table, in
    // that order. `view` is not owned. The queries' errors are thrown.
    explicit Model(persistence::Table& table, gui::TableView* view = nullptr);
    // Unregisters from the table when it is still the table's model.
    ~Model() override;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    persistence::Table& getTable() const { return *table_; }
    // The table view that shows this model, or nullptr; not owned.
    gui::TableView* getView() const { return view_; }
    void setView(gui::TableView* view) { view_ = view; }

    // ---- collections ----------------------------------------------------------

    // The collections every model holds from the start: "default" (the one
    // its table view shows), "find", "collection", "selection" (the search
    // dialogs') and "dialog-temp" (the record dialog's).
    static const std::vector<std::string>& systemCollectionNames();

    // Marks a name as a system collection: one that always exists as an
    // open collection ("default", "find", ...).
    void markAsSystemCollection(const std::string& name);
    // Holds `collection` under `name` (as addCollection) as a system
    // collection: one that closing saved collections leaves alone.
    void addSystemCollection(const std::string& name, std::shared_ptr<Collection> collection);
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

    // ---- saved collections ----------------------------------------------------

    // Holds a saved collection (of this model) under `name`, after the others.
    // ValueError "trying to overwrite inactive collection: %s" when the name
    // is taken; ValueError for one of another model. Nothing changes then.
    void addInactiveCollection(const std::string& name, std::shared_ptr<InactiveCollection> collection);
    // Lets go of a saved collection (not of its open collection); false when
    // there is none of that name.
    bool deleteInactiveCollectionByName(const std::string& name);
    // Renames a saved collection, which keeps its place among the names
    // (not its open collection). ValueError when `oldName` is none or
    // `newName` is taken by another.
    void renameInactiveCollectionByName(const std::string& oldName, const std::string& newName);
    // The saved collection of that name, or nullptr.
    std::shared_ptr<InactiveCollection> getInactiveCollectionByName(const std::string& name) const;
    // Names and collections in order of addition (copies).
    std::vector<std::string> getInactiveCollectionNames() const { return inactiveNames_; }
    std::vector<std::shared_ptr<InactiveCollection>> getInactiveCollections() const;
    // The name under which `collection` is held; "" when it is not.
    std::string getInactiveCollectionName(const InactiveCollection& collection) const;

    // Opens the saved collection `name` and answers the open collection: a
    // Collection built from its conditions and sort, with its selection and
    // its current record, held under the same name; the saved collection
    // follows the open one's selection, sort and current record from then
    // on. An already open one is answered as it is. Every other open saved
    // collection (not a system collection) is closed, so at most one is open.
    // ValueError when there is no saved collection of that name or a system
    // collection has it; the query's errors. Nothing changes then.
    std::shared_ptr<Collection> openSavedCollection(const std::string& name);
    // Closes (lets go of) every open saved collection except `except`; system
    // collections stay.
    void closeSavedCollections(const std::string& except = {});
    // Renames a saved collection together with its open collection.
    // ValueError when `oldName` is no saved collection or `newName` cannot
    // be given (checkCollectionName); nothing changes then.
    void renameSavedCollection(const std::string& oldName, const std::string& newName);
    // Lets go of a saved collection and its open collection; false when there
    // is no saved collection of that name.
    bool deleteSavedCollection(const std::string& name);

    // The name the table view proposes for a new saved collection: the
    // translation of "Collection" and " #%i" with the smallest number from 0
    // that no saved collection has.
    std::string proposeCollectionName() const;
    // Whether `name` may be given to a new saved collection: not empty,
    // without "?", and not the name of a saved or open collection of this
    // model (nor "default", which the collection file reserves).
    CollectionNameCheck checkCollectionName(const std::string& name) const;
    bool isValidCollectionName(const std::string& name) const {
        return checkCollectionName(name) == CollectionNameCheck::ok;
    }

    // ---- search methods -------------------------------------------------------

    // Copies, the default method first.
    std::vector<SearchMethod> getFindMethods() const { return findMethods_; }
    void addFindMethod(SearchMethod method) { findMethods_.push_back(std::move(method)); }
    std::vector<SearchMethod> getCollectionMethods() const { return collectionMethods_; }
    void addCollectionMethod(SearchMethod method) { collectionMethods_.push_back(std::move(method)); }
    // Reads the templates element of the table's description file: its first
    // child element holds find templates, its second collection templates;
    // each becomes a method after those already there, in document order.
    // DescriptionError for a faulty template (searchmethod.h); then no method
    // of the element is added.
    void createTemplates(pugi::xml_node templatesElement);

    // ---- exports ----------------------------------------------------------------
    // The table's exports by name (its view description's, "_default" the
    // default one); the table answers them (persistence::Table::getExports).
    void setExports(persistence::ExportMap exports) { exports_ = std::move(exports); }
    persistence::ExportMap getExports() const override { return exports_; }

    // ---- files ----------------------------------------------------------------

    // Appends the "collections" element of "collection.xml" to `parent` and
    // answers it: the "default" collection as it is open, then every saved
    // collection whose name is not temporary, in order of addition, then
    // the entries the last `setCollection` could not read, as they were
    // (unless a collection of the model has taken their name since), so that
    // writing the file never drops what could not be read. The caller may
    // move the element elsewhere in the same document. ValueError for a
    // condition without a text form (nothing is appended then).
    pugi::xml_node createCollection(pugi::xml_node parent) const;
    // Reads the table's card element of "collection.xml" (its first child
    // element is the "collections" element) entry by entry: "default" sets
    // the default collection's conditions, sort and selection (each
    // re-queries); any other name becomes a saved collection (current id 1).
    // An entry that cannot be taken (malformed, a column the table no longer
    // has, a name that cannot be given or is given twice, no "default"
    // collection to set) changes nothing, is kept for `createCollection`, and
    // its message (naming the collection, the table and the fault) is
    // logged and answered; the other entries are read.
    std::vector<std::string> setCollection(pugi::xml_node cardElement);
    // Appends the model's part of "configuration.xml" to `parent`: an empty
    // "model" element, which it answers.
    pugi::xml_node createConfiguration(pugi::xml_node parent) const;
    // The model keeps no configuration.
    void setConfiguration(pugi::xml_node element) {}

    // ---- the table's changes (persistence::TableModel) -----------------------
    // Each passes the change to every open collection, in order of addition.
    // The table calls them after its write, so a collection that fails to
    // take the change in (a faulty listener) is logged and the others still
    // get it; nothing is thrown back to the table.

    void onAddObject(std::int64_t id) override;
    void onUpdateObject(std::int64_t id) override;
    void onRemoveObject(std::int64_t id) override;
    void onDBChanged(const std::vector<std::int64_t>& ids) override;
    // Every open collection checks each of its ids again.
    void onRecordsPurged() override;

private:
    template <class Step>
    void toEveryCollection(const Step& step);
    // Whether `open` is the open collection of `saved`: held under its name.
    bool isOpenCollectionOf(const InactiveCollection& saved, const Collection& open) const;

    persistence::Table* table_;
    gui::TableView* view_;
    std::vector<std::string> names_;  // in order of addition
    std::map<std::string, std::shared_ptr<Collection>> collections_;
    std::vector<std::string> systemNames_;
    std::vector<std::string> inactiveNames_;  // in order of addition
    std::map<std::string, std::shared_ptr<InactiveCollection>> inactive_;
    // The hooks by which each opened saved collection follows its open
    // collection, by name; replaced when the name is opened again.
    std::map<std::string, std::vector<Subscription>> savedCollectionFollowers_;
    std::vector<SearchMethod> findMethods_;
    std::vector<SearchMethod> collectionMethods_;
    persistence::ExportMap exports_;
    // The entries of "collection.xml" that could not be read, as they were.
    pugi::xml_document unreadEntries_;
};

}  // namespace vexa::model
