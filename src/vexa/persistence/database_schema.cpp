// Database: schema synchronisation. Brings the database into line with the
// schema description: domains, system tables, the described tables (created,
// or rebuilt through a temporary copy when columns were added or removed),
// their indexes and change triggers, and the registry of Table objects with
// their change-event codes.
//
// Names in the statements come from the checked description (see
// schemadescription.h) or from the program itself; names read back from the
// database are checked the same way before they are used.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <thread>

#include <openssl/evp.h>

#include "vexa/core/errors.h"
#include "vexa/core/globals.h"
#include "vexa/core/logger.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/databasetext.h"
#include "vexa/persistence/fillmessage.h"
#include "vexa/persistence/firebird/statement.h"
#include "vexa/persistence/firebird/transaction.h"

namespace vexa::persistence {

namespace {

// Firebird stores unquoted identifiers in upper case, so names are folded with this before they
// are looked up in the RDB$ tables or compared with each other. The cast to unsigned char matters:
// toupper is undefined for negative char values.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}



// Removes trailing blanks, because Firebird pads the fixed-length name columns of its RDB$ tables.
// Without this, a padded name would not compare equal to the described one. Leading blanks stay.
std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The SQL types a synchronisation records; anything else read back from
// vexa_columns is not used in a statement.
bool isKnownSqlType(const std::string& type) {
    // A described type whose getSqlType() is not in this list can still be created and recorded,
    // but the next start would reject the record in getStoredColumns. Extend the list together
    // with the types; entries must be lower case, since the lookup folds its argument.
    static const std::set<std::string> known = {"text", "memo", "integer", "decimal(18,4)", "blob", "string"};
    return known.contains(lower(type));
}

// Put in front of the described columns by createStatement. These columns are not recorded in
// vexa_columns, so code that copies rows has to add them through metaColumnNames(). The STRING
// type is one of the domains made by _ensureDomainsExist, which therefore has to run before any
// table is created.
const char* const metaColumnDefinitions =
    "id integer not null primary key, version integer, deleted integer, mutex integer, lockedby STRING";

std::string columnDefinitions(const std::vector<StoredColumn>& columns) {
    std::vector<std::string> parts;
    for (const StoredColumn& c : columns) parts.push_back(c.name + " " + c.sqlType);
    return join(parts, ", ");
}

// Reduces the description to the same name and type pairs that vexa_columns holds, so that
// described and stored columns can be compared and passed to createStatement alike.
std::vector<StoredColumn> describedColumns(const TableDescription& table) {
    std::vector<StoredColumn> out;
    for (const ColumnDescription& c : table.columns) out.push_back({c.name, c.type->getSqlType()});
    return out;
}

std::string createStatement(const std::string& table, const std::vector<StoredColumn>& columns) {
    return formatTexts("CREATE TABLE %s (%s, %s)", {table, metaColumnDefinitions, columnDefinitions(columns)});
}

struct SystemTable {
    const char* name;
    const char* create;
};

// In the order they are created.
const std::vector<SystemTable>& systemTables() {
    // Names are written in lower case here; the existence test folds them. A table that already
    // exists is skipped by name alone, so a column added to a statement below reaches new
    // databases but not existing ones.
    static const std::vector<SystemTable> tables = {
        {"vexa_databaseinfo",
         "CREATE TABLE vexa_databaseinfo (version STRING, firststartup STRING, lastlogin STRING, "
         "cr_directory TEXT, cr_md5key TEXT, privileges_password TEXT)"},
        {"vexa_tables", "CREATE TABLE vexa_tables (name STRING, id integer)"},
        {"vexa_columns", "CREATE TABLE vexa_columns (tablename STRING, columnname STRING, columntype STRING)"},
        {"vexa_enumchoices", "CREATE TABLE vexa_enumchoices (fieldname STRING, enumvalue STRING)"},
        {"vexa_loggedin",
         "CREATE TABLE vexa_loggedin (inlognaam STRING, computernaam STRING, datetime STRING, id integer)"},
        {"vexa_updateinfo",
         "CREATE TABLE vexa_updateinfo (installerfile BLOB, installerversion STRING, computernaam STRING, "
         "inlognaam STRING)"},
        {"vexa_privileges_rule",
         "CREATE TABLE vexa_privileges_rule (id INTEGER NOT NULL PRIMARY KEY, type INTEGER, data TEXT)"},
        {"vexa_privileges_user",
         "CREATE TABLE vexa_privileges_user (id INTEGER NOT NULL PRIMARY KEY, id_programuser INTEGER, "
         "description TEXT)"},
        {"vexa_privileges_group",
         "CREATE TABLE vexa_privileges_group (id INTEGER NOT NULL PRIMARY KEY, name STRING, description TEXT, "
         "default_rule INTEGER)"},
        {"vexa_privileges_group_has_user",
         "CREATE TABLE vexa_privileges_group_has_user (id_group INTEGER, id_user INTEGER)"},
        {"vexa_privileges_user_has_rule",
         "CREATE TABLE vexa_privileges_user_has_rule (id_user INTEGER, id_rule INTEGER, allowed INTEGER, "
         "rulesetname STRING)"},
        {"vexa_privileges_group_has_rule",
         "CREATE TABLE vexa_privileges_group_has_rule (id_group INTEGER, id_rule INTEGER, allowed INTEGER, "
         "rulesetname STRING)"},
    };
    return tables;
}

// Despite the ending it shares with the table triggers, this one fires on deletion: removing a row
// from vexa_loggedin posts 'kick'. Firebird delivers a posted event when the deleting transaction
// commits, so a rolled back deletion reports nothing.
const char* const sessionTrigger =
    "CREATE TRIGGER vexa_loggedin_ai FOR vexa_loggedin ACTIVE AFTER DELETE AS BEGIN POST_EVENT 'kick'; END;";

}  // namespace

// ---- existence tests -----------------------------------------------------------

bool Database::tableExists(const std::string& name) {
    // The result is declared outside the lambda because it has to outlive the transaction. The
    // name is matched in upper case, so "Customer" and "CUSTOMER" are the same table here.
    // RDB$RELATIONS also lists views, so a view of that name counts as existing.
    Value n;
    inReadTransaction([&](fb::Transaction& tr) {
        n = prepared(tr, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?")
                .executeScalar(tr, {upper(name)});
    });
    return n.isInt() && n.asInt() > 0;
}

bool Database::indexExists(const std::string& name) {
    Value n;
    inReadTransaction([&](fb::Transaction& tr) {
        n = prepared(tr, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?").executeScalar(tr, {upper(name)});
    });
    return n.isInt() && n.asInt() > 0;
}

namespace {

// Unlike the two tests above, this runs inside the caller's transaction and takes the query as an
// argument, so it serves domains and triggers alike. The query must have one parameter, the name,
// and return a count.
bool objectExists(fb::Transaction& tr, const char* sql, const std::string& name) {
    const Value n = tr.executeScalar(sql, {upper(name)});
    return n.isInt() && n.asInt() > 0;
}

}  // namespace

// ---- domains and system tables ---------------------------------------------

void Database::_ensureDomainsExist() {
    struct Domain {
        std::string name, create, log;
    };
    const std::vector<Domain> domains = {
        {"STRING", "CREATE DOMAIN STRING AS VARCHAR(60) CHARACTER SET NONE", "Created domain string"},
        {"TEXT", format("CREATE DOMAIN TEXT AS VARCHAR(%s) CHARACTER SET NONE", maxLengthString),
         "Created domain text"},
        {"MEMO", "CREATE DOMAIN MEMO AS BLOB SUB_TYPE TEXT CHARACTER SET NONE", "Created domain memo"},
    };
    // The mutex is recursive because ensureSystemTables and initialize already hold it when they
    // get here; a plain mutex would deadlock on this second lock.
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (const Domain& d : domains) {
        bool exists = false;
        // Used twice per domain: before the CREATE to see whether it is needed, and after a failed
        // one to tell a lost race from a real error.
        const auto check = [&] {
            inReadTransaction([&](fb::Transaction& tr) {
                exists = objectExists(tr, "SELECT COUNT(*) FROM RDB$FIELDS WHERE RDB$FIELD_NAME = ?", d.name);
            });
        };
        check();
        if (exists) continue;
        try {
            executeAndCommit(d.create);
            debug(d.log);
        } catch (const fb::Error&) {
            // Another workstation starting at the same moment may have made it.
            check();
            // If the domain is there now, the failure did no harm and the loop goes on. Otherwise
            // the error is passed on, and retryWhileStructureChanges decides whether it is worth
            // another attempt.
            if (!exists) throw;
        }
    }
}

// Needs the domains, since the CREATE statements use STRING and TEXT as column types. It can be
// repeated at will: existing tables are skipped, the trigger is made only when absent, and the
// single rows are inserted only into empty tables.
void Database::_ensureSystemTablesExist() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (const SystemTable& t : systemTables()) {
        if (tableExists(t.name)) continue;
        try {
            executeAndCommit(t.create);
            debug(format("Created system table %s", t.name));
        } catch (const fb::Error&) {
            // Same reasoning as for the domains: a table that exists after the failure was made by
            // another workstation and can be used as it is.
            if (!tableExists(t.name)) throw;
        }
    }
    // The session trigger is checked on its own, so that a start that ended
    // between the table and its trigger is made good.
    bool hasTrigger = false;
    inReadTransaction([&](fb::Transaction& tr) {
        hasTrigger = objectExists(tr, "SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = ?", "vexa_loggedin_ai");
    });
    if (!hasTrigger) executeAndCommit(sessionTrigger);

    // The single rows. The column lists keep the inserts valid for tables
    // that the data conversion has given more columns.
    const std::pair<const char*, const char*> singleRows[] = {
        {"SELECT COUNT(*) FROM vexa_databaseinfo",
         "INSERT INTO vexa_databaseinfo (version, firststartup, lastlogin, cr_directory, cr_md5key) "
         "VALUES ('', '', '', '', '')"},
        {"SELECT COUNT(*) FROM vexa_updateinfo",
         "INSERT INTO vexa_updateinfo (installerfile, installerversion, computernaam, inlognaam) "
         "VALUES ('', '', '', '')"},
    };
    for (const auto& [count, insert] : singleRows) {
        // Count and insert share one write transaction. A row that is already there is left alone,
        // so recorded versions and settings survive later starts.
        inWriteTransaction([&](fb::Transaction& tr) {
            const Value n = tr.executeScalar(count);
            if (n.isInt() && n.asInt() < 1) tr.execute(insert);
        });
    }
}

// ---- described tables -------------------------------------------------------

std::vector<StoredColumn> Database::getStoredColumns(const std::string& table) {
    std::vector<ValueList> rows;
    inReadTransaction([&](fb::Transaction& tr) {
        rows = prepared(tr, "SELECT columnname, columntype FROM vexa_columns WHERE tablename = ?")
                   .open(tr, {Bytes{table}})
                   .fetchAll();
    });
    std::vector<StoredColumn> out;
    std::set<std::string> seen;
    for (const ValueList& row : rows) {
        StoredColumn c{trimmed(textOf(row.at(0))), trimmed(textOf(row.at(1)))};
        // These names and types are later placed directly into CREATE and INSERT statements, where
        // parameters cannot be used. One bad record therefore stops the work on the table instead
        // of being skipped, as skipping it would make the column look newly added.
        if (!isValidSqlName(c.name) || !isKnownSqlType(c.sqlType))
            throw InvalidTableError(fillMessage(_I("table %s: invalid column recorded in vexa_columns: %s %s"),
                                                {table, c.name, c.sqlType}));
        // Records that differ only in case name the same column in Firebird, and listing it twice
        // would make a CREATE TABLE fail. The first one read is kept: of "Name" and "NAME", the
        // second is dropped.
        if (seen.insert(upper(c.name)).second) out.push_back(std::move(c));
    }
    return out;
}

// Handles three situations: a missing table is created, a table lost in an interrupted alteration
// is restored and then compared like an existing one, and an existing table is rebuilt if its set
// of columns differs. In each case the returned Table object follows the description, not the
// stored layout.
std::unique_ptr<Table> Database::_ensureTableExists(const TableDescription& table) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const std::string& name = table.name;
    const std::vector<StoredColumn> described = describedColumns(table);

    // The order of the two tests matters: a restore is tried only when the table is missing,
    // because _updateTable leaves its copy behind, so a temp_ table alone does not show that an
    // alteration was interrupted.
    if (!tableExists(name) && !restoreInterruptedUpdate(table)) {
        // Table, counter and column records in one transaction: either all
        // of them exist afterwards or none.
        fb::Transaction tr(getConnection(), fb::Access::ReadWrite, ddlLockTimeoutSeconds);
        // One transaction is possible here because the inserts go to the system tables. Firebird
        // does not let rows be written to a new table before its creation is committed, which is
        // why _updateTable commits step by step.
        tr.execute(createStatement(name, described));
        tr.execute("INSERT INTO vexa_tables (name, id) VALUES (?, 0)", {Bytes{name}});
        fb::Statement insertColumn(tr, "INSERT INTO vexa_columns (tablename, columnname, columntype) VALUES (?, ?, ?)");
        for (const StoredColumn& c : described) insertColumn.execute(tr, {Bytes{name}, Bytes{c.name}, Bytes{c.sqlType}});
        tr.commit();
        debug(format("Created table %s", name));
    } else {
        std::vector<StoredColumn> stored = getStoredColumns(name);
        // If this finds nothing either, stored stays empty and the comparison below treats all
        // described columns as added.
        if (stored.empty()) stored = recordUnrecordedColumns(table);
        std::map<std::string, const StoredColumn*> storedByName;
        for (const StoredColumn& c : stored) storedByName.emplace(upper(c.name), &c);
        std::vector<std::string> changed;
        std::set<std::string> describedNames;
        for (const StoredColumn& c : described) {
            describedNames.insert(upper(c.name));
            auto it = storedByName.find(upper(c.name));
            // Types are compared without regard to case, so "INTEGER" and "integer" are equal.
            // Columns found on one side only are not reported here; they are additions or
            // removals, handled by the set comparison below.
            if (it != storedByName.end() && lower(it->second->sqlType) != lower(c.sqlType)) changed.push_back(c.name);
        }
        // A changed type is refused, not converted. The exception comes before the table is
        // altered, so its data and column records stay as they were.
        if (!changed.empty())
            throw InvalidTableError(fillMessage(_I("types changed: %s"), {join(changed, ", ")}));
        std::set<std::string> storedNames;
        for (const auto& entry : storedByName) storedNames.insert(entry.first);
        // Sets are compared, so a different column order does not cause a rebuild. With A and B
        // stored and A and C described, the sets differ and the table is rebuilt.
        if (storedNames != describedNames) _updateTable(table, stored);

        // A table whose id counter is missing (made by hand, or a damaged
        // database) gets one that continues after its highest id.
        inWriteTransaction([&](fb::Transaction& tr) {
            const Value n = tr.executeScalar("SELECT COUNT(*) FROM vexa_tables WHERE name = ?", {Bytes{name}});
            // MAX without GROUP BY yields one row even for an empty table, and COALESCE turns its
            // null into 0. A table whose highest id is 41 gets a counter of 41; an empty one gets
            // 0, the value a newly created table starts with.
            if (n.isInt() && n.asInt() == 0)
                tr.execute(formatTexts("INSERT INTO vexa_tables (name, id) SELECT ?, COALESCE(MAX(id), 0) FROM %s",
                                       {name}),
                           {Bytes{name}});
        });
    }

    std::vector<std::string> names;
    std::vector<std::shared_ptr<const Type>> types;
    std::map<std::string, std::string> external;
    for (const ColumnDescription& c : table.columns) {
        names.push_back(c.name);
        types.push_back(c.type);
        if (!c.externalName.empty()) external.emplace(c.name, c.externalName);
    }
    return std::make_unique<Table>(*this, name, std::move(names), std::move(types), std::move(external));
}

namespace {

// The columns a table has in the database, upper case.
std::set<std::string> actualColumns(fb::Transaction& tr, const std::string& table) {
    // Asks Firebird's own catalogue, so the answer holds even when vexa_columns is wrong or empty.
    // The meta columns are included, as is any column unknown to the description.
    std::set<std::string> out;
    for (const ValueList& row :
         tr.fetchAll("SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ?", {upper(table)}))
        out.insert(upper(trimmed(textOf(row.at(0)))));
    return out;
}

}  // namespace

std::vector<StoredColumn> Database::recordUnrecordedColumns(const TableDescription& table) {
    // A table without column records (made outside the program, or records
    // lost) would be rebuilt as if all its columns were new, losing their
    // values: record the described columns the table really has instead.
    std::set<std::string> existing;
    inReadTransaction([&](fb::Transaction& tr) { existing = actualColumns(tr, table.name); });
    std::vector<StoredColumn> found;
    // The described type is recorded without reading the real one, so the type comparison in
    // _ensureTableExists finds no difference for these columns. Described columns the table lacks
    // are left out and are then added by _updateTable.
    for (const StoredColumn& c : describedColumns(table))
        if (existing.contains(upper(c.name))) found.push_back(c);
    if (found.empty()) return found;
    debug(format("Table %s has no column records; recording its existing columns", table.name));
    inWriteTransaction([&](fb::Transaction& tr) {
        for (const StoredColumn& c : found)
            tr.execute("INSERT INTO vexa_columns (tablename, columnname, columntype) VALUES (?, ?, ?)",
                       {Bytes{table.name}, Bytes{c.name}, Bytes{c.sqlType}});
    });
    return found;
}

bool Database::restoreInterruptedUpdate(const TableDescription& table) {
    // An alteration that stopped after dropping the table and before
    // re-creating it leaves the table missing, its copy complete and its
    // column records unchanged: put the table back from the copy, so that
    // the alteration can run again instead of starting from an empty table.
    const std::string temp = "temp_" + table.name;
    // Returning false sends the caller on to create an empty table, with new counter and column
    // records.
    if (!tableExists(temp)) return false;
    bool counted = false;
    inReadTransaction([&](fb::Transaction& tr) {
        const Value n = tr.executeScalar("SELECT COUNT(*) FROM vexa_tables WHERE name = ?", {Bytes{table.name}});
        counted = n.isInt() && n.asInt() > 0;
    });
    // The counter row is written in the same transaction that creates a table, so its presence
    // shows that the table existed before. Without it, the copy is not taken as belonging to an
    // interrupted alteration.
    if (!counted) return false;
    const std::vector<StoredColumn> stored = getStoredColumns(table.name);
    debug(format("UPDATETABLE: table %s is missing after an interrupted update, restoring it from %s", table.name,
                 temp));
    // Built from the stored columns, not the described ones. The table thus matches its column
    // records again, and _ensureTableExists sees the same difference as before the interruption
    // and repeats the alteration.
    executeAndCommit(createStatement(table.name, stored));
    std::vector<std::string> columns = metaColumnNames();
    std::set<std::string> inCopy;
    inReadTransaction([&](fb::Transaction& tr) { inCopy = actualColumns(tr, temp); });
    // A recorded column that the copy lacks would make the INSERT fail. It is left out of the list
    // and holds null in the restored table.
    for (const StoredColumn& c : stored)
        if (inCopy.contains(upper(c.name))) columns.push_back(c.name);
    const std::string list = join(columns, ", ");
    executeAndCommit(formatTexts("INSERT INTO %s (%s) SELECT %s FROM %s", {table.name, list, list, temp}));
    return true;
}

// Rebuilds the table in separately committed steps: copy to temp_, drop, create with the new
// layout, copy back, fill new columns, and last update the column records. Until that last step
// commits, vexa_columns still describes the old layout, which restoreInterruptedUpdate relies on.
// The table must not be dropped before the copy is committed.
void Database::_updateTable(const TableDescription& table, const std::vector<StoredColumn>& stored) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const std::string& name = table.name;
    const std::string temp = "temp_" + name;
    debug(std::string(40, '='));
    debug(format("UPDATETABLE: begin updating table %s", name));
    debug(std::string(40, '-'));
    // Statements prepared on the table would keep it in use.
    dropPreparedStatements();

    std::set<std::string> describedNames, storedNames;
    for (const ColumnDescription& c : table.columns) describedNames.insert(upper(c.name));
    for (const StoredColumn& c : stored) storedNames.insert(upper(c.name));
    std::set<std::string> existing;
    inReadTransaction([&](fb::Transaction& tr) { existing = actualColumns(tr, name); });

    // Into the copy go all stored columns the table really has: it keeps the
    // values of the dropped columns until the next alteration.
    std::vector<std::string> backup = metaColumnNames();
    // Example: A and B are stored and present, A and C described. Then backup holds the meta
    // columns plus A and B, carried the meta columns plus A, obsolete holds B, and extra, filled
    // below, holds C.
    std::vector<std::string> carried = metaColumnNames();
    std::vector<StoredColumn> obsolete;
    for (const StoredColumn& c : stored) {
        // A column may be recorded and yet missing from the real table. It is then kept out of
        // both lists, since selecting it would fail; the copy still gets the column, but with
        // nulls.
        const bool present = existing.contains(upper(c.name));
        if (present) backup.push_back(c.name);
        if (describedNames.contains(upper(c.name))) {
            if (present) carried.push_back(c.name);
        } else {
            // Collected even when the column is not in the real table, so that its leftover record
            // is removed as well.
            obsolete.push_back(c);
        }
    }
    std::vector<const ColumnDescription*> extra;
    for (const ColumnDescription& c : table.columns)
        if (!storedNames.contains(upper(c.name))) extra.push_back(&c);

    // Clears the copy left by an earlier alteration, and with it the values of columns dropped
    // then. Should the drop fail, the CREATE below fails on the same name, and the table itself
    // has not been touched.
    if (tableExists(temp)) executeIgnoringFailure("DROP TABLE " + temp);
    try {
        executeAndCommit(createStatement(temp, stored));
    } catch (const std::exception& e) {
        debug("database.updateTable: Error while creating temporary table", e.what());
        throw;
    }
    // The same list names the target and the source columns, so values are matched by name and do
    // not depend on the column order of either table.
    const std::string backupList = join(backup, ", ");
    executeAndCommit(formatTexts("INSERT INTO %s (%s) SELECT %s FROM %s", {temp, backupList, backupList, name}));

    executeAndCommit("DROP TABLE " + name);
    // The new layout comes from the description. Columns in extra start out as null here and
    // receive their defaults after the rows are back; running the UPDATE earlier would find no
    // rows to fill.
    executeAndCommit(createStatement(name, describedColumns(table)));
    const std::string carriedList = join(carried, ", ");
    executeAndCommit(formatTexts("INSERT INTO %s (%s) SELECT %s FROM %s", {name, carriedList, carriedList, temp}));

    // New columns get their type's default in every record (no value needs
    // no statement: a new column holds none).
    inWriteTransaction([&](fb::Transaction& tr) {
        for (const ColumnDescription* c : extra) {
            const Value value = c->type->toSql(c->type->defaultValue());
            if (!value.isNone()) tr.execute(formatTexts("UPDATE %s SET %s = ?", {name, c->name}), {value});
        }
    });

    // Additions and removals are recorded in one transaction, so the records show either the old
    // layout or the new one. The DELETE uses the stored spelling and type, which may differ in
    // case from the real column.
    inWriteTransaction([&](fb::Transaction& tr) {
        for (const ColumnDescription* c : extra)
            tr.execute("INSERT INTO vexa_columns (tablename, columnname, columntype) VALUES (?, ?, ?)",
                       {Bytes{name}, Bytes{c->name}, Bytes{c->type->getSqlType()}});
        for (const StoredColumn& c : obsolete)
            tr.execute("DELETE FROM vexa_columns WHERE tablename = ? AND columnname = ? AND columntype = ?",
                       {Bytes{name}, Bytes{c.name}, Bytes{c.sqlType}});
    });
    std::vector<std::string> extraText, obsoleteText;
    for (const ColumnDescription* c : extra) extraText.push_back(c->name + " " + c->type->getSqlType());
    for (const StoredColumn& c : obsolete) obsoleteText.push_back(c.name + " " + c.sqlType);
    debug(format("UPDATETABLE: added columns: %s", join(extraText, ", ")));
    debug(format("UPDATETABLE: removed columns: %s", join(obsoleteText, ", ")));
    debug(format("UPDATETABLE: end updating table %s", name));
}

// ---- indexes and triggers ---------------------------------------------------

std::string Database::_generateIndexName(const std::string& table, const std::vector<std::string>& columns) {
    std::string digestInput = table;
    for (const std::string& c : columns) digestInput += c;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(digestInput.data(), digestInput.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    char byte[3];
    for (unsigned int i = 0; i < length; ++i) {
        // Two digits with a leading zero, so a byte of 10 gives "0A". The buffer holds these two
        // characters and the terminating zero.
        std::snprintf(byte, sizeof byte, "%02X", digest[i]);
        hex += byte;
    }
    char count[16];
    std::snprintf(count, sizeof count, "%02zu", columns.size());
    const std::string first = columns.empty() ? std::string() : columns.front();
    return table.substr(0, 5) + "_" + first.substr(0, 11) + "_" + count + "_" + hex.substr(0, 9);
}

void Database::_ensureIndexExists(const std::string& table, const std::vector<std::string>& columns, bool ascending,
                                  bool unique) {
    // The names go into the statement: only names a description may hold.
    bool valid = isValidSqlName(table) && !columns.empty();
    for (const std::string& c : columns) valid = valid && isValidSqlName(c);
    if (!valid) throw DescriptionError(fillMessage(_I("invalid index on table %s"), {table}));

    const std::string name = _generateIndexName(table, columns);
    // The test is by name, and the name is derived from table and columns alone. Changing the
    // direction or uniqueness in a call therefore does not alter an index that already exists.
    if (indexExists(name)) return;
    std::vector<std::string> quoted;
    for (const std::string& c : columns) quoted.push_back("'" + c + "'");
    debug(format("Creating index: '%s', table='%s', columnList=%s", name, table, "[" + join(quoted, ", ") + "]"));
    try {
        executeAndCommit(formatTexts("CREATE %s %s INDEX %s ON %s (%s)", {unique ? "UNIQUE" : "",
                                                                          ascending ? "ASC" : "DESC", name, table,
                                                                          join(columns, ", ")}));
    } catch (const fb::Error&) {
        // An index that exists after the failure was made by another workstation in the meantime.
        // Other failures, such as duplicate values under a unique index, are passed on.
        if (!indexExists(name)) throw;
    }
}

// Writes the number in binary with the lowest bit on the right: 1 gives "00000001", 5 gives
// "00000101". The codes are distinct for the numbers 1 to 255.
std::string Database::tableCode(std::size_t number) {
    std::string code(8, '0');
    for (int bit = 0; bit < 8; ++bit)
        if (number & (std::size_t(1) << bit)) code[7 - bit] = '1';
    return code;
}

// Posts one event per '1' in the code, named after its position counted from the left. Code
// "00000101" posts '5' and '7', so a few event names are enough to tell many tables apart. A code
// without a '1' would post nothing.
std::string Database::triggerStatement(const std::string& table, const std::string& code) {
    std::string sql = formatTexts("CREATE TRIGGER %s_ai FOR %s ACTIVE AFTER INSERT OR UPDATE AS BEGIN ", {table, table});
    for (std::size_t position = 0; position < code.size(); ++position)
        if (code[position] == '1') sql += "POST_EVENT '" + std::to_string(position) + "'; ";
    return sql + "END;";
}

void Database::recreateTrigger(const std::string& table, const std::string& code) {
    // In one statement: other workstations' changes are never left without
    // their trigger, as between a drop and a create.
    std::string sql = triggerStatement(table, code);
    // Replaces the leading words by length, so triggerStatement has to keep starting with exactly
    // "CREATE TRIGGER".
    sql.replace(0, std::string("CREATE TRIGGER").size(), "CREATE OR ALTER TRIGGER");
    executeAndCommit(sql);
}

namespace {

constexpr int kStructureAttempts = 10;

// Runs `step` again while it fails because another workstation changes the
// database structure at the same moment (objects made twice, system tables
// held); each time after a random pause, so that two starts fall apart.
template <class Step>
void retryWhileStructureChanges(const char* what, Step step) {
    std::minstd_rand random(std::random_device{}());
    // The loop has no end condition of its own: it is left by the return after a success or by the
    // throw below. Since step runs again from its beginning, it must cope with whatever an earlier
    // attempt already committed.
    for (int attempt = 1;; ++attempt) {
        try {
            step();
            return;
        } catch (const fb::Error& e) {
            const bool othersAtWork = e.isMetadataUpdateFailure() || e.isLockConflict() || e.isUniqueViolation();
            // Errors of another kind are passed on at once, as waiting would not cure them. After
            // the tenth failure the last error is thrown too, so there are at most nine pauses.
            if (!othersAtWork || attempt == kStructureAttempts) throw;
            debug(format("%s: the database structure is being changed elsewhere, trying again (%i)", what, attempt),
                  e.what());
            // The pause is 100 to 599 milliseconds.
            std::this_thread::sleep_for(std::chrono::milliseconds(100 + random() % 500));
        }
    }
}

}  // namespace

// Does the first part of synchroniseStructure on its own, for use without a schema description.
// Described tables, the registry and the table codes are not touched.
void Database::ensureSystemTables() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    retryWhileStructureChanges("system tables", [this] {
        _ensureDomainsExist();
        _ensureSystemTablesExist();
    });
}

// ---- initialisation and the registry -----------------------------------------

void Database::initialize() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // The whole description is checked before anything changes.
    const std::vector<TableDescription> descriptions = readSchemaDescription(description_.first_child());

    // Started again as a whole after a conflict with another workstation. The descriptions are
    // read once, outside the retry, so all attempts work from the same input.
    retryWhileStructureChanges("initialize", [&] { synchroniseStructure(descriptions); });
    // Started after the retries have succeeded, when the triggers exist and the code maps are
    // filled, and therefore once per call however many attempts were needed.
    startChangeListener();
}

// Each step builds on the earlier ones: tables need the domains and system tables, indexes need
// the tables, and the triggers need the codes. All steps accept work that is already done, because
// initialize may run the whole sequence several times.
void Database::synchroniseStructure(const std::vector<TableDescription>& descriptions) {
    // The system tables first, so that a fresh database keeps the version too.
    _ensureDomainsExist();
    _ensureSystemTablesExist();
    debug(format("Updating database-version to: %s", kProgramVersion));
    setDatabaseInfo("version", kProgramVersion);

    dropPreparedStatements();
    // The new Table objects are collected here first. If one table cannot be synchronised, the
    // exception leaves the previous registry as it was.
    std::vector<std::unique_ptr<Table>> tables;
    for (const TableDescription& d : descriptions) tables.push_back(_ensureTableExists(d));
    registerTables(std::move(tables));

    for (Table* t : getTables()) t->setLastVersion(getLastVersion(t->getName()));
    // Descending, because Firebird can use a descending index, but not an ascending one, to find
    // the highest value of a column.
    for (Table* t : getTables()) _ensureIndexExists(t->getName(), {"version"}, false);
    for (Table* t : getTables())
        for (const std::string& column : t->getRelationColumnNames()) _ensureIndexExists(t->getName(), {column});

    // Needed when the method runs again: emplace keeps an existing entry, so an old code would
    // otherwise survive a changed description.
    nameToCode_.clear();
    codeToName_.clear();
    std::size_t number = 0;
    for (Table* t : getTables()) {
        // Counting starts at 1, because number 0 would give a code without a '1' and thus a
        // trigger that posts no event. The codes depend on the order of the tables in the
        // description.
        const std::string code = tableCode(++number);
        nameToCode_.emplace(t->getName(), code);
        codeToName_.emplace(code, t->getName());
    }
    // Triggers are dropped and made again: the codes follow this
    // description, whatever the last workstation to start had.
    dropPreparedStatements();
    for (Table* t : getTables()) recreateTrigger(t->getName(), nameToCode_.at(t->getName()));
}

// Replaces the registry and connects the tables with each other. Assigning to tables_ destroys the
// previous Table objects, so pointers and references handed out earlier become invalid.
void Database::registerTables(std::vector<std::unique_ptr<Table>> tables) {
    tableMap_.clear();
    tables_ = std::move(tables);
    // The map is filled completely before the relations are resolved, because a column may refer
    // to a table further down the list or to its own table.
    for (const auto& t : tables_) tableMap_.emplace(t->getName(), t.get());
    for (const auto& t : tables_) {
        std::vector<std::pair<std::string, Table*>> relations;
        for (std::size_t i = 0; i < t->getColumnNames().size(); ++i) {
            // The cast gives null for columns that are not relations, and these are skipped.
            const auto* relation = dynamic_cast<const RelationType*>(t->getColumnTypes()[i].get());
            if (!relation) continue;
            auto target = tableMap_.find(relation->getRelationTableName());
            if (target == tableMap_.end())  // the description check makes this unreachable
                throw DescriptionError(fillMessage(_I("table %s, column %s: relation to the undescribed table %s"),
                                                   {t->getName(), t->getColumnNames()[i],
                                                    relation->getRelationTableName()}));
            relations.emplace_back(t->getColumnNames()[i], target->second);
        }
        // Has to come before setRelations, since the list is moved away there and would no longer
        // hold the pairs to go through.
        for (const auto& [column, target] : relations) target->addReferee(column, t.get());
        t->setRelations(std::move(relations));
    }
}

// The lookup is case-sensitive, unlike the existence tests against the database. The reference
// stays valid until registerTables replaces the tables.
Table& Database::getTableByName(const std::string& name) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = tableMap_.find(name);
    if (it == tableMap_.end()) throw InvalidTableError(fillMessage(_I("unknown table: %s"), {name}));
    return *it->second;
}

// Returns a copy, so the caller can go through it without holding the mutex. The Table pointers in
// it still belong to the database object.
std::map<std::string, Table*> Database::getTablenameToTableMap() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return tableMap_;
}

// Keeps the order of the description, on which the numbering of the table codes rests.
std::vector<Table*> Database::getTables() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::vector<Table*> out;
    for (const auto& t : tables_) out.push_back(t.get());
    return out;
}

// The reference points into nameToCode_, which synchroniseStructure clears, so it should not be
// kept across an initialisation.
const std::string& Database::getTableCode(const std::string& tableName) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = nameToCode_.find(tableName);
    if (it == nameToCode_.end()) throw InvalidTableError(fillMessage(_I("unknown table: %s"), {tableName}));
    return it->second;
}

}  // namespace vexa::persistence
