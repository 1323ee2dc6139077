// Database: the small system records. The database-information row (the
// start-up gates read and write it, so it never throws), the update
// information row (an installer kept in the database) and the enumeration
// choices that users add to combo-box fields.
//
// Keys name columns and so go into the statements; they are checked
// against the known column names first.
#include <algorithm>

#include "vexa/core/errors.h"
#include "vexa/core/logger.h"
#include "vexa/core/textformat.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/databasetext.h"
#include "vexa/persistence/firebird/statement.h"
#include "vexa/persistence/firebird/transaction.h"

namespace vexa::persistence {

namespace {

// Exact, case-sensitive match: a key that differs only in case from a listed column counts as
// unknown.
bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}


// What a log line may show of a database-info value.
std::string loggable(const std::string& key, const std::string& value) {
    return key == "privileges_password" ? std::string("***") : value;
}

}  // namespace

// The keys double as column names, and a column name cannot be bound as a statement parameter.
// This list therefore decides which text may be joined into the SQL, and a new key needs a column
// of the same name in vexa_databaseinfo.
const std::vector<std::string>& Database::databaseInfoKeys() {
    static const std::vector<std::string> keys = {"version",      "firststartup", "lastlogin",
                                                  "cr_directory", "cr_md5key",    "privileges_password"};
    return keys;
}

const std::vector<std::string>& Database::updateInfoColumns() {
    static const std::vector<std::string> columns = {"installerfile", "installerversion", "computernaam",
                                                     "inlognaam"};
    return columns;
}

// Returns normally whether or not the value was stored: an unknown key or a caught exception only
// leaves a log line. A caller that must be sure has to read the value back with getDatabaseInfo.
void Database::setDatabaseInfo(const std::string& key, const std::string& value) {
    if (!contains(databaseInfoKeys(), key)) {
        debug(format("setDatabaseInfo: unknown key '%s'", key));
        return;
    }
    try {
        inWriteTransaction([&](fb::Transaction& tr) {
            // Only the checked key becomes SQL text, while the value travels as a parameter: key
            // "version" gives "UPDATE vexa_databaseinfo SET version = ?". There is no WHERE, as
            // the table is treated as holding a single row.
            prepared(tr, "UPDATE vexa_databaseinfo SET " + key + " = ?").execute(tr, {Bytes{value}});
        });
    } catch (const std::exception& e) {
        debug(format("setDatabaseInfo: could not set '%s' to '%s'", key, loggable(key, value)), e.what());
    }
}

// An empty answer can mean an unknown key, a column without a value or a failed read; only the log
// tells the first and last apart.
std::optional<std::string> Database::getDatabaseInfo(const std::string& key) {
    if (!contains(databaseInfoKeys(), key)) {
        debug(format("getDatabaseInfo: unknown key '%s'", key));
        return std::nullopt;
    }
    try {
        Value v;
        inReadTransaction(
            [&](fb::Transaction& tr) { v = prepared(tr, "SELECT " + key + " FROM vexa_databaseinfo").executeScalar(tr); });
        if (v.isNone()) return std::nullopt;
        return textOf(v);
    } catch (const std::exception& e) {
        debug(format("getDatabaseInfo: could not read '%s'", key), e.what());
        return std::nullopt;
    }
}

// Changes just the columns named in the list. Unlike setDatabaseInfo, it lets errors reach the
// caller.
void Database::updateUpdateInfo(const std::vector<std::pair<std::string, Value>>& values) {
    // Without this the statement would end after SET, which is not valid SQL.
    if (values.empty()) return;
    std::string sql = "UPDATE vexa_updateinfo SET ";
    ValueList params;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The check runs before the transaction opens, so one unknown name means that nothing is
        // written.
        if (!contains(updateInfoColumns(), values[i].first))
            throw ValueError("unknown update-info column: " + values[i].first);
        // Names and parameters grow in step, so each mark meets its own value: installerversion
        // and computernaam give "SET installerversion = ?, computernaam = ?".
        sql += (i ? ", " : "") + values[i].first + " = ?";
        params.push_back(values[i].second);
    }
    inWriteTransaction([&](fb::Transaction& tr) { prepared(tr, sql).execute(tr, params); });
}

// The answer follows the order of the requested columns, one value for each. An unknown column
// throws before anything is read.
ValueList Database::getUpdateInfo(const std::vector<std::string>& columns) {
    if (columns.empty()) return {};
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!contains(updateInfoColumns(), columns[i]))
            throw ValueError("unknown update-info column: " + columns[i]);
        sql += (i ? ", " : "") + columns[i];
    }
    sql += " FROM vexa_updateinfo";
    std::vector<ValueList> rows;
    inReadTransaction([&](fb::Transaction& tr) { rows = prepared(tr, sql).open(tr).fetchAll(); });
    ValueList out(columns.size());
    // With no row the caller still gets a list of the requested length, so indexing by column
    // position stays valid.
    if (rows.empty()) return out;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Value& v = rows[0].at(i);
        // The installer's content is passed on as read, not turned into text. A missing value also
        // stays as it is, so it remains distinct from an empty text.
        if (v.isNone() || columns[i] == "installerfile")
            out[i] = v;
        else
            out[i] = textOf(v);
    }
    return out;
}

void Database::addEnumChoice(const std::string& fieldKey, const std::string& value) {
    inWriteTransaction([&](fb::Transaction& tr) {
        const Value n =
            prepared(tr, "SELECT COUNT(*) FROM vexa_enumchoices WHERE fieldname = ? AND enumvalue = ?")
                .executeScalar(tr, {Bytes{fieldKey}, Bytes{value}});
        // Leaves only the lambda: the pair is already there, so adding it again changes nothing
        // and raises no error.
        if (n.isInt() && n.asInt() > 0) return;
        prepared(tr, "INSERT INTO vexa_enumchoices (fieldname, enumvalue) VALUES (?, ?)")
            .execute(tr, {Bytes{fieldKey}, Bytes{value}});
    });
}

// Deletes every row of the pair, so duplicates left by simultaneous adds disappear together. A
// pair that is not there is no error.
void Database::removeEnumChoice(const std::string& fieldKey, const std::string& value) {
    inWriteTransaction([&](fb::Transaction& tr) {
        prepared(tr, "DELETE FROM vexa_enumchoices WHERE fieldname = ? AND enumvalue = ?")
            .execute(tr, {Bytes{fieldKey}, Bytes{value}});
    });
}

std::vector<std::string> Database::getEnumChoices(const std::string& fieldKey) {
    std::vector<ValueList> rows;
    inReadTransaction([&](fb::Transaction& tr) {
        // Two workstations adding one pair at the same moment may both
        // insert it; it is still one choice.
        rows = prepared(tr, "SELECT DISTINCT enumvalue FROM vexa_enumchoices WHERE fieldname = ? ORDER BY enumvalue")
                   .open(tr, {Bytes{fieldKey}})
                   .fetchAll();
    });
    std::vector<std::string> out;
    for (const ValueList& row : rows) out.push_back(textOf(row.at(0)));
    return out;
}

}  // namespace vexa::persistence
