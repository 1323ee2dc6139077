// Schema synchronisation of a Database: brings the database into line with
// the schema description (the tables and columns it describes, each with
// the meta columns id, version, deleted, mutex and lockedby, an index on the
// version and on each relation column, and a trigger that posts the table's
// change events), next to the system tables the framework keeps, and fills
// the Database's table registry. Callers reach it as `database.schema()`;
// Database::initialize() runs it and then starts the change listener.
//
// Altering a table never puts its rows at risk: the table is altered in
// place (ALTER TABLE ADD / DROP with the column records, in one transaction
// that the server applies whole or not at all), never dropped and made
// again. Before that, the values of the columns that go are copied to
// "temp_<name>"; afterwards the new columns' defaults are filled in under a
// journal row in vexa_alterations that the next start finishes should the
// program stop in between. One alteration of a table runs at a time across
// workstations: it holds the table's counter row from start to end, and a
// second workstation waits and then finds the table altered.
//
// Names in the statements come from the checked description (see
// schemadescription.h) or from the program itself; names read back from the
// database are checked the same way before they are used.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vexa/persistence/schemadescription.h"

namespace vexa::persistence {

class Database;
class Table;

// A column as the last synchronisation recorded it in vexa_columns.
struct StoredColumn {
    std::string name;
    std::string sqlType;
};

// The steps of altering a table, in order (see Database::_updateTable).
enum class AlterationStep {
    Locked,               // the table's counter row is held
    CopyMade,             // the copy for the dropped columns exists, empty
    CopyFilled,           // the dropped columns' values are in the copy
    AlteringUncommitted,  // the structure is changed, not yet committed
    Altered,              // the structure and the column records committed
    DefaultsFilled,       // the new columns hold their defaults
};
const char* alterationStepName(AlterationStep step);
// Called at every step of every alteration with the step and the table
// name; for tests that stop the program there. Empty: nothing is called.
using AlterationStepHook = std::function<void(AlterationStep, const std::string& table)>;
void setAlterationStepHook(AlterationStepHook hook);

class SchemaSync {
public:
    explicit SchemaSync(Database& database) : database_(database) {}
    SchemaSync(const SchemaSync&) = delete;
    SchemaSync& operator=(const SchemaSync&) = delete;

    // The domains and the system tables, made again when another workstation
    // made some of them at the same moment (see initialize).
    void ensureSystemTables();
    // Creates the domains STRING, TEXT and MEMO that are missing.
    void _ensureDomainsExist();
    // Creates the system tables that are missing (with the session trigger)
    // and the single rows of vexa_databaseinfo and vexa_updateinfo.
    void _ensureSystemTablesExist();
    // Stores the program version as database-info "version", synchronises
    // every described table, registers the tables with the Database with
    // their relations, referees, last versions and change codes, ensures
    // the indexes and re-creates the triggers. Throws DescriptionError for a
    // faulty description (before anything changes) and InvalidTableError
    // "types changed: %s" for a changed column type. Workstations that start
    // at the same moment change the same objects: a change of structure
    // refused for that is tried again, after a short pause, until the one
    // that was first has finished.
    void synchronise();
    // Creates the table when missing, alters it when its stored columns
    // differ from the described ones, and answers its new Table (not yet
    // registered).
    std::unique_ptr<Table> _ensureTableExists(const TableDescription& table);
    // Alters a table in place so that it has the described columns: the
    // values of the columns it keeps stay, new columns get their type's
    // default, the values of dropped columns go to the copy "temp_<name>"
    // (kept until the next alteration). Safe at every step: stopped
    // anywhere, the table keeps every record and value, and the next start
    // ends the alteration. Holds the table's counter row throughout, so
    // that workstations alter one after the other; what to change is read
    // again behind it (`stored` is what the caller saw).
    void _updateTable(const TableDescription& table, const std::vector<StoredColumn>& stored);
    // Fills in the defaults of new columns that an alteration left pending
    // in vexa_alterations (it stopped before), and ends the journal entry.
    void finishPendingAlteration(const TableDescription& table);
    // Creates the index on `columns` of `table` unless an index of its
    // generated name exists.
    void _ensureIndexExists(const std::string& table, const std::vector<std::string>& columns,
                            bool ascending = true, bool unique = false);
    // The index name: 5 characters of the table, 11 of the first column, the
    // number of columns, and 9 hexadecimal digits of an MD5 digest.
    static std::string _generateIndexName(const std::string& table, const std::vector<std::string>& columns);
    // The change-event code of the table numbered `number` (1 to 255): eight
    // binary digits, most significant first.
    static std::string tableCode(std::size_t number);
    // The statement that creates the change trigger of `table` with `code`.
    static std::string triggerStatement(const std::string& table, const std::string& code);
    bool tableExists(const std::string& name);
    bool indexExists(const std::string& name);
    // The columns vexa_columns records for `table`, in recorded order.
    std::vector<StoredColumn> getStoredColumns(const std::string& table);

private:
    // DDL waits at most this long for tables that other connections use,
    // then fails instead of hanging the start-up.
    static constexpr int ddlLockTimeoutSeconds = 30;
    // How long a start waits for another workstation's alteration of a
    // table (copying a large table takes a while).
    static constexpr int alterationLockTimeoutSeconds = 600;

    void recreateTrigger(const std::string& table, const std::string& code);
    // The part of synchronise that changes the structure: system tables,
    // version, described tables, indexes, codes and triggers.
    void synchroniseStructure(const std::vector<TableDescription>& descriptions);
    // Puts a table that an earlier version's rebuild dropped back from its
    // full copy; false when there is nothing to restore.
    bool restoreInterruptedUpdate(const TableDescription& table);
    // For a table that vexa_columns knows nothing of: records the described
    // columns it has, and answers them.
    std::vector<StoredColumn> recordUnrecordedColumns(const TableDescription& table);

    Database& database_;
};

}  // namespace vexa::persistence
