// One described table: the data interface that application code and the
// record model use instead of the Database. A Table knows its columns with
// their types and external names, its relations to other tables and the
// tables that refer to it; it converts between program values and stored
// values, keeps the records it has read or added in a bounded cache of
// DBObjects (recordcache.h), answers id queries with conditions, and tells
// its model (the record model's hub for this table) about every change
// after it was written, so that open collections follow.
//
// The Database creates one Table per described table during schema
// synchronisation and keeps it for the whole run; relations and referees
// point at other registered tables of the same Database. Only the GUI
// thread uses tables.
//
// Versions: the last known version is the highest version of this table
// whose changes this workstation has taken in. Another workstation's change
// can get a version below one of ours (it committed in between) or equal to
// one (two writers at the same moment), so the table remembers which
// changes above that version it made itself, and onDBChanged reports every
// change it has not seen rather than only those above the last version.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vexa/persistence/conditions.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/dbtypes.h"
#include "vexa/persistence/recordcache.h"
#include "vexa/persistence/recordtypes.h"

namespace vexa::persistence {

class Database;

// Export name -> the column paths it writes (the table view's export
// descriptions; "_default" is the default export).
using ExportMap = std::map<std::string, std::vector<std::string>>;

// What a Table tells the model of its table. The record model implements
// it; a table without a model tells nobody.
class TableModel {
public:
    virtual ~TableModel() = default;
    // A record this workstation added, changed or removed through the table;
    // called after the write succeeded.
    virtual void onAddObject(std::int64_t id) = 0;
    virtual void onUpdateObject(std::int64_t id) = 0;
    virtual void onRemoveObject(std::int64_t id) = 0;
    // Records other workstations changed (added, updated or removed), in the
    // order of their versions; never empty.
    virtual void onDBChanged(const std::vector<std::int64_t>& ids) = 0;
    // Records were removed for good (the database was compressed) whose
    // removal this workstation may not have taken in: every id the model
    // holds is to be checked again. Nothing by default.
    virtual void onRecordsPurged() {}
    // The export descriptions of the table's view; none by default.
    virtual ExportMap getExports() const { return {}; }
};

class Table {
public:
    // A relation column of another table that points at this one.
    struct Referee {
        std::string column;
        Table* table;
        bool operator==(const Referee&) const = default;
    };

    // `types` runs parallel to `columnNames`; `externalNames` holds only the
    // columns that have one. The relations are set up afterwards.
    Table(Database& database, std::string name, std::vector<std::string> columnNames,
          std::vector<std::shared_ptr<const Type>> types, std::map<std::string, std::string> externalNames);
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    Database& getDatabase() const { return *database_; }
    const std::string& getName() const { return name_; }

    // ---- columns ----------------------------------------------------------

    // The described columns in order (meta columns excluded).
    const std::vector<std::string>& getColumnNames() const { return columnNames_; }
    const std::vector<std::shared_ptr<const Type>>& getColumnTypes() const { return types_; }
    const std::map<std::string, std::shared_ptr<const Type>>& getTypeMap() const { return typeMap_; }
    // Whether `column` is a described column (no paths).
    bool hasColumn(const std::string& column) const { return typeMap_.contains(column); }
    // The type of a described column; throws ValueError for any other name.
    const std::shared_ptr<const Type>& getColumnType(const std::string& column) const;
    // A described column, or a one-level path "<relation column>.<column of
    // the referenced table>". Deeper paths answer false.
    bool columnExists(const std::string& column) const;

    // Column name -> external name, for the columns that have one.
    const std::map<std::string, std::string>& getExternalNameMap() const { return externalNames_; }
    // The external name of a column, or the column name when it has none;
    // for a one-level path the relation column's external name, a dot and
    // the referenced table's external name of the second part. A path whose
    // first part is no relation column raises ValueError.
    std::string getExternalColumnName(const std::string& column) const;

    // ---- relations and referees -------------------------------------------

    // Links each relation column to the registered table its type names; the
    // Database calls it once all tables exist.
    void setRelations(std::vector<std::pair<std::string, Table*>> relations);
    // The relation columns in column order, the tables they point at, and
    // the map between them.
    std::vector<std::string> getRelationColumnNames() const;
    std::vector<Table*> getRelationTables() const;
    const std::map<std::string, Table*>& getRelationTableMap() const { return relationMap_; }
    // The table a relation column points at; nullptr for any other name.
    Table* getRelationTable(const std::string& column) const;

    void addReferee(const std::string& column, Table* table);
    const std::vector<Referee>& getReferees() const { return referees_; }

    // ---- records ----------------------------------------------------------

    // The record object of `id`: the cached one, else read (GetError when
    // the id is not in the current mode), cached and answered.
    std::shared_ptr<DBObject> getObjectById(std::int64_t id);
    // The text forms of `columns` of record `id` as stored now, read past
    // the cache (see Database::getRecordColumns for the errors).
    std::map<std::string, std::string> getFreshStringValues(std::int64_t id, const std::vector<std::string>& columns);
    // Adds a record with every described column given as a program value.
    // AddError "unknown column: %r" and "invalid value in field: %s,
    // value=`%s`" before anything is written; the record store's AddError
    // for missing columns. Caches the new object and tells the model.
    std::shared_ptr<DBObject> addObject(const ValuesMap& values);
    // Stores all values of `object` (a record of this table) and tells the
    // model. The record store's UpdateError; DeletedError for a removed one.
    void updateObject(DBObject& object);
    // Adds a record as addObject does, but only when the table has no
    // record; of workstations doing so at the same moment exactly one adds.
    // Answers the new object, or nullptr when the table held a record.
    std::shared_ptr<DBObject> addObjectWhenEmpty(const ValuesMap& values);
    // Adds the records of `rows` (program values, as addObject) only when
    // the table has never held a record, removed ones included; every row is
    // checked before any is written, and either all are added or none.
    // Answers the number added: 0 when the table held a record.
    std::size_t addObjectsToUnusedTable(const std::vector<ValuesMap>& rows);
    // Adds one to the counter in `column` of record `id` in the database in
    // one step (see Database::stepCounter) and answers the new number; the
    // cached object is evicted and the model told of the change.
    std::int64_t stepCounter(std::int64_t id, const std::string& column, std::int64_t emptyValue);
    // Removes the record; a cached object is flagged deleted and evicted.
    // Tells the model. The record store's RemoveError.
    void removeObjectById(std::int64_t id);
    // The Database calls this for an add of a bulk write whose batch could
    // not be committed: the record is gone, so its object is flagged deleted
    // and evicted, the last known version goes back below it, and the model
    // hears of it as removed.
    void onAddLost(std::int64_t id, std::int64_t version);
    // The same for a change of an existing record made in such a batch (a
    // counter step): the record is as it was before, so its object is
    // evicted, the last known version goes back below the change, and the
    // model hears of the record as changed.
    void onChangeLost(std::int64_t id, std::int64_t version);

    // The ids that meet `conditions`, sorted by `sortColumn` (a column, "id"
    // or "<relation column>.<column>"; "" for the server's order) with ties
    // broken by id in the same direction. See Database::getIdList.
    std::vector<std::int64_t> getIdList(const ConditionList& conditions = {}, const std::string& sortColumn = {},
                                        bool ascending = true, const std::vector<JoinPair>& joins = {}) const;
    // Whether the record exists in the current mode and meets `conditions`
    // (all on this table).
    bool checkObjectWithConditions(std::int64_t id, const ConditionList& conditions) const;
    // The number of records in the current mode, and whether it is 0.
    std::int64_t getSize() const;
    bool isEmpty() const;

    // Takes in other workstations' changes: evicts the changed records from
    // the cache, moves the last known version up, and tells the model the
    // changed ids (when there are any). When a compression removed for good
    // records at or above the version known before, it empties the cache
    // and tells the model (onRecordsPurged), since their removal left no
    // version behind to find.
    void onDBChanged();

    // ---- cache ------------------------------------------------------------

    void putInCache(std::shared_ptr<DBObject> object);
    void removeFromCache(std::int64_t id);
    // The cached object of `id`, or nullptr.
    std::shared_ptr<DBObject> getCachedObject(std::int64_t id) const;

    // ---- versions and locks -----------------------------------------------

    // The highest version of this table that this workstation has taken into
    // account (0 at creation).
    std::int64_t getLastVersion() const { return lastVersion_; }
    // Sets it and forgets the own changes it covers.
    void setLastVersion(std::int64_t version);
    // The record's stored version (GetError when there is no such record).
    std::int64_t getDBObjectVersion(std::int64_t id) const;
    // Takes the record's lock (Database::lockRecord); once it is held the
    // cached object is evicted, so that the next read gives what is stored.
    LockAnswer lockRecord(std::int64_t id, bool force = false);
    bool releaseRecord(std::int64_t id);

    // ---- model ------------------------------------------------------------

    // The model of this table, or nullptr until the record model sets one.
    // The table does not own it: a model that goes away first sets nullptr.
    TableModel* getModel() const { return model_; }
    void setModel(TableModel* model) { model_ = model; }
    // The model's export descriptions (none without a model); the default
    // export's columns; one export's columns (empty when there is none).
    ExportMap getExports() const;
    std::vector<std::string> getDefaultExport() const;
    std::vector<std::string> getExport(const std::string& name) const;

private:
    // Takes in the version of a write this workstation just made.
    void noteOwnWrite(std::int64_t id, std::int64_t version);

    Database* database_;
    std::string name_;
    std::vector<std::string> columnNames_;
    std::vector<std::shared_ptr<const Type>> types_;
    std::map<std::string, std::shared_ptr<const Type>> typeMap_;
    std::map<std::string, std::string> externalNames_;
    std::vector<std::pair<std::string, Table*>> relations_;  // in column order
    std::map<std::string, Table*> relationMap_;
    std::vector<Referee> referees_;
    std::int64_t lastVersion_ = 0;
    // Changes (id, version) at or above lastVersion_ that this workstation
    // has already taken in.
    std::set<std::pair<std::int64_t, std::int64_t>> seen_;
    // Whether seen_ holds every change at lastVersion_ taken in so far (not
    // so after setLastVersion).
    bool tiesKnown_ = false;
    // The table's purged version as onDBChanged last read it.
    std::int64_t purgedSeen_ = 0;
    mutable RecordCache cache_;
    TableModel* model_ = nullptr;
};

}  // namespace vexa::persistence
