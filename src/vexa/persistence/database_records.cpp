// Database: the record store. Records of described tables by table name and
// id, with the id counter, versions, soft deletion (and its reverse mode)
// and record locks.
//
// What several workstations may do at the same moment is decided by the
// database in one statement each: an id is taken by incrementing the
// table's counter row (a second workstation waits for the first one's
// commit, meets an update conflict and tries again with the new counter),
// and a free lock is taken by an update that only matches an unlocked
// record, so that of two workstations exactly one changes the row.
//
// Versions: a change computes its version as the table's highest plus one
// inside its transaction, which cannot see what others have not committed.
// Every add, change and removal therefore holds the table's counter row
// until it commits, so that the changes of one table commit one after the
// other and each version is above every version committed before it. A
// workstation that has taken in version v has then seen every change up to
// v; without that, a bulk write's long batch could commit versions below
// one another workstation already took in, and that workstation would
// never look at them.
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



// The `deleted` mark of the records the program sees now.
std::int64_t currentMode() { return runState().reverseDelete ? 1 : 0; }

std::string nextVersion(const Table& t) {
    return "(SELECT COALESCE(MAX(version), 0) + 1 FROM " + t.getName() + ")";
}

// The key problems of a values map: described columns it lacks, and names
// that are no described column.
struct KeyCheck {
    std::vector<std::string> missing, wrong;
    bool ok() const { return missing.empty() && wrong.empty(); }
};

KeyCheck checkKeys(const Table& t, const ValuesMap& values) {
    KeyCheck check;
    for (const std::string& column : t.getColumnNames())
        if (!values.contains(column)) check.missing.push_back(column);
    for (const auto& entry : values)
        if (!t.hasColumn(entry.first)) check.wrong.push_back(entry.first);
    return check;
}

template <class ErrorKind>
void raiseKeyError(const KeyCheck& check) {
    if (!check.missing.empty()) throw ErrorKind(fillMessage(_I("Missing arguments: %s"), {join(check.missing, " ")}));
    throw ErrorKind(fillMessage(_I("Wrong arguments: %s"), {join(check.wrong, " ")}));
}

GetError noRecord(std::int64_t id) {
    return GetError(fillMessage(_I("Record doesn't exist with id %i"), {std::to_string(id)}));
}

}  // namespace

std::int64_t Database::updateCounterIn(fb::Transaction& tr, const std::string& sql, const std::string& table) {
    fb::Statement& update = prepared(tr, sql);
    for (int attempt = 1;; ++attempt) {
        try {
            const Value id = update.executeScalar(tr, {Bytes{table}});
            if (!id.isInt()) throw AddError(fillMessage(_I("no id counter for table %s"), {table}));
            return id.asInt();
        } catch (const fb::Error& e) {
            // The counter changed under a concurrent add that has committed
            // now. A failed statement leaves the transaction usable, and the
            // repeated update reads the committed counter; repeating it at
            // once, without a new transaction, keeps this workstation from
            // losing every time to one that adds in a loop.
            if (!e.isLockConflict() || attempt >= 100) throw;
        }
    }
}

std::int64_t Database::nextIdIn(fb::Transaction& tr, const std::string& table) {
    return updateCounterIn(tr, "UPDATE vexa_tables SET id = id + 1 WHERE name = ? RETURNING id", table);
}

std::int64_t Database::lockCounterIn(fb::Transaction& tr, const std::string& table) {
    return updateCounterIn(tr, "UPDATE vexa_tables SET id = id WHERE name = ? RETURNING id", table);
}

std::int64_t Database::_getTableNextId(const std::string& table) {
    std::int64_t id = 0;
    inWriteTransaction([&](fb::Transaction& tr) { id = nextIdIn(tr, table); });
    return id;
}

AddAnswer Database::addRecord(const std::string& table, const ValuesMap& values) {
    Table& t = getTableByName(table);
    const KeyCheck check = checkKeys(t, values);
    if (!check.ok()) raiseKeyError<AddError>(check);

    std::string sql = "INSERT INTO " + t.getName() + " (id, version, deleted, mutex, lockedby";
    std::string marks;
    for (const std::string& column : t.getColumnNames()) {
        sql += ", " + column;
        marks += ", ?";
    }
    sql += ") VALUES (?, " + nextVersion(t) + ", ?, ?, ?" + marks + ") RETURNING version";
    ValueList params{Value(), currentMode(), 0, Bytes{}};
    params.reserve(4 + t.getColumnNames().size());
    for (const std::string& column : t.getColumnNames()) params.push_back(values.at(column));

    // Id and record in one transaction: the counter row stays locked until
    // the record is committed, so the ids and the versions of concurrent adds
    // to one table follow each other. A bulk write's batch holds the counter
    // row from its first add to the table on and counts the ids itself.
    AddAnswer answer;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (bulk_.depth == 0) {
        inWriteTransaction([&](fb::Transaction& tr) {
            answer.id = nextIdIn(tr, t.getName());
            params[0] = answer.id;
            answer.version = prepared(tr, sql).executeScalar(tr, params).asInt();
        });
        return answer;
    }
    runInBulkBatch([&](fb::Transaction& tr) {
        answer.id = nextBulkId(tr, t.getName());
        params[0] = answer.id;
        answer.version = prepared(tr, sql).executeScalar(tr, params).asInt();
        noteBulkId(t.getName(), answer.id);
    });
    notePendingAdd(t, answer.id, answer.version);
    return answer;
}

ValuesMap Database::getRecord(const std::string& table, std::int64_t id) {
    const Table& t = getTableByName(table);
    const std::string sql =
        "SELECT " + join(t.getColumnNames(), ", ") + " FROM " + t.getName() + " WHERE id = ? AND deleted = ?";
    std::vector<ValueList> rows;
    inReadTransaction([&](fb::Transaction& tr) { rows = prepared(tr, sql).open(tr, {id, currentMode()}).fetchAll(); });
    if (rows.empty()) throw noRecord(id);
    ValuesMap values;
    for (std::size_t i = 0; i < t.getColumnNames().size(); ++i) values.emplace(t.getColumnNames()[i], rows[0].at(i));
    return values;
}

bool Database::recordExists(const std::string& table, std::int64_t id) {
    const Table& t = getTableByName(table);
    Value n;
    inReadTransaction([&](fb::Transaction& tr) {
        n = prepared(tr, "SELECT COUNT(*) FROM " + t.getName() + " WHERE id = ? AND deleted = ?")
                .executeScalar(tr, {id, currentMode()});
    });
    return n.isInt() && n.asInt() > 0;
}

std::int64_t Database::updateRecord(const std::string& table, std::int64_t id, const ValuesMap& values) {
    const Table& t = getTableByName(table);
    const UpdateError missing(_I("the record you are trying to update doesnt exist"));
    const KeyCheck check = checkKeys(t, values);
    if (!check.ok()) {
        // A record that does not exist is reported before wrong keys.
        if (!recordExists(table, id)) throw missing;
        raiseKeyError<UpdateError>(check);
    }

    std::string sql = "UPDATE " + t.getName() + " SET ";
    ValueList params;
    for (const std::string& column : t.getColumnNames()) {
        sql += column + " = ?, ";
        params.push_back(values.at(column));
    }
    sql += "version = " + nextVersion(t) + " WHERE id = ? AND deleted = ? RETURNING version";
    params.emplace_back(id);
    params.emplace_back(currentMode());

    Value version;
    inWriteTransaction([&](fb::Transaction& tr) {
        lockCounterIn(tr, t.getName());
        version = prepared(tr, sql).executeScalar(tr, params);
    });
    if (!version.isInt()) throw missing;
    return version.asInt();
}

std::int64_t Database::removeRecord(const std::string& table, std::int64_t id) {
    const Table& t = getTableByName(table);
    const std::string sql = "UPDATE " + t.getName() + " SET deleted = ?, version = " + nextVersion(t) +
                            " WHERE id = ? AND deleted = ? RETURNING version";
    Value version;
    inWriteTransaction([&](fb::Transaction& tr) {
        lockCounterIn(tr, t.getName());
        version = prepared(tr, sql).executeScalar(tr, {1 - currentMode(), id, currentMode()});
    });
    if (!version.isInt()) throw RemoveError(_I("the record you are trying to delete doesnt exist"));
    return version.asInt();
}

std::int64_t Database::getLastVersion(const std::string& table) {
    const Table& t = getTableByName(table);
    Value v;
    inReadTransaction([&](fb::Transaction& tr) {
        v = prepared(tr, "SELECT COALESCE(MAX(version), 0) FROM " + t.getName()).executeScalar(tr);
    });
    return v.isInt() ? v.asInt() : 0;
}

std::int64_t Database::getRecordVersion(const std::string& table, std::int64_t id) {
    const Table& t = getTableByName(table);
    std::vector<ValueList> rows;
    inReadTransaction([&](fb::Transaction& tr) {
        rows = prepared(tr, "SELECT version FROM " + t.getName() + " WHERE id = ?").open(tr, {id}).fetchAll();
    });
    if (rows.empty()) throw noRecord(id);
    return rows[0].at(0).isInt() ? rows[0][0].asInt() : 0;
}

std::int64_t Database::getTableSize(const std::string& table) {
    const Table& t = getTableByName(table);
    Value n;
    inReadTransaction([&](fb::Transaction& tr) {
        n = prepared(tr, "SELECT COUNT(*) FROM " + t.getName() + " WHERE deleted = ?").executeScalar(tr, {currentMode()});
    });
    return n.isInt() ? n.asInt() : 0;
}

bool Database::isTableEmpty(const std::string& table) { return getTableSize(table) == 0; }

LockAnswer Database::lockRecord(const std::string& table, std::int64_t id, bool force) {
    const Table& t = getTableByName(table);
    const std::string& name = t.getName();
    const std::string holder = lockHolderText();
    LockAnswer answer;
    inWriteTransaction([&](fb::Transaction& tr) {
        if (force) {
            const ValueList old = prepared(tr, "UPDATE " + name +
                                                   " SET mutex = 1, lockedby = ? WHERE id = ? "
                                                   "RETURNING OLD.mutex, OLD.lockedby, id")
                                      .open(tr, {Bytes{holder}, id})
                                      .fetchAll()
                                      .at(0);
            if (old.at(2).isNone()) throw noRecord(id);
            const bool wasLocked = old[0].isInt() && old[0].asInt() > 0;
            if (wasLocked) debug(format("Already locked by %s: %d", textOf(old[1]), id));
            answer = {true, wasLocked ? textOf(old[1]) : std::string()};
            return;
        }
        // The lock may be released between the two statements; then the
        // update is tried again.
        for (;;) {
            const std::uint64_t taken =
                prepared(tr, "UPDATE " + name +
                                 " SET mutex = 1, lockedby = ? WHERE id = ? AND (mutex = 0 OR mutex IS NULL)")
                    .execute(tr, {Bytes{holder}, id});
            if (taken > 0) {
                answer = {true, std::string()};
                return;
            }
            const std::vector<ValueList> rows =
                prepared(tr, "SELECT mutex, lockedby FROM " + name + " WHERE id = ?").open(tr, {id}).fetchAll();
            if (rows.empty()) throw noRecord(id);
            if (rows[0].at(0).isInt() && rows[0][0].asInt() > 0) {
                answer = {false, textOf(rows[0].at(1))};
                debug(format("Already locked by %s: %d", answer.holder, id));
                return;
            }
        }
    });
    return answer;
}

bool Database::releaseRecord(const std::string& table, std::int64_t id) {
    const Table& t = getTableByName(table);
    const std::string& name = t.getName();
    inWriteTransaction([&](fb::Transaction& tr) {
        const std::vector<ValueList> rows =
            prepared(tr, "SELECT mutex, lockedby FROM " + name + " WHERE id = ?").open(tr, {id}).fetchAll();
        if (rows.empty()) {
            debug("Record doesnt exist, mutex set to 0");
            return;
        }
        if (!rows[0].at(0).isInt() || rows[0][0].asInt() <= 0) return;
        const std::string holder = textOf(rows[0].at(1));
        if (!isOwnLockHolder(holder)) return;
        // Only the lock just read: one taken over by force meanwhile stays.
        prepared(tr, "UPDATE " + name + " SET mutex = 0, lockedby = ? WHERE id = ? AND lockedby = ?")
            .execute(tr, {Bytes{}, id, Bytes{holder}});
    });
    return true;
}

// ---- counters kept in records -------------------------------------------------

Database::CounterStep Database::stepCounter(const std::string& table, std::int64_t id, const std::string& column,
                                            std::int64_t emptyValue) {
    const Table& t = getTableByName(table);
    if (!t.hasColumn(column))
        throw ValueError(fillMessage(_I("table %s has no column \"%s\""), {t.getName(), column}));
    const std::string kind = t.getColumnType(column)->className();
    // The column name is a described one and the empty value a number of
    // the program's own: neither comes from outside.
    std::string next;
    if (kind == "IntType") next = "COALESCE(" + column + ", " + std::to_string(emptyValue) + ") + 1";
    else if (kind == "StringType")
        next = "CAST(COALESCE(NULLIF(TRIM(" + column + "), ''), '" + std::to_string(emptyValue) + "') AS BIGINT) + 1";
    else throw ValueError(fillMessage(_I("the column %s of table %s holds no counter"), {column, t.getName()}));
    const std::string sql = "UPDATE " + t.getName() + " SET " + column + " = " + next + ", version = " +
                            nextVersion(t) + " WHERE id = ? AND deleted = ? RETURNING " + column + ", version";

    std::vector<ValueList> rows;
    try {
        // One statement reads and writes the counter: a second workstation
        // waits for the first one's commit, meets an update conflict and
        // runs again on the new value.
        inWriteTransaction([&](fb::Transaction& tr) {
            lockCounterIn(tr, t.getName());
            rows = prepared(tr, sql).open(tr, {id, currentMode()}).fetchAll();
        });
    } catch (const fb::Error& e) {
        if (e.isLockConflict()) throw;
        debug(fillMessage("Stepping the counter %s of %s %i failed:", {column, t.getName(), std::to_string(id)}),
              e.what());
        throw ValueError(fillMessage(_I("The counter %s of %s does not hold a whole number"), {column, t.getName()}));
    }
    if (rows.empty() || rows[0].at(1).isNone()) throw noRecord(id);
    CounterStep step;
    const Value& value = rows[0].at(0);
    if (value.isInt()) step.value = value.asInt();
    else if (value.isBytes()) step.value = std::stoll(value.asBytes().data);
    else if (value.isText()) step.value = std::stoll(value.asText());
    step.version = rows[0][1].asInt();
    return step;
}

std::optional<AddAnswer> Database::addRecordWhenEmpty(const std::string& table, const ValuesMap& values) {
    Table& t = getTableByName(table);
    const KeyCheck check = checkKeys(t, values);
    if (!check.ok()) raiseKeyError<AddError>(check);
    std::string sql = "INSERT INTO " + t.getName() + " (id, version, deleted, mutex, lockedby";
    std::string marks;
    for (const std::string& column : t.getColumnNames()) {
        sql += ", " + column;
        marks += ", ?";
    }
    sql += ") VALUES (?, " + nextVersion(t) + ", ?, ?, ?" + marks + ") RETURNING version";
    ValueList params{Value(), currentMode(), 0, Bytes{}};
    for (const std::string& column : t.getColumnNames()) params.push_back(values.at(column));

    std::optional<AddAnswer> answer;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    inWriteTransaction([&](fb::Transaction& tr) {
        answer.reset();
        // Holding the counter row first: another workstation doing the same
        // waits here and then counts the record this one added.
        lockCounterIn(tr, t.getName());
        const Value n = prepared(tr, "SELECT COUNT(*) FROM " + t.getName() + " WHERE deleted = ?")
                            .executeScalar(tr, {currentMode()});
        if (n.isInt() && n.asInt() > 0) return;
        AddAnswer added;
        added.id = nextIdIn(tr, t.getName());
        params[0] = added.id;
        added.version = prepared(tr, sql).executeScalar(tr, params).asInt();
        answer = added;
    });
    return answer;
}

}  // namespace vexa::persistence
