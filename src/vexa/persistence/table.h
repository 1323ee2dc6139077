// One described table as the registry of the Database holds it: its name,
// its columns with their types and external names, its relations to other
// tables and the tables that refer to it, and the highest version this
// workstation has taken into account.
//
// The Database creates one Table per described table during schema
// synchronisation and keeps it for the whole run; relations and referees
// point at other registered tables of the same Database. Only the GUI
// thread uses tables.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vexa/persistence/dbtypes.h"

namespace vexa::persistence {

class Database;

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

    // The described columns in order (meta columns excluded).
    const std::vector<std::string>& getColumnNames() const { return columnNames_; }
    const std::vector<std::shared_ptr<const Type>>& getColumnTypes() const { return types_; }
    const std::map<std::string, std::shared_ptr<const Type>>& getTypeMap() const { return typeMap_; }
    bool hasColumn(const std::string& column) const { return typeMap_.contains(column); }
    // The type of a described column; throws ValueError for any other name.
    const std::shared_ptr<const Type>& getColumnType(const std::string& column) const;

    // Column name -> external name, for the columns that have one.
    const std::map<std::string, std::string>& getExternalNameMap() const { return externalNames_; }
    // The external name of a column, or the column name when it has none.
    std::string getExternalColumnName(const std::string& column) const;

    // Links each relation column to the registered table its type names; the
    // Database calls it once all tables exist.
    void setRelations(std::vector<std::pair<std::string, Table*>> relations);
    // The relation columns in column order, the tables they point at, and
    // the map between them.
    std::vector<std::string> getRelationColumnNames() const;
    std::vector<Table*> getRelationTables() const;
    const std::map<std::string, Table*>& getRelationTableMap() const { return relationMap_; }

    void addReferee(const std::string& column, Table* table);
    const std::vector<Referee>& getReferees() const { return referees_; }

    // The highest version of this table that this workstation has taken into
    // account (0 at creation).
    std::int64_t getLastVersion() const { return lastVersion_; }
    void setLastVersion(std::int64_t version) { lastVersion_ = version; }

private:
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
};

}  // namespace vexa::persistence
