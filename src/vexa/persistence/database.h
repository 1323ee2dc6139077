// The one object that holds the connection to the database and carries all
// SQL of the program.
//
// The database layout is the program's own: every start brings it into line
// with the schema description (the tables and columns it describes, each
// with the meta columns id, version, deleted, mutex and lockedby, an index on
// the version and on each relation column, and a trigger that posts the
// table's change events), next to the system tables the framework keeps.
// The record store on top of it adds, reads, changes and softly removes
// records by table name and id, hands out ids and record locks atomically
// across workstations, and keeps three small system records: database
// information, update information and user-added enumeration choices.
//
// Connection: one attachment for the run, as the account "tvo". A server
// name "" means the local mode: the engine runs inside the program on a file
// under the user-data directory (see prepareLocalDatabaseMode). Transactions
// are read committed with record versions and wait on locks; every operation
// runs in its own short transaction and every write commits before it
// returns, except the adds of a bulk write (bulkwrite.h), which commit in
// batches. Every change of a table's records (add, change, removal) holds
// the table's id counter row until it commits, so that a table's versions
// follow the order of commits. Statements that operations repeat are
// prepared once per connection and kept.
//
// Values: operations take and give stored values (column types convert
// program values, see dbtypes.h); texts of the database's text domains come
// back as Bytes holding UTF-8.
//
// Threads: the GUI thread does the work; a Database serialises the calls
// made on it, so another thread may use it too (the change listener reads
// the session table). Two Database objects are two workstations.
//
// The implementation is split by concern: database_connection.cpp,
// database_schema.cpp, database_records.cpp, database_info.cpp,
// database_listener.cpp, database_sessions.cpp and database_privileges.cpp.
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

class UpdateListener;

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

// A column as the last synchronisation recorded it in vexa_columns.
struct StoredColumn {
    std::string name;
    std::string sqlType;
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

    // ---- schema -----------------------------------------------------------

    // The domains and the system tables, made again when another workstation
    // made some of them at the same moment (see initialize).
    void ensureSystemTables();
    // Creates the domains STRING, TEXT and MEMO that are missing.
    void _ensureDomainsExist();
    // Creates the system tables that are missing (with the session trigger)
    // and the single rows of vexa_databaseinfo and vexa_updateinfo.
    void _ensureSystemTablesExist();
    // Stores the program version as database-info "version", synchronises
    // every described table, registers the tables with their relations,
    // referees, last versions and change codes, ensures the indexes,
    // re-creates the triggers and starts the change listener. Throws
    // DescriptionError for a faulty description (before anything changes)
    // and InvalidTableError "types changed: %s" for a changed column type.
    // Workstations that start at the same moment change the same objects:
    // a change of structure refused for that is tried again, after a short
    // pause, until the one that was first has finished.
    void initialize();
    // Creates the table when missing, alters it when its stored columns
    // differ from the described ones, and answers its new Table (not yet
    // registered).
    std::unique_ptr<Table> _ensureTableExists(const TableDescription& table);
    // Rebuilds a table through its copy "temp_<name>" so that it has the
    // described columns: values of the columns it keeps are carried, new
    // columns get their type's default, dropped columns' values are gone
    // from the table (the copy keeps them until the next alteration).
    void _updateTable(const TableDescription& table, const std::vector<StoredColumn>& stored);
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

    // ---- the registry -----------------------------------------------------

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
    // it over. GetError when the record does not exist.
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
    // counter at the same moment each get a number of their own.
    CounterStep stepCounter(const std::string& table, std::int64_t id, const std::string& column,
                            std::int64_t emptyValue);
    // Adds a record (as addRecord) only when `table` has no record in the
    // current mode, decided while holding the table's id counter, so that of
    // workstations doing this at the same moment exactly one adds. Answers
    // the add, or none when the table held a record.
    std::optional<AddAnswer> addRecordWhenEmpty(const std::string& table, const ValuesMap& values);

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

    // ---- sessions and users (database_sessions.cpp) -------------------------
    // Plain storage: who may kick whom is the user management's to decide.
    // Names of the user table are checked (ValueError) before any statement.

    // Logs `loginName` in and answers the new session id, or none when the
    // name has no live user record or the password does not match (nothing
    // is written then). "Gast" with an empty password needs no record.
    // Passwords match as passwordhash.h says; a matching plain stored value
    // is replaced by its hash after the session row is committed. Session
    // ids are one above the highest in the table; two workstations logging
    // in at once get different ones. `password` "" stands for no value.
    std::optional<std::int64_t> loginUser(const std::string& loginName, const std::string& password,
                                          const std::string& computerName, const std::string& timeText,
                                          const UserTable& users);
    // Deletes the session row (every workstation then hears "kick"). Errors
    // are logged, not passed on.
    void logoutUser(std::int64_t sessionId);
    // Every session, by id.
    std::vector<SessionRow> getUsersWhoAreLoggedIn();
    // Every user record whose `deleted` is not 1, by id.
    std::vector<UserRow> getUsers(const UserTable& users);
    // Deletes, for good, the records of every registered table that are
    // marked deleted; id counters stay, so ids are never handed out again.
    void compressDatabase();

    // ---- privileges (database_privileges.cpp) -------------------------------
    // Ids of the rule, user and group tables are one above the highest in the
    // table; two workstations adding at once get different ones.

    // The next id of vexa_privileges_rule, _user, _group or vexa_loggedin
    // (ValueError for any other table); nothing is reserved.
    std::int64_t getNewId(const std::string& table);
    // The id of the rule (type, data text of `arguments`), made when missing.
    std::int64_t ensurePriviRule(std::int64_t type, const std::map<std::string, std::string>& arguments = {});
    // The rule with that type whose data equals `data` regardless of case.
    std::optional<std::int64_t> getPriviRuleId(std::int64_t type, const std::string& data);
    std::int64_t addPriviGroup(const std::string& name, const std::string& description, std::int64_t defaultRule);
    void renamePriviGroup(std::int64_t groupId, const std::string& name);
    void savePriviGroup(std::int64_t groupId, const std::string& description);
    void changePriviDefaultRule(std::int64_t groupId, std::int64_t defaultRule);
    // Deletes the group with its memberships and its rule assignments.
    void removePriviGroup(std::int64_t groupId);
    std::vector<PriviGroupRow> getPriviGroups();
    std::vector<PriviGroupRow> getPriviGroupById(std::int64_t groupId);
    // The privileges user of a user record, made (empty description) when
    // none refers to it.
    std::int64_t ensurePriviUser(std::int64_t programUserId);
    void savePriviUser(std::int64_t priviUserId, const std::string& description);
    // Deletes the privileges user with its memberships and rule assignments.
    void removePriviUser(std::int64_t priviUserId);
    std::vector<PriviUserRow> getPriviUserById(std::int64_t priviUserId);
    std::vector<std::int64_t> getPriviUserIdFromProgramUserId(std::int64_t programUserId);
    std::optional<std::int64_t> getProgramUserIdFromPriviUserId(std::int64_t priviUserId);
    // Makes the user a member of the group; a pair is stored at most once.
    void ensurePriviUserToGroup(std::int64_t priviUserId, std::int64_t groupId);
    void removePriviUserFromGroup(std::int64_t priviUserId, std::int64_t groupId);
    std::vector<PriviGroupRow> getPriviGroupsFromUserId(std::int64_t priviUserId);
    // The members of a group with the login names of their user records.
    std::vector<PriviMemberRow> getPriviUsersFromGroupId(std::int64_t groupId, const UserTable& users);
    // Grants (1) or denies (0) the rule to a user or group within a rule set,
    // or with no value removes that assignment.
    void addPriviRuleToUser(std::int64_t ruleId, std::int64_t priviUserId, std::optional<std::int64_t> allowed,
                            const std::string& ruleSetName);
    void addPriviRuleToGroup(std::int64_t ruleId, std::int64_t groupId, std::optional<std::int64_t> allowed,
                             const std::string& ruleSetName);
    // `allowed` of the first assignment of the user or group in that rule
    // set; `assignmentTable` is vexa_privileges_user_has_rule or
    // vexa_privileges_group_has_rule (ValueError otherwise).
    std::optional<std::int64_t> getPriviRuleAllowed(std::int64_t userOrGroupId, const std::string& ruleSetName,
                                                    const std::string& assignmentTable);
    // The distinct rules assigned to the privileges user of a user record.
    std::vector<PriviRuleRow> getPriviRulesFromUser(std::int64_t programUserId);
    std::vector<PriviRuleRow> getPriviRulesFromGroup(std::int64_t groupId);

    // ---- change listener (database_listener.cpp) ---------------------------

    // Event counts as the change listener answers them: every registered
    // event name with the number of posts since the previous answer.
    using EventCounts = std::map<std::string, std::uint32_t>;
    // Update listeners get the name of a changed table; kick listeners are
    // called when a session row was deleted. Both run on the listener thread.
    using UpdateListenerFunction = std::function<void(const std::string& tableName)>;
    using KickListenerFunction = std::function<void()>;
    // Identifies a registered listener for its removal (functions cannot be
    // compared); never 0, never handed out twice by one Database.
    using ListenerId = std::uint64_t;

    // The events the listener waits for: "0" to "7" (the table codes' digits,
    // "0" the leftmost) and "kick".
    static const std::vector<std::string>& changeEventNames();

    // Starts the listener thread on a connection of its own when it does not
    // run yet; changes committed after it returns are heard. Called last by
    // initialize(). When the listener cannot connect, that is logged and the
    // program goes on without hearing other workstations' changes.
    void startChangeListener();
    // Stops the listener and waits for its thread to end; called by close()
    // before it takes the Database's lock, which the listener may wait for.
    void stopChangeListener();
    bool isChangeListenerRunning() const;

    // Decodes one answer of the listener: a counts pattern that is a table's
    // code calls the update listeners with that table's name; a "kick" logs
    // the session table and calls the kick listeners (after the update
    // listeners). Listeners run in registration order on a copy of the
    // lists; when listeners throw, the others still run and the first error
    // is thrown afterwards. Runs on the listener thread.
    void onUpdate(const EventCounts& counts);
    // The table name that the counts' pattern of "0".."7" codes, or nothing
    // (no table event, or several tables' patterns merged into no code).
    std::optional<std::string> decodeTableName(const EventCounts& counts) const;

    // Register and remove listeners; callable from any thread. Removing an
    // unknown id answers false. A call already running on the listener
    // thread is not waited for: remove a listener before what it refers to
    // goes, and stop the listener (close) before that when it may be running.
    ListenerId addUpdateListener(UpdateListenerFunction listener);
    bool removeUpdateListener(ListenerId id);
    ListenerId addKickListener(KickListenerFunction listener);
    bool removeKickListener(ListenerId id);

private:
    friend class BulkWrite;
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
    // Inside a transaction: takes the table's counter row without changing
    // it, so that the version a change computes next follows every commit
    // before it; answers the counter (the last id handed out).
    std::int64_t lockCounterIn(fb::Transaction& tr, const std::string& table);
    // Runs `sql`, an update of the table's counter row answering the
    // counter, and repeats it after another writer's commit.
    std::int64_t updateCounterIn(fb::Transaction& tr, const std::string& sql, const std::string& table);

    // ---- bulk writes (database_bulk.cpp) ----
    void beginBulkWrite(const BulkWriteLimits& limits);
    // Ends one level; the outermost commits the open batch (BulkCommitError).
    void endBulkWrite();
    std::size_t pendingBulkRecords() const;
    // The open batch; opens one when there is none.
    fb::Transaction& openBulkBatch();
    // Runs an add's `work` in the open batch (opened when there is none). A
    // lock conflict commits the batch, so that another writer waiting for
    // one of its rows can go on, and runs `work` again in a new one.
    void runInBulkBatch(const Work& work);
    // Inside the batch: the id for the next add to `table`, from the
    // counter row the batch holds; noteBulkId takes it once the add has
    // succeeded, so a failed add leaves it free.
    std::int64_t nextBulkId(fb::Transaction& tr, const std::string& table);
    void noteBulkId(const std::string& table, std::int64_t id);
    // After an add ran in the batch: keeps it pending, or commits the batch
    // when it has reached its limits.
    void notePendingAdd(Table& table, std::int64_t id, std::int64_t version);
    // Commits the open batch, if any. On failure rolls it back, tells the
    // tables of the pending adds, and throws BulkCommitError counting those
    // adds plus `alsoLost` (an add whose call has not returned yet).
    void commitBulkBatch(std::size_t alsoLost = 0);
    // Inside a write transaction: holds the one row that every drawing of a
    // session or privilege id takes first, so that two workstations cannot
    // both read the same highest id before either has inserted.
    void holdIdDrawing(fb::Transaction& tr);
    // Inside a write transaction: the highest id of `table` plus one.
    std::int64_t nextRowIdIn(fb::Transaction& tr, const std::string& table);
    // Shared by addPriviRuleToUser and addPriviRuleToGroup.
    void addPriviRule(const std::string& assignmentTable, const std::string& ownerColumn, std::int64_t ruleId,
                      std::int64_t ownerId, std::optional<std::int64_t> allowed, const std::string& ruleSetName);
    // Replaces the matched plain password of user record `id` by its hash.
    void storePasswordHash(const UserTable& users, std::int64_t id, const std::string& plain);
    // Whether a lock's holder text names this workstation: the user name
    // before the first " on ", the computer name right after it.
    bool isOwnLockHolder(const std::string& holderText) const;
    // Whether the record exists in the current mode.
    bool recordExists(const std::string& table, std::int64_t id);
    // Takes the tables as the registry, in order, with their relations and
    // referees.
    void registerTables(std::vector<std::unique_ptr<Table>> tables);
    void recreateTrigger(const std::string& table, const std::string& code);
    // The part of initialize that changes the structure: system tables,
    // version, described tables, indexes, codes and triggers.
    void synchroniseStructure(const std::vector<TableDescription>& descriptions);
    // Puts a table that an alteration dropped back from its copy; false
    // when there is nothing to restore.
    bool restoreInterruptedUpdate(const TableDescription& table);
    // For a table that vexa_columns knows nothing of: records the described
    // columns it has, and answers them.
    std::vector<StoredColumn> recordUnrecordedColumns(const TableDescription& table);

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

    // The bulk write in progress, under mutex_.
    struct PendingAdd {
        Table* table;
        std::int64_t id;
        std::int64_t version;
    };
    struct BulkState {
        int depth = 0;  // nested BulkWrites; 0: none
        BulkWriteLimits limits;
        std::unique_ptr<fb::Transaction> batch;  // the open batch, or none
        std::chrono::steady_clock::time_point batchStarted;
        // The adds of the open batch whose addRecord has returned.
        std::vector<PendingAdd> adds;
        // Per table added to in the open batch: the id counter as stored and
        // the last id handed out. The batch holds the counter rows, so it
        // counts on its own and stores the counters just before it commits.
        struct Counter {
            std::int64_t stored = 0;
            std::int64_t last = 0;
        };
        std::map<std::string, Counter> counters;
    };
    BulkState bulk_;

    std::vector<std::unique_ptr<Table>> tables_;  // registry order
    std::map<std::string, Table*> tableMap_;
    std::map<std::string, std::string> nameToCode_;
    std::map<std::string, std::string> codeToName_;

    // The change listener and the listener lists, each under its own lock so
    // that the listener thread never waits for the GUI thread's SQL to end
    // just to read them.
    mutable std::mutex changeListenerMutex_;
    std::shared_ptr<UpdateListener> changeListener_;
    mutable std::mutex listenersMutex_;
    ListenerId lastListenerId_ = 0;
    std::vector<std::pair<ListenerId, UpdateListenerFunction>> updateListeners_;
    std::vector<std::pair<ListenerId, KickListenerFunction>> kickListeners_;
};

// Prepares the process for the local mode: a configuration root and a lock
// directory under the user-data directory, shared by every copy of the
// program of this installation so that they can open one file together and
// see each other's change events. Must run before the first call into the
// database client in the process (it has no effect afterwards); repeated
// calls do nothing. Throws IOError when the directories cannot be made.
void prepareLocalDatabaseMode();

// The data text of a privilege rule's argument map, in lower case:
// "{'tablename': 'persoon'}", "{}" for none; entries in key order. Throws
// ValueError for a key or value holding a quote or backslash, which the
// form cannot carry.
std::string priviRuleDataText(const std::map<std::string, std::string>& arguments);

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
