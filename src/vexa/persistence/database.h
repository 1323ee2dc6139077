// The one object that holds the connection to the database and carries all
// SQL of the program: the connection and its transactions, the record store
// and the id queries, the small system records, and the registry of the
// described tables. The other concerns are classes of their own, each with
// its header, owned by the Database and reached through it:
//   database.schema()      schema synchronisation (schemasync.h)
//   database.sessions()    sessions and users (sessions.h)
//   database.privileges()  the privilege tables (privileges.h)
//   database.changes()     the change listener (changelistener.h)
//   BulkWrite(database)    bulk writes (bulkwrite.h)
// Include the header of the concern you use; database.h declares them only.
//
// The record store adds, reads, changes and softly removes records by table
// name and id, hands out ids, versions and record locks atomically across
// workstations, and keeps three small system records: database
// information, update information and user-added enumeration choices.
//
// Connection: one attachment for the run, as the account "tvo". A server
// name "" means the local mode: the engine runs inside the program on a file
// under the user-data directory (see prepareLocalDatabaseMode). Transactions
// are read committed with record versions and wait on locks; every operation
// runs in its own short transaction and every write commits before it
// returns, except the adds of a bulk write (bulkwrite.h), which commit in
// batches. Every change of a table's records (add, change, removal) takes
// its version from the table's counter row (vexa_tables: the last id and
// the last version handed out) and holds the row until it commits, so that
// a table's versions follow the order of commits and only ever grow, also
// when compressing removed the records that carried the highest ones.
// Statements that operations repeat are prepared once per connection and
// kept.
//
// Values: operations take and give stored values (column types convert
// program values, see dbtypes.h); texts of the database's text domains come
// back as Bytes holding UTF-8.
//
// Threads: the GUI thread does the work; a Database serialises the calls
// made on it, so another thread may use it too (the change listener reads
// the session table). Two Database objects are two workstations.
//
// The implementation: database_connection.cpp, database_records.cpp,
// database_queries.cpp, database_info.cpp, and the concerns' own files
// (bulk writes: bulkbatch.h/.cpp).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "vexa/core/value.h"
#include "vexa/persistence/bulkwrite.h"
#include "vexa/persistence/firebird/attachment.h"
#include "vexa/persistence/schemadescription.h"
#include "vexa/persistence/sessiontypes.h"
#include "vexa/persistence/table.h"

namespace vexa::fb {
class Statement;
class Transaction;
}  // namespace vexa::fb

namespace vexa::persistence {

class BulkBatch;
struct CounterRow;
class SchemaSync;
class Sessions;
class PrivilegeStore;
class ChangeListener;

// ValuesMap (column name -> stored value) and LockAnswer come with
// table.h (recordtypes.h).

// A statement with its parameters in order.
struct SqlQuery {
    std::string sql;
    ValueList params;
};

// A record's id with its version.
struct RecordVersion {
    std::int64_t id = 0;
    std::int64_t version = 0;
    bool operator==(const RecordVersion&) const = default;
};

// The answer of addRecord.
struct AddAnswer {
    std::int64_t id = 0;
    std::int64_t version = 0;
    bool operator==(const AddAnswer&) const = default;
};

class Database {
public:
    // The database account of the program.
    static constexpr const char* account = "TVO";
    // The database-info keys: the columns of vexa_databaseinfo.
    static const std::vector<std::string>& databaseInfoKeys();
    // The update-info columns of vexa_updateinfo.
    static const std::vector<std::string>& updateInfoColumns();

    // Keeps a copy of `databaseElement` (the schema description's database
    // element) and connects at once: to "server:databasePath", or with an
    // empty server to the local file `databasePath` (relative to the
    // user-data directory), which is created when missing. Throws fb::Error
    // when the connection fails. The password is never logged.
    Database(pugi::xml_node databaseElement, std::string server, std::string databasePath,
             std::string password);
    // Closes quietly.
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // ---- connection -------------------------------------------------------

    // Opens the connection when it is closed (again after close()).
    void connect();
    // Stops the change listener and closes the connection; prepared
    // statements are dropped with it.
    void close();
    bool isConnected() const;
    const std::string& getServer() const { return server_; }
    const std::string& getDatabasePath() const { return databasePath_; }
    // What the connection is opened with: "server:path" or the local path.
    const std::string& getConnectionString() const { return connectionString_; }
    // The attachment, for the few parts of the program that run their own
    // statements (the data conversion). Throws fb::Error when closed.
    fb::Attachment& getConnection();

    // Who this workstation is, as record locks name it: by default the
    // platform's user and computer names. Tests set two identities to act as
    // two workstations in one process.
    void setWorkstation(std::string userName, std::string computerName);
    const std::string& getUserName() const { return userName_; }
    const std::string& getComputerName() const { return computerName_; }
    // The holder text of a lock taken now: "<user> on <computer> at HH:MM
    // DD/MM/YYYY", shortened so that it fits the 60 bytes of its column.
    std::string lockHolderText() const;

    // ---- concerns ------------------------------------------------------------
    // The classes of the other concerns (see above), made with the Database
    // and living as long as it; include their headers to use them.

    SchemaSync& schema() { return *schema_; }
    Sessions& sessions() { return *sessions_; }
    PrivilegeStore& privileges() { return *privileges_; }
    ChangeListener& changes() { return *changes_; }

    // Synchronises the schema (schema().synchronise(), see schemasync.h)
    // and then starts the change listener (changes().start()): the start of
    // a workstation's work on the database. Throws what those throw.
    void initialize();

    // ---- the registry -----------------------------------------------------
    // Filled by the schema synchronisation (initialize); empty before.

    // The registered table; throws InvalidTableError for any other name.
    Table& getTableByName(const std::string& name) const;
    std::map<std::string, Table*> getTablenameToTableMap() const;
    // The registered tables in registry (description) order.
    std::vector<Table*> getTables() const;
    // Change-event codes: table name <-> eight binary digits.
    const std::string& getTableCode(const std::string& tableName) const;
    const std::map<std::string, std::string>& getCodeToTableNameMap() const { return codeToName_; }
    const std::map<std::string, std::string>& getTableNameToCodeMap() const { return nameToCode_; }

    // ---- records ----------------------------------------------------------

    // Hands out the next id of `table` (never the same one twice, also
    // across workstations), in a transaction of its own.
    std::int64_t _getTableNextId(const std::string& table);
    // Adds a record with exactly the described columns; answers its id and
    // version. AddError "Missing arguments: %s" / "Wrong arguments: %s".
    // During a bulk write the add joins the open batch; when it closes the
    // batch and the commit fails, BulkCommitError.
    AddAnswer addRecord(const std::string& table, const ValuesMap& values);
    // The described columns of the record in the current mode (live, or
    // deleted in reverse-delete mode). GetError "Record doesn't exist with id %i".
    ValuesMap getRecord(const std::string& table, std::int64_t id);
    // Only `columns` of the record in the current mode, as getRecord reads
    // them: a fresh read of a few values without the record's memo texts.
    // ValueError for a name that is no described column; GetError as getRecord.
    ValuesMap getRecordColumns(const std::string& table, std::int64_t id, const std::vector<std::string>& columns);
    // Stores all described columns; answers the new version. UpdateError.
    std::int64_t updateRecord(const std::string& table, std::int64_t id, const ValuesMap& values);
    // Marks the record deleted (live again in reverse-delete mode); answers
    // the new version. RemoveError.
    std::int64_t removeRecord(const std::string& table, std::int64_t id);
    // The highest version in the table, deleted records included; 0 if none.
    std::int64_t getLastVersion(const std::string& table);
    // The record's version, whatever its mode. GetError when there is none.
    std::int64_t getRecordVersion(const std::string& table, std::int64_t id);
    // The number of records in the current mode.
    std::int64_t getTableSize(const std::string& table);
    bool isTableEmpty(const std::string& table);
    // Whether a BulkWrite on this Database is in progress.
    bool isBulkWriteActive() const;
    // Takes the record's lock for this workstation. A free lock goes to
    // exactly one of several workstations that try at once; a held one is
    // refused (acquired false, the holder text) unless `force`, which takes
    // it over. GetError when the record does not exist in the current mode
    // (also when another workstation removed it); UpdateError when its
    // lock value is neither free nor held (no workstation writes such).
    LockAnswer lockRecord(const std::string& table, std::int64_t id, bool force = false);
    // Releases the lock when this workstation holds it; another's lock stays.
    // Always answers true.
    bool releaseRecord(const std::string& table, std::int64_t id);

    // ---- counters kept in records ------------------------------------------
    // What stepCounter answers: the counter's new value and the record's
    // new version.
    struct CounterStep {
        std::int64_t value = 0;
        std::int64_t version = 0;
    };
    // Adds one to the whole number in `column` of record `id` of `table` in
    // one statement, giving the record the table's next version, and answers
    // the new number. An empty column counts as `emptyValue`. The column is
    // an integer column or a text column holding digits (ValueError for any
    // other column, and for text that is no whole number); GetError when the
    // record does not exist in the current mode. Workstations stepping one
    // counter at the same moment each get a number of their own. During a
    // bulk write the step runs in the open batch (see bulkwrite.h).
    CounterStep stepCounter(const std::string& table, std::int64_t id, const std::string& column,
                            std::int64_t emptyValue);
    // Adds a record (as addRecord) only when `table` has no record in the
    // current mode, decided while holding the table's id counter, so that of
    // workstations doing this at the same moment exactly one adds. Answers
    // the add, or none when the table held a record.
    std::optional<AddAnswer> addRecordWhenEmpty(const std::string& table, const ValuesMap& values);
    // Adds every record of `rows` (each as addRecord) when `table` has never
    // held a record, removed ones included, all in one transaction that
    // holds the table's id counter: of workstations doing this at the same
    // moment exactly one adds, and a failing row adds none. Answers the adds
    // in the order of `rows`, or nothing when the table held a record.
    std::vector<AddAnswer> addRecordsToUnusedTable(const std::string& table, const std::vector<ValuesMap>& rows);

    // ---- id queries (database_queries.cpp) --------------------------------

    // The ids of `table` in the current mode that meet every condition,
    // sorted by `sortColumn` ("" for the server's order): a column of the
    // table, "id", or "<relation column>.<column>" of the table it points at
    // (joined as a LEFT JOIN, so records without that reference stay, sorted
    // as empty). Ties fall back to the id in the same direction. Conditions
    // may name the table itself or a table that `joins` joins. Every name is
    // checked against the registry first: InvalidTableError for an unknown
    // table, ValueError for an unknown column, sort column or a faulty join;
    // the column type's TypeError / ValueError for an invalid value.
    std::vector<std::int64_t> getIdList(const std::string& table, const ConditionList& conditions,
                                        const std::string& sortColumn = {}, bool ascending = true,
                                        const std::vector<JoinPair>& joins = {});
    // The statement getIdList runs, checked as getIdList checks it.
    SqlQuery idListQuery(const std::string& table, const ConditionList& conditions,
                         const std::string& sortColumn = {}, bool ascending = true,
                         const std::vector<JoinPair>& joins = {}) const;
    // Whether record `id` exists in the current mode and meets every
    // condition; the conditions must all be on `table` (nothing is joined).
    bool checkRecordWithConditions(const std::string& table, std::int64_t id, const ConditionList& conditions);
    // The parameter of a condition: its value converted with the type of its
    // column (toSql, which validates) and formatted by the condition; None
    // for a condition without parameter.
    Value getSqlValueFromCondition(const ConditionBase& condition) const;
    // The ids of `table` whose version is above the table's last known
    // version, deleted records included, in version order.
    std::vector<std::int64_t> getChangedIdList(const std::string& table);
    // Every record of `table` whose version is `version` or higher (`strictly`:
    // higher), deleted records included, in version order.
    std::vector<RecordVersion> getRecordVersionsFrom(const std::string& table, std::int64_t version,
                                                     bool strictly = false);

    // ---- system records ---------------------------------------------------

    // Sets a database-info value; never throws (failures and unknown keys
    // are logged).
    void setDatabaseInfo(const std::string& key, const std::string& value);
    // A database-info value; no value when it cannot be read (an unknown
    // key, a column an old database lacks) or is NULL. Never throws.
    std::optional<std::string> getDatabaseInfo(const std::string& key);
    // Sets update-info columns ("installerfile" takes Bytes, the others
    // texts). Throws ValueError for a name that is no update-info column.
    void updateUpdateInfo(const std::vector<std::pair<std::string, Value>>& values);
    // The update-info values of `columns` in that order: "installerfile" as
    // Bytes, the others as texts; None for NULL.
    ValueList getUpdateInfo(const std::vector<std::string>& columns);
    void addEnumChoice(const std::string& fieldKey, const std::string& value);
    void removeEnumChoice(const std::string& fieldKey, const std::string& value);
    // The values added for `fieldKey`, in ascending (byte) order.
    std::vector<std::string> getEnumChoices(const std::string& fieldKey);

    // ---- maintenance ---------------------------------------------------------

    // Deletes, for good, the records of every registered table that are
    // marked deleted; id and version counters stay, so ids are never handed
    // out again and versions never go back. Each table's purged version
    // (getPurgedVersion) rises to the highest version removed, and the
    // tables' change events are posted, so that workstations that had not
    // yet taken in a removal learn that records went (Table::onDBChanged).
    void compressDatabase();
    // The highest version of `table` that a compression removed for good;
    // 0 when none did.
    std::int64_t getPurgedVersion(const std::string& table);

private:
    friend class BulkWrite;
    friend class BulkBatch;
    friend class SchemaSync;
    friend class Sessions;
    friend class PrivilegeStore;
    friend class ChangeListener;
    using Work = std::function<void(fb::Transaction&)>;
    // DDL waits at most this long for tables that other connections use,
    // then fails instead of hanging the start-up.
    static constexpr int ddlLockTimeoutSeconds = 30;

    void openConnection();
    // The prepared statement for `sql` on this connection, prepared in `tr`
    // on first use.
    fb::Statement& prepared(fb::Transaction& tr, const std::string& sql);
    void dropPreparedStatements();
    // Runs `work` in a read-write transaction and commits; a lock or update
    // conflict with another workstation rolls back and runs it again.
    void inWriteTransaction(const Work& work);
    // Runs `work` in a read-only transaction, or during a bulk write in its
    // batch, whose records it then sees.
    void inReadTransaction(const Work& work);
    // Runs one DDL or maintenance statement in a transaction of its own.
    void executeAndCommit(const std::string& sql);
    bool executeIgnoringFailure(const std::string& sql);

    // Inside a transaction: the next id of the table.
    std::int64_t nextIdIn(fb::Transaction& tr, const std::string& table);
    // Inside a transaction: the next id and the next version of the table.
    CounterRow nextIdAndVersionIn(fb::Transaction& tr, const std::string& table);
    // Inside a transaction: the next version of the table, above the
    // counter and above every version the table holds.
    std::int64_t nextVersionIn(fb::Transaction& tr, const std::string& table);
    // Inside a transaction: takes the table's counter row without handing
    // out anything, so that what the transaction writes follows every
    // commit before it; answers the last id and version handed out.
    CounterRow lockCounterIn(fb::Transaction& tr, const std::string& table);
    // Runs `sql`, an update of the table's counter row answering id and
    // version, and repeats it after another writer's commit.
    CounterRow updateCounterIn(fb::Transaction& tr, const std::string& sql, const std::string& table);

    // Whether a lock's holder text names this workstation: the user name
    // before the first " on ", the computer name right after it.
    bool isOwnLockHolder(const std::string& holderText) const;
    // Whether the record exists in the current mode.
    bool recordExists(const std::string& table, std::int64_t id);
    // Takes the tables as the registry, in order, with their relations and
    // referees.
    void registerTables(std::vector<std::unique_ptr<Table>> tables);

    pugi::xml_document description_;
    std::string server_;
    std::string databasePath_;
    std::string connectionString_;
    std::string password_;
    std::string userName_;
    std::string computerName_;

    mutable std::recursive_mutex mutex_;
    fb::Attachment attachment_;
    std::unordered_map<std::string, std::unique_ptr<fb::Statement>> statements_;

    // The open batch of a bulk write, under mutex_.
    std::unique_ptr<BulkBatch> bulk_;

    std::vector<std::unique_ptr<Table>> tables_;  // registry order
    std::map<std::string, Table*> tableMap_;
    std::map<std::string, std::string> nameToCode_;
    std::map<std::string, std::string> codeToName_;

    std::unique_ptr<SchemaSync> schema_;
    std::unique_ptr<Sessions> sessions_;
    std::unique_ptr<PrivilegeStore> privileges_;
    std::unique_ptr<ChangeListener> changes_;
};

// Prepares the process for the local mode: a configuration root and a lock
// directory under the user-data directory, shared by every copy of the
// program of this installation so that they can open one file together and
// see each other's change events. Must run before the first call into the
// database client in the process (it has no effect afterwards); repeated
// calls do nothing. Throws IOError when the directories cannot be made.
void prepareLocalDatabaseMode();

// The password of the program's database account: the setting
// "databasepassword", "kqz" when the settings have none.
std::string databasePassword();

// The server's version text, asked through its services manager ("" as host:
// the local engine's). Throws fb::Error when the server cannot be asked.
std::string getFirebirdVersion(const std::string& host, const std::string& password);

// Whether a server of that version text can serve the program: the text
// ends in "Firebird N.M" with N at least 3.
bool serverVersionIsSupported(const std::string& versionText);

}  // namespace vexa::persistence
