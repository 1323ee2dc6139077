// Schema synchronisation (see schemasync.h).
#include "vexa/persistence/schemasync.h"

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
#include "vexa/core/text.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/table.h"
#include "vexa/persistence/databasetext.h"
#include "vexa/persistence/fillmessage.h"
#include "vexa/persistence/firebird/statement.h"
#include "vexa/persistence/firebird/transaction.h"

namespace vexa::persistence {

namespace {

// Gives at least one part: an empty text becomes one empty string, and two separators in a row
// leave an empty part between them, so a caller that wants only names has to skip empty parts.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == separator) out.emplace_back();
        else out.back() += c;
    }
    return out;
}

// Strips blanks at the end only: the server pads the fixed-length names in its system tables with
// them, and a padded name would match no described one.
std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The SQL types a synchronisation records; anything else read back from
// vexa_columns is not used in a statement.
bool isKnownSqlType(const std::string& type) {
    // Compared in lower case, so STRING and string are the same type. A column type whose
    // getSqlType gives something else must be added here, or getStoredColumns will refuse the
    // table once it is recorded.
    static const std::set<std::string> known = {"text", "memo", "integer", "decimal(18,4)", "blob", "string"};
    return known.contains(asciiLower(type));
}

// Must name the columns of metaColumnNames() in the same order: the copy statements list those
// names, and _updateTable counts them to find the position of the first described column.
const char* const metaColumnDefinitions =
    "id integer not null primary key, version integer, deleted integer, mutex integer, lockedby STRING";

std::string columnDefinitions(const std::vector<StoredColumn>& columns) {
    std::vector<std::string> parts;
    for (const StoredColumn& c : columns) parts.push_back(c.name + " " + c.sqlType);
    return join(parts, ", ");
}

std::vector<StoredColumn> describedColumns(const TableDescription& table) {
    std::vector<StoredColumn> out;
    for (const ColumnDescription& c : table.columns) out.push_back({c.name, c.type->getSqlType()});
    return out;
}

// Needs at least one column, since the comma after the meta columns is fixed. Also used for the
// copy and the restored table, so that these have the same meta columns and primary key.
std::string createStatement(const std::string& table, const std::vector<StoredColumn>& columns) {
    return formatTexts("CREATE TABLE %s (%s, %s)", {table, metaColumnDefinitions, columnDefinitions(columns)});
}

struct SystemTable {
    const char* name;
    const char* create;
};

// In the order they are created.
const std::vector<SystemTable>& systemTables() {
    // A statement here runs only where its table is missing. A column added to one of them
    // therefore reaches existing databases only if _ensureSystemTablesExist also adds it with an
    // ALTER TABLE, as it does for lastversion and purgedversion.
    static const std::vector<SystemTable> tables = {
        {"vexa_databaseinfo",
         "CREATE TABLE vexa_databaseinfo (version STRING, firststartup STRING, lastlogin STRING, "
         "cr_directory TEXT, cr_md5key TEXT, privileges_password TEXT)"},
        {"vexa_tables", "CREATE TABLE vexa_tables (name STRING, id integer, lastversion integer, purgedversion integer)"},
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
        {"vexa_alterations", "CREATE TABLE vexa_alterations (tablename STRING, step STRING, columnnames TEXT)"},
    };
    return tables;
}

// Fires after a row is deleted from vexa_loggedin; Firebird delivers the event to listening
// connections when the deleting transaction commits.
const char* const sessionTrigger =
    "CREATE TRIGGER vexa_loggedin_ai FOR vexa_loggedin ACTIVE AFTER DELETE AS BEGIN POST_EVENT 'kick'; END;";

}  // namespace

// ---- existence tests -----------------------------------------------------------

bool SchemaSync::tableExists(const std::string& name) {
    // The server stores unquoted names in upper case, hence asciiUpper. RDB$RELATIONS also lists
    // views, which count as existing here.
    Value n;
    database_.inReadTransaction([&](fb::Transaction& tr) {
        n = database_.prepared(tr, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?")
                .executeScalar(tr, {asciiUpper(name)});
    });
    return n.isInt() && n.asInt() > 0;
}

bool SchemaSync::indexExists(const std::string& name) {
    Value n;
    database_.inReadTransaction([&](fb::Transaction& tr) {
        n = database_.prepared(tr, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?").executeScalar(tr, {asciiUpper(name)});
    });
    return n.isInt() && n.asInt() > 0;
}

namespace {

bool objectExists(fb::Transaction& tr, const char* sql, const std::string& name) {
    const Value n = tr.executeScalar(sql, {asciiUpper(name)});
    return n.isInt() && n.asInt() > 0;
}

}  // namespace

// ---- domains and system tables ---------------------------------------------

void SchemaSync::_ensureDomainsExist() {
    // Domains come before the system tables, whose columns are declared with STRING and TEXT. Each
    // is looked up, made when missing and committed on its own, so a repeated run goes on where an
    // earlier one stopped.
    struct Domain {
        std::string name, create, log;
    };
    const std::vector<Domain> domains = {
        {"STRING", "CREATE DOMAIN STRING AS VARCHAR(60) CHARACTER SET NONE", "Created domain string"},
        {"TEXT", format("CREATE DOMAIN TEXT AS VARCHAR(%s) CHARACTER SET NONE", maxLengthString),
         "Created domain text"},
        {"MEMO", "CREATE DOMAIN MEMO AS BLOB SUB_TYPE TEXT CHARACTER SET NONE", "Created domain memo"},
    };
    std::lock_guard<std::recursive_mutex> lock(database_.mutex_);
    for (const Domain& d : domains) {
        bool exists = false;
        const auto check = [&] {
            database_.inReadTransaction([&](fb::Transaction& tr) {
                exists = objectExists(tr, "SELECT COUNT(*) FROM RDB$FIELDS WHERE RDB$FIELD_NAME = ?", d.name);
            });
        };
        check();
        if (exists) continue;
        try {
            database_.executeAndCommit(d.create);
            debug(d.log);
        } catch (const fb::Error&) {
            // Another workstation starting at the same moment may have made it.
            check();
            // The failure is swallowed only when the domain is there by now; any other goes on to
            // retryWhileStructureChanges, which decides whether to try again.
            if (!exists) throw;
        }
    }
}

void SchemaSync::_ensureSystemTablesExist() {
    std::lock_guard<std::recursive_mutex> lock(database_.mutex_);
    for (const SystemTable& t : systemTables()) {
        if (tableExists(t.name)) continue;
        try {
            database_.executeAndCommit(t.create);
            debug(format("Created system table %s", t.name));
        } catch (const fb::Error&) {
            if (!tableExists(t.name)) throw;
        }
    }
    // The session trigger is checked on its own, so that a start that ended
    // between the table and its trigger is made good.
    bool hasTrigger = false;
    database_.inReadTransaction([&](fb::Transaction& tr) {
        hasTrigger = objectExists(tr, "SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = ?", "vexa_loggedin_ai");
    });
    if (!hasTrigger) database_.executeAndCommit(sessionTrigger);

    // Parts that databases made by earlier versions lack.
    const auto ensure = [this](const char* check, const std::string& name, const char* create) {
        // Looking again after a failed statement tells a part made meanwhile by another
        // workstation from a real error.
        bool exists = false;
        const auto look = [&] { database_.inReadTransaction([&](fb::Transaction& tr) { exists = objectExists(tr, check, name); }); };
        look();
        if (exists) return;
        try {
            database_.executeAndCommit(create);
            debug(format("Created %s", name));
        } catch (const fb::Error&) {
            look();
            if (!exists) throw;
        }
    };
    ensure("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'VEXA_TABLES' AND "
           "RDB$FIELD_NAME = ?",
           "lastversion", "ALTER TABLE vexa_tables ADD lastversion integer");
    ensure("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'VEXA_TABLES' AND "
           "RDB$FIELD_NAME = ?",
           "purgedversion", "ALTER TABLE vexa_tables ADD purgedversion integer");
    ensure("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = ?", "vexa_loggedin_id",
           "CREATE SEQUENCE vexa_loggedin_id");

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
        database_.inWriteTransaction([&count = count, &insert = insert](fb::Transaction& tr) {
            const Value n = tr.executeScalar(count);
            if (n.isInt() && n.asInt() < 1) tr.execute(insert);
        });
    }
}

// ---- described tables -------------------------------------------------------

std::vector<StoredColumn> SchemaSync::getStoredColumns(const std::string& table) {
    std::vector<ValueList> rows;
    database_.inReadTransaction([&](fb::Transaction& tr) {
        rows = database_.prepared(tr, "SELECT columnname, columntype FROM vexa_columns WHERE tablename = ?")
                   .open(tr, {Bytes{table}})
                   .fetchAll();
    });
    std::vector<StoredColumn> out;
    std::set<std::string> seen;
    for (const ValueList& row : rows) {
        // Names and types read here end up in CREATE and ALTER statements, so one bad row stops
        // the table with an InvalidTableError instead of being passed over.
        StoredColumn c{trimmed(textOf(row.at(0))), trimmed(textOf(row.at(1)))};
        if (!isValidSqlName(c.name) || !isKnownSqlType(c.sqlType))
            throw InvalidTableError(fillMessage(_I("table %s: invalid column recorded in vexa_columns: %s %s"),
                                                {table, c.name, c.sqlType}));
        // Of two records for one column, such as title and TITLE, the first one read counts;
        // createStatement would otherwise list the column twice.
        if (seen.insert(asciiUpper(c.name)).second) out.push_back(std::move(c));
    }
    return out;
}

// Brings one table into line with its description and returns the object for it. A missing table
// is made whole; an existing one goes through pending defaults, missing records, changed types and
// added or removed columns, in that order. A changed type is refused with InvalidTableError before
// _updateTable runs.
std::unique_ptr<Table> SchemaSync::_ensureTableExists(const TableDescription& table) {
    std::lock_guard<std::recursive_mutex> lock(database_.mutex_);
    const std::string& name = table.name;
    const std::vector<StoredColumn> described = describedColumns(table);

    // restoreInterruptedUpdate is asked only when the table is missing. If it puts the table back,
    // the else branch compares it with the description like any other.
    if (!tableExists(name) && !restoreInterruptedUpdate(table)) {
        // Table, counter and column records in one transaction: either all
        // of them exist afterwards or none.
        fb::Transaction tr(database_.getConnection(), fb::Access::ReadWrite, ddlLockTimeoutSeconds);
        // The CREATE and the inserts can share a transaction because the inserts go to tables that
        // already exist; Firebird does not let a transaction fill a table it has created itself
        // before the commit.
        tr.execute(createStatement(name, described));
        tr.execute("INSERT INTO vexa_tables (name, id) VALUES (?, 0)", {Bytes{name}});
        fb::Statement insertColumn(tr, "INSERT INTO vexa_columns (tablename, columnname, columntype) VALUES (?, ?, ?)");
        for (const StoredColumn& c : described) insertColumn.execute(tr, {Bytes{name}, Bytes{c.name}, Bytes{c.sqlType}});
        tr.commit();
        debug(format("Created table %s", name));
    } else {
        // Comes first, since a start may have ended after the new columns were committed but
        // before they got their defaults; the comparison below would then see nothing left to do.
        finishPendingAlteration(table);
        std::vector<StoredColumn> stored = getStoredColumns(name);
        if (stored.empty()) stored = recordUnrecordedColumns(table);
        std::map<std::string, const StoredColumn*> storedByName;
        // The map points into `stored`, which must not grow or be reassigned from here on.
        for (const StoredColumn& c : stored) storedByName.emplace(asciiUpper(c.name), &c);
        std::vector<std::string> changed;
        std::set<std::string> describedNames;
        for (const StoredColumn& c : described) {
            describedNames.insert(asciiUpper(c.name));
            auto it = storedByName.find(asciiUpper(c.name));
            // Only columns known on both sides can have a changed type; a new or removed one is
            // left to _updateTable. Recorded integer against described STRING is refused, string
            // against STRING is not.
            if (it != storedByName.end() && asciiLower(it->second->sqlType) != asciiLower(c.sqlType)) changed.push_back(c.name);
        }
        if (!changed.empty())
            throw InvalidTableError(fillMessage(_I("types changed: %s"), {join(changed, ", ")}));
        std::set<std::string> storedNames;
        for (const auto& entry : storedByName) storedNames.insert(entry.first);
        // Only the sets of names are compared, so a description that merely puts its columns in
        // another order changes nothing. Recorded {A, B} against described {A, C} makes
        // _updateTable drop B and add C.
        if (storedNames != describedNames) _updateTable(table, stored);

        // A table whose id counter is missing (made by hand, or a damaged
        // database) gets one that continues after its highest id.
        database_.inWriteTransaction([&](fb::Transaction& tr) {
            // COALESCE gives 0 for an empty table, the same counter a newly made table starts
            // with.
            const Value n = tr.executeScalar("SELECT COUNT(*) FROM vexa_tables WHERE name = ?", {Bytes{name}});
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
    return std::make_unique<Table>(database_, name, std::move(names), std::move(types), std::move(external));
}

namespace {

// The columns a table has in the database, upper case.
std::set<std::string> actualColumns(fb::Transaction& tr, const std::string& table) {
    std::set<std::string> out;
    for (const ValueList& row :
         tr.fetchAll("SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ?", {asciiUpper(table)}))
        out.insert(asciiUpper(trimmed(textOf(row.at(0)))));
    return out;
}

}  // namespace

std::vector<StoredColumn> SchemaSync::recordUnrecordedColumns(const TableDescription& table) {
    // A table without column records (made outside the program, or records
    // lost) would be rebuilt as if all its columns were new, losing their
    // values: record the described columns the table really has instead.
    std::set<std::string> existing;
    database_.inReadTransaction([&](fb::Transaction& tr) { existing = actualColumns(tr, table.name); });
    std::vector<StoredColumn> found;
    // The type recorded is the described one, as only names are looked up. Described columns the
    // table lacks stay unrecorded and so are added by _updateTable; columns only the table has are
    // not recorded and so are left alone.
    for (const StoredColumn& c : describedColumns(table))
        if (existing.contains(asciiUpper(c.name))) found.push_back(c);
    if (found.empty()) return found;
    debug(format("Table %s has no column records; recording its existing columns", table.name));
    database_.inWriteTransaction([&](fb::Transaction& tr) {
        for (const StoredColumn& c : found)
            tr.execute("INSERT INTO vexa_columns (tablename, columnname, columntype) VALUES (?, ?, ?)",
                       {Bytes{table.name}, Bytes{c.name}, Bytes{c.sqlType}});
    });
    return found;
}

bool SchemaSync::restoreInterruptedUpdate(const TableDescription& table) {
    // An alteration that stopped after dropping the table and before
    // re-creating it leaves the table missing, its copy complete and its
    // column records unchanged: put the table back from the copy, so that
    // the alteration can run again instead of starting from an empty table.
    const std::string temp = "temp_" + table.name;
    // Answers false, having changed nothing, unless the copy exists, the table has its counter row
    // and the copy holds every recorded column.
    if (!tableExists(temp)) return false;
    bool counted = false;
    database_.inReadTransaction([&](fb::Transaction& tr) {
        const Value n = tr.executeScalar("SELECT COUNT(*) FROM vexa_tables WHERE name = ?", {Bytes{table.name}});
        counted = n.isInt() && n.asInt() > 0;
    });
    if (!counted) return false;
    const std::vector<StoredColumn> stored = getStoredColumns(table.name);
    std::set<std::string> inCopy;
    database_.inReadTransaction([&](fb::Transaction& tr) { inCopy = actualColumns(tr, temp); });
    // The INSERT below selects every recorded column from the copy, so one missing there would
    // make it fail after the table had already been created.
    for (const StoredColumn& c : stored)
        if (!inCopy.contains(asciiUpper(c.name))) return false;
    debug(format("UPDATETABLE: table %s is missing after an interrupted update, restoring it from %s", table.name,
                 temp));
    database_.executeAndCommit(createStatement(table.name, stored));
    std::vector<std::string> columns = metaColumnNames();
    for (const StoredColumn& c : stored) columns.push_back(c.name);
    const std::string list = join(columns, ", ");
    // The same list on both sides ties values to names, whatever order the copy has its columns
    // in. The ids come along, so the records keep their identity.
    database_.executeAndCommit(formatTexts("INSERT INTO %s (%s) SELECT %s FROM %s", {table.name, list, list, temp}));
    return true;
}

namespace {

AlterationStepHook& alterationStepHook() {
    static AlterationStepHook hook;
    return hook;
}

// Does nothing without a hook. The hook runs in the middle of the alteration, so an exception from
// it leaves _updateTable at that very step.
void reachStep(AlterationStep step, const std::string& table) {
    if (alterationStepHook()) alterationStepHook()(step, table);
}

// The indexes of `table` that use `column` (none of them backs a constraint:
// only the meta column id carries one).
std::vector<std::string> indexesOn(fb::Transaction& tr, const std::string& table, const std::string& column) {
    std::vector<std::string> out;
    for (const ValueList& row : tr.fetchAll("SELECT DISTINCT i.RDB$INDEX_NAME FROM RDB$INDICES i JOIN "
                                            "RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = i.RDB$INDEX_NAME WHERE "
                                            "i.RDB$RELATION_NAME = ? AND s.RDB$FIELD_NAME = ?",
                                            {asciiUpper(table), asciiUpper(column)})) {
        const std::string name = trimmed(textOf(row.at(0)));
        if (isValidSqlName(name)) out.push_back(name);
    }
    return out;
}

// Stored in the step column of vexa_alterations and used to find the rows again; with another text
// here, rows already written would no longer be found.
const char* const kFillDefaults = "fill defaults";

}  // namespace

void setAlterationStepHook(AlterationStepHook hook) { alterationStepHook() = std::move(hook); }

const char* alterationStepName(AlterationStep step) {
    switch (step) {
        case AlterationStep::Locked: return "locked";
        case AlterationStep::CopyMade: return "copy made";
        case AlterationStep::CopyFilled: return "copy filled";
        case AlterationStep::AlteringUncommitted: return "altering, not committed";
        case AlterationStep::Altered: return "altered";
        case AlterationStep::DefaultsFilled: return "defaults filled";
    }
    return "?";
}

// Completes the second half of an alteration from the note that _updateTable leaves in
// vexa_alterations. It runs right after the structure is committed, and again whenever
// _ensureTableExists meets the existing table, which picks up a note left by an interrupted start.
// Running it twice gives the same result, since only empty values are filled.
void SchemaSync::finishPendingAlteration(const TableDescription& table) {
    std::vector<ValueList> rows;
    database_.inReadTransaction([&](fb::Transaction& tr) {
        rows = tr.fetchAll("SELECT columnnames FROM vexa_alterations WHERE tablename = ? AND step = ?",
                           {Bytes{table.name}, Bytes{std::string(kFillDefaults)}});
    });
    if (rows.empty()) return;
    std::set<std::string> pending;
    // The counterpart of join(filled, " ") in _updateTable, which works because names cannot
    // contain blanks. Several rows for one table are merged into one set.
    for (const ValueList& row : rows)
        for (const std::string& column : split(textOf(row.at(0)), ' '))
            if (!column.empty()) pending.insert(asciiUpper(column));
    std::set<std::string> existing;
    database_.inReadTransaction([&](fb::Transaction& tr) { existing = actualColumns(tr, table.name); });
    debug(format("UPDATETABLE: filling in the defaults of the new columns of table %s", table.name));
    database_.inWriteTransaction([&](fb::Transaction& tr) {
        // Values stored meanwhile stay; an empty new column gets its default.
        for (const ColumnDescription& c : table.columns) {
            // Skips columns that the alteration did not note and those no longer in the table, for
            // which the UPDATE would fail.
            if (!pending.contains(asciiUpper(c.name)) || !existing.contains(asciiUpper(c.name))) continue;
            const Value value = c.type->toSql(c.type->defaultValue());
            if (!value.isNone())
                tr.execute(formatTexts("UPDATE %s SET %s = ? WHERE %s IS NULL", {table.name, c.name, c.name}), {value});
        }
        // In the same transaction as the updates: if one of them fails, the note stays and a later
        // start tries again.
        tr.execute("DELETE FROM vexa_alterations WHERE tablename = ? AND step = ?",
                   {Bytes{table.name}, Bytes{std::string(kFillDefaults)}});
    });
}

// Adds and removes columns in place, with a copy of the old content beside the table. The lock
// comes first, then the comparison, the copy, the structure with its records, and last the
// defaults. The caller's column list is ignored, because it was read before the lock and may be
// out of date.
void SchemaSync::_updateTable(const TableDescription& table, const std::vector<StoredColumn>& /*storedBefore*/) {
    std::lock_guard<std::recursive_mutex> lock(database_.mutex_);
    const std::string& name = table.name;
    const std::string temp = "temp_" + name;
    // Statements prepared on the table would keep it in use.
    database_.dropPreparedStatements();

    // One alteration of a table at a time: this transaction holds the
    // table's counter row until the alteration has ended. A workstation
    // that waited for it meets an update conflict and starts again, finding
    // the table altered.
    fb::Transaction hold(database_.getConnection(), fb::Access::ReadWrite, alterationLockTimeoutSeconds);
    // Sets the id to itself: only the row lock matters. Until the rollback nothing in here may
    // write this row through another transaction, as that would wait for this method's own lock.
    hold.execute("UPDATE vexa_tables SET id = id WHERE name = ?", {Bytes{name}});
    reachStep(AlterationStep::Locked, name);

    // What to do is read behind the lock: another workstation may have
    // altered the table while this one waited.
    const std::vector<StoredColumn> stored = getStoredColumns(name);
    std::set<std::string> describedNames, storedNames, existing;
    for (const ColumnDescription& c : table.columns) describedNames.insert(asciiUpper(c.name));
    for (const StoredColumn& c : stored) storedNames.insert(asciiUpper(c.name));
    database_.inReadTransaction([&](fb::Transaction& tr) { existing = actualColumns(tr, name); });
    std::vector<StoredColumn> obsolete;
    for (const StoredColumn& c : stored)
        if (!describedNames.contains(asciiUpper(c.name))) obsolete.push_back(c);
    std::vector<const ColumnDescription*> extra;
    for (const ColumnDescription& c : table.columns)
        if (!storedNames.contains(asciiUpper(c.name))) extra.push_back(&c);
    if (obsolete.empty() && extra.empty()) {
        hold.rollback();
        return;
    }
    debug(std::string(40, '='));
    debug(format("UPDATETABLE: begin updating table %s", name));
    debug(std::string(40, '-'));

    // The copy keeps the table as it was (with the values of the columns
    // that go) until the next alteration. Until the alteration commits, the
    // table itself still holds everything.
    std::vector<StoredColumn> dropped, kept;
    // A recorded column that the table really lacks can be neither copied nor dropped; if it is
    // not described either, it stays in `obsolete` so that its record goes. Recorded a, b, c with
    // c missing from the table, described a, d: kept is a, b; dropped is b; obsolete is b, c;
    // extra is d.
    for (const StoredColumn& c : stored) {
        if (!existing.contains(asciiUpper(c.name))) continue;
        kept.push_back(c);
        if (!describedNames.contains(asciiUpper(c.name))) dropped.push_back(c);
    }
    // The name fits: table names have at most 26 characters, which with temp_ makes 31.
    if (tableExists(temp)) database_.executeAndCommit("DROP TABLE " + temp);
    // Made and filled in two commits, as Firebird needs the table committed before rows can go in.
    // The copy gets the recorded types and, apart from the primary key, no indexes.
    database_.executeAndCommit(createStatement(temp, kept));
    reachStep(AlterationStep::CopyMade, name);
    std::vector<std::string> copied = metaColumnNames();
    for (const StoredColumn& c : kept) copied.push_back(c.name);
    const std::string copiedList = join(copied, ", ");
    database_.executeAndCommit(
        formatTexts("INSERT INTO %s (%s) SELECT %s FROM %s", {temp, copiedList, copiedList, name}));
    reachStep(AlterationStep::CopyFilled, name);

    // The structure and its records in one transaction.
    {
        fb::Transaction tr(database_.getConnection(), fb::Access::ReadWrite, ddlLockTimeoutSeconds);
        std::vector<std::string> filled;
        for (const StoredColumn& c : dropped) {
            // The server refuses to drop a column that an index uses. An index over several
            // columns goes as a whole; synchroniseStructure afterwards makes the ones it asks for
            // that are missing.
            for (const std::string& index : indexesOn(tr, name, c.name)) tr.execute("DROP INDEX " + index);
            tr.execute(formatTexts("ALTER TABLE %s DROP %s", {name, c.name}));
        }
        for (const ColumnDescription* c : extra) {
            // A column the table has without a record of it (made by hand)
            // keeps its values.
            if (!existing.contains(asciiUpper(c->name)))
                tr.execute(formatTexts("ALTER TABLE %s ADD %s %s", {name, c->name, c->type->getSqlType()}));
            if (!c->type->toSql(c->type->defaultValue()).isNone()) filled.push_back(c->name);
        }
        // The columns in described order after the meta columns, as a table
        // made from the description has them.
        const std::size_t first = metaColumnNames().size() + 1;
        // Positions count from 1, so with five meta columns the first described column goes to 6.
        // Going upwards, each column comes from behind those already placed, which keep their
        // positions; columns that neither the records nor the description know end up last.
        for (std::size_t i = 0; i < table.columns.size(); ++i)
            tr.execute(formatTexts("ALTER TABLE %s ALTER COLUMN %s POSITION %s",
                                   {name, table.columns[i].name, std::to_string(first + i)}));
        for (const ColumnDescription* c : extra)
            tr.execute("INSERT INTO vexa_columns (tablename, columnname, columntype) VALUES (?, ?, ?)",
                       {Bytes{name}, Bytes{c->name}, Bytes{c->type->getSqlType()}});
        // Goes through `obsolete` rather than `dropped`, so that records of columns the table had
        // already lost are deleted too.
        for (const StoredColumn& c : obsolete)
            tr.execute("DELETE FROM vexa_columns WHERE tablename = ? AND columnname = ? AND columntype = ?",
                       {Bytes{name}, Bytes{c.name}, Bytes{c.sqlType}});
        // Committed with the structure: there is no moment at which the new columns exist without
        // a note that their defaults are still due.
        if (!filled.empty())
            tr.execute("INSERT INTO vexa_alterations (tablename, step, columnnames) VALUES (?, ?, ?)",
                       {Bytes{name}, Bytes{std::string(kFillDefaults)}, Bytes{join(filled, " ")}});
        reachStep(AlterationStep::AlteringUncommitted, name);
        tr.commit();
    }
    reachStep(AlterationStep::Altered, name);

    // New columns get their type's default in every record (no value needs
    // no statement: a new column holds none).
    finishPendingAlteration(table);
    reachStep(AlterationStep::DefaultsFilled, name);
    // The update in `hold` changed no value, so a rollback is enough to release the counter row.
    hold.rollback();

    std::vector<std::string> extraText, obsoleteText;
    for (const ColumnDescription* c : extra) extraText.push_back(c->name + " " + c->type->getSqlType());
    for (const StoredColumn& c : obsolete) obsoleteText.push_back(c.name + " " + c.sqlType);
    debug(format("UPDATETABLE: added columns: %s", join(extraText, ", ")));
    debug(format("UPDATETABLE: removed columns: %s", join(obsoleteText, ", ")));
    debug(format("UPDATETABLE: end updating table %s", name));
}

// ---- indexes and triggers ---------------------------------------------------

std::string SchemaSync::_generateIndexName(const std::string& table, const std::vector<std::string>& columns) {
    // Builds a name that is the same at every start, which is how _ensureIndexExists recognises an
    // index made earlier. Table publisher with column version gives publi_version_01_ and nine
    // digits of the MD5 hash. The hash tells apart tables and columns whose shortened names are
    // equal.
    std::string digestInput = table;
    for (const std::string& c : columns) digestInput += c;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(digestInput.data(), digestInput.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    char byte[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(byte, sizeof byte, "%02X", digest[i]);
        hex += byte;
    }
    char count[16];
    std::snprintf(count, sizeof count, "%02zu", columns.size());
    const std::string first = columns.empty() ? std::string() : columns.front();
    // At most 5 + 1 + 11 + 1 + 2 + 1 + 9 = 30 characters, within the 31 the server takes, as long
    // as there are fewer than 100 columns.
    return table.substr(0, 5) + "_" + first.substr(0, 11) + "_" + count + "_" + hex.substr(0, 9);
}

void SchemaSync::_ensureIndexExists(const std::string& table, const std::vector<std::string>& columns, bool ascending,
                                  bool unique) {
    // The names go into the statement: only names a description may hold.
    bool valid = isValidSqlName(table) && !columns.empty();
    for (const std::string& c : columns) valid = valid && isValidSqlName(c);
    if (!valid) throw DescriptionError(fillMessage(_I("invalid index on table %s"), {table}));

    const std::string name = _generateIndexName(table, columns);
    // Direction and uniqueness are not part of the name: an index over the same columns counts as
    // present whichever way it was made.
    if (indexExists(name)) return;
    std::vector<std::string> quoted;
    for (const std::string& c : columns) quoted.push_back("'" + c + "'");
    debug(format("Creating index: '%s', table='%s', columnList=%s", name, table, "[" + join(quoted, ", ") + "]"));
    try {
        database_.executeAndCommit(formatTexts("CREATE %s %s INDEX %s ON %s (%s)", {unique ? "UNIQUE" : "",
                                                                          ascending ? "ASC" : "DESC", name, table,
                                                                          join(columns, ", ")}));
    } catch (const fb::Error&) {
        if (!indexExists(name)) throw;
    }
}

// Writes the low eight bits of `number`, highest first: 1 gives 00000001, 5 gives 00000101 and 255
// gives 11111111.
std::string SchemaSync::tableCode(std::size_t number) {
    std::string code(8, '0');
    for (int bit = 0; bit < 8; ++bit)
        if (number & (std::size_t(1) << bit)) code[7 - bit] = '1';
    return code;
}

// Posts one event for each 1 in the code, named by its position counted from 0 at the left:
// 00000101 posts 5 and 7. The trigger name, table plus _ai, has at most 29 characters for a table
// name of 26.
std::string SchemaSync::triggerStatement(const std::string& table, const std::string& code) {
    std::string sql = formatTexts("CREATE TRIGGER %s_ai FOR %s ACTIVE AFTER INSERT OR UPDATE AS BEGIN ", {table, table});
    for (std::size_t position = 0; position < code.size(); ++position)
        if (code[position] == '1') sql += "POST_EVENT '" + std::to_string(position) + "'; ";
    return sql + "END;";
}

void SchemaSync::recreateTrigger(const std::string& table, const std::string& code) {
    // In one statement: other workstations' changes are never left without
    // their trigger, as between a drop and a create.
    std::string sql = triggerStatement(table, code);
    // Relies on triggerStatement beginning with exactly CREATE TRIGGER; the replacement goes by
    // length, without a look at the text.
    sql.replace(0, std::string("CREATE TRIGGER").size(), "CREATE OR ALTER TRIGGER");
    database_.executeAndCommit(sql);
}

namespace {

constexpr int kStructureAttempts = 10;

// Runs `step` again while it fails because another workstation changes the
// database structure at the same moment (objects made twice, system tables
// held); each time after a random pause, so that two starts fall apart.
template <class Step>
void retryWhileStructureChanges(const char* what, Step step) {
    std::minstd_rand random(std::random_device{}());
    for (int attempt = 1;; ++attempt) {
        try {
            step();
            return;
        } catch (const fb::Error& e) {
            const bool othersAtWork = e.isMetadataUpdateFailure() || e.isLockConflict() || e.isUniqueViolation();
            // Other errors, and the last failure, go to the caller. Since `step` starts from the
            // beginning each time, it has to cope with what an earlier try finished.
            if (!othersAtWork || attempt == kStructureAttempts) throw;
            debug(format("%s: the database structure is being changed elsewhere, trying again (%i)", what, attempt),
                  e.what());
            std::this_thread::sleep_for(std::chrono::milliseconds(100 + random() % 500));
        }
    }
}

}  // namespace

void SchemaSync::ensureSystemTables() {
    std::lock_guard<std::recursive_mutex> lock(database_.mutex_);
    retryWhileStructureChanges("system tables", [this] {
        _ensureDomainsExist();
        _ensureSystemTablesExist();
    });
}

// ---- initialisation and the registry -----------------------------------------

void SchemaSync::synchronise() {
    std::lock_guard<std::recursive_mutex> lock(database_.mutex_);
    // The whole description is checked before anything changes.
    const std::vector<TableDescription> descriptions = readSchemaDescription(database_.description_.first_child());

    retryWhileStructureChanges("initialize", [&] { synchroniseStructure(descriptions); });
}

// Can be run again from the top after a failed attempt: finished tables, columns and indexes are
// found present, and the code maps are cleared before they are filled. The order matters: tables
// exist before they are registered, are registered before their indexes are made, and get their
// codes before their triggers.
void SchemaSync::synchroniseStructure(const std::vector<TableDescription>& descriptions) {
    // The system tables first, so that a fresh database keeps the version too.
    _ensureDomainsExist();
    _ensureSystemTablesExist();
    debug(format("Updating database-version to: %s", kProgramVersion));
    database_.setDatabaseInfo("version", kProgramVersion);

    database_.dropPreparedStatements();
    std::vector<std::unique_ptr<Table>> tables;
    for (const TableDescription& d : descriptions) tables.push_back(_ensureTableExists(d));
    database_.registerTables(std::move(tables));

    for (Table* t : database_.getTables()) t->setLastVersion(database_.getLastVersion(t->getName()));
    // Descending, the direction Firebird can use to find a highest value without reading the whole
    // table.
    for (Table* t : database_.getTables()) _ensureIndexExists(t->getName(), {"version"}, false);
    for (Table* t : database_.getTables())
        for (const std::string& column : t->getRelationColumnNames()) _ensureIndexExists(t->getName(), {column});
    // A column that is both a relation and marked index="true" yields the same index name twice,
    // and the second call finds the index present.
    for (const TableDescription& d : descriptions)
        for (const ColumnDescription& column : d.columns)
            if (column.indexed) _ensureIndexExists(d.name, {column.name});

    // emplace leaves an existing key alone, so without clearing, codes from an earlier run would
    // survive a changed set of tables.
    database_.nameToCode_.clear();
    database_.codeToName_.clear();
    std::size_t number = 0;
    for (Table* t : database_.getTables()) {
        // Numbering starts at 1, because 0 would give a code without a 1 and so a trigger without
        // events. The limit of 255 described tables keeps the numbers within eight digits.
        const std::string code = tableCode(++number);
        database_.nameToCode_.emplace(t->getName(), code);
        database_.codeToName_.emplace(code, t->getName());
    }
    // Triggers are dropped and made again: the codes follow this
    // description, whatever the last workstation to start had.
    database_.dropPreparedStatements();
    for (Table* t : database_.getTables()) recreateTrigger(t->getName(), database_.nameToCode_.at(t->getName()));
}

}  // namespace vexa::persistence
