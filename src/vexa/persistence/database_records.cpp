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
// Versions: every add, change and removal takes its version from the
// table's version counter (vexa_tables.lastversion) in its own transaction:
// the counter row is updated to one above both the counter and the table's
// highest version, and stays held until the change commits. The changes of
// one table therefore commit one after the other, and each version is above
// every version handed out before it, also after compressing removed the
// records that carried the highest ones: a workstation that has taken in
// version v has then seen every change up to v, and a later change is never
// mistaken for one it has seen.
#include "vexa/core/errors.h"
#include "vexa/core/globals.h"
#include "vexa/core/logger.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/bulkbatch.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/databasetext.h"
#include "vexa/persistence/fillmessage.h"
#include "vexa/persistence/firebird/statement.h"
#include "vexa/persistence/firebird/transaction.h"

namespace vexa::persistence {

namespace {



// How often a lock request reads a lock value that is neither free nor
// held before it gives up.
constexpr int kLockAttempts = 3;

// The `deleted` mark of the records the program sees now.
std::int64_t currentMode() { return runState().reverseDelete ? 1 : 0; }

// The counter-row update that hands out the next id (`id` "id + 1") or
// keeps it ("id"), and takes the next version; answers (id, version).
std::string counterUpdate(const std::string& table, const char* id, const char* versionStep) {
    return formatTexts("UPDATE vexa_tables SET id = %s, lastversion = MAXVALUE(COALESCE(lastversion, 0), "
                       "(SELECT COALESCE(MAX(version), 0) FROM %s)) %s WHERE name = ? RETURNING id, lastversion",
                       {id, table, versionStep});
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

CounterRow Database::updateCounterIn(fb::Transaction& tr, const std::string& sql,
                                               const std::string& table) {
    fb::Statement& update = prepared(tr, sql);
    for (int attempt = 1;; ++attempt) {
        try {
            const std::vector<ValueList> rows = update.open(tr, {Bytes{table}}).fetchAll();
            if (rows.empty() || !rows[0].at(0).isInt())
                throw AddError(fillMessage(_I("no id counter for table %s"), {table}));
            return {rows[0][0].asInt(), rows[0].at(1).isInt() ? rows[0][1].asInt() : 0};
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
    return updateCounterIn(tr, "UPDATE vexa_tables SET id = id + 1 WHERE name = ? RETURNING id, lastversion", table).id;
}

CounterRow Database::nextIdAndVersionIn(fb::Transaction& tr, const std::string& table) {
    return updateCounterIn(tr, counterUpdate(table, "id + 1", "+ 1"), table);
}

std::int64_t Database::nextVersionIn(fb::Transaction& tr, const std::string& table) {
    return updateCounterIn(tr, counterUpdate(table, "id", "+ 1"), table).version;
}

CounterRow Database::lockCounterIn(fb::Transaction& tr, const std::string& table) {
    return updateCounterIn(tr, counterUpdate(table, "id", ""), table);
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
    sql += ") VALUES (?, ?, ?, ?, ?" + marks + ")";
    ValueList params{Value(), Value(), currentMode(), 0, Bytes{}};
    params.reserve(5 + t.getColumnNames().size());
    for (const std::string& column : t.getColumnNames()) params.push_back(values.at(column));

    // Id and record in one transaction: the counter row stays locked until
    // the record is committed, so the ids and the versions of concurrent adds
    // to one table follow each other. A bulk write's batch holds the counter
    // row from its first add to the table on and counts the ids itself.
    AddAnswer answer;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!bulk_->active()) {
        inWriteTransaction([&](fb::Transaction& tr) {
            const CounterRow next = nextIdAndVersionIn(tr, t.getName());
            answer = {next.id, next.version};
            params[0] = answer.id;
            params[1] = answer.version;
            prepared(tr, sql).execute(tr, params);
        });
        return answer;
    }
    bulk_->runIn([&](fb::Transaction& tr) {
        const CounterRow next = bulk_->nextIdAndVersion(tr, t.getName());
        answer = {next.id, next.version};
        params[0] = answer.id;
        params[1] = answer.version;
        prepared(tr, sql).execute(tr, params);
        bulk_->noteAdd(t.getName(), next);
    });
    bulk_->notePending(t, answer.id, answer.version);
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

ValuesMap Database::getRecordColumns(const std::string& table, std::int64_t id, const std::vector<std::string>& columns) {
    const Table& t = getTableByName(table);
    if (columns.empty()) {
        if (!recordExists(table, id)) throw noRecord(id);
        return {};
    }
    for (const std::string& column : columns)
        if (!t.hasColumn(column))
            throw ValueError(fillMessage(_I("table %s has no column \"%s\""), {t.getName(), column}));
    // Described column names only (checked above) go into the statement.
    const std::string sql =
        "SELECT " + join(columns, ", ") + " FROM " + t.getName() + " WHERE id = ? AND deleted = ?";
    std::vector<ValueList> rows;
    inReadTransaction([&](fb::Transaction& tr) { rows = prepared(tr, sql).open(tr, {id, currentMode()}).fetchAll(); });
    if (rows.empty()) throw noRecord(id);
    ValuesMap values;
    for (std::size_t i = 0; i < columns.size(); ++i) values.emplace(columns[i], rows[0].at(i));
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
    sql += "version = ? WHERE id = ? AND deleted = ? RETURNING version";
    params.emplace_back();
    params.emplace_back(id);
    params.emplace_back(currentMode());

    Value version;
    inWriteTransaction([&](fb::Transaction& tr) {
        params[params.size() - 3] = nextVersionIn(tr, t.getName());
        version = prepared(tr, sql).executeScalar(tr, params);
    });
    if (!version.isInt()) throw missing;
    return version.asInt();
}

std::int64_t Database::removeRecord(const std::string& table, std::int64_t id) {
    const Table& t = getTableByName(table);
    const std::string sql =
        "UPDATE " + t.getName() + " SET deleted = ?, version = ? WHERE id = ? AND deleted = ? RETURNING version";
    Value version;
    inWriteTransaction([&](fb::Transaction& tr) {
        const std::int64_t next = nextVersionIn(tr, t.getName());
        version = prepared(tr, sql).executeScalar(tr, {1 - currentMode(), next, id, currentMode()});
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
                                                   " SET mutex = 1, lockedby = ? WHERE id = ? AND deleted = ? "
                                                   "RETURNING OLD.mutex, OLD.lockedby, id")
                                      .open(tr, {Bytes{holder}, id, currentMode()})
                                      .fetchAll()
                                      .at(0);
            if (old.at(2).isNone()) throw noRecord(id);
            const bool wasLocked = old[0].isInt() && old[0].asInt() > 0;
            if (wasLocked) debug(format("Already locked by %s: %d", textOf(old[1]), id));
            answer = {true, wasLocked ? textOf(old[1]) : std::string()};
            return;
        }
        // The lock may be released between the two statements; then the
        // update is tried again. A mutex value that is neither free (0 or
        // none) nor held (above 0) is no state of the protocol: after a few
        // tries that is reported rather than tried for ever.
        for (int attempt = 1;; ++attempt) {
            const std::uint64_t taken =
                prepared(tr, "UPDATE " + name +
                                 " SET mutex = 1, lockedby = ? WHERE id = ? AND deleted = ? AND "
                                 "(mutex = 0 OR mutex IS NULL)")
                    .execute(tr, {Bytes{holder}, id, currentMode()});
            if (taken > 0) {
                answer = {true, std::string()};
                return;
            }
            // A record another workstation removed is no record to lock:
            // whatever the lock guarded would fail on it.
            const std::vector<ValueList> rows =
                prepared(tr, "SELECT mutex, lockedby FROM " + name + " WHERE id = ? AND deleted = ?")
                    .open(tr, {id, currentMode()})
                    .fetchAll();
            if (rows.empty()) throw noRecord(id);
            if (rows[0].at(0).isInt() && rows[0][0].asInt() > 0) {
                answer = {false, textOf(rows[0].at(1))};
                debug(format("Already locked by %s: %d", answer.holder, id));
                return;
            }
            if (attempt >= kLockAttempts && !rows[0].at(0).isNone() &&
                !(rows[0][0].isInt() && rows[0][0].asInt() == 0))
                throw UpdateError(fillMessage(_I("record %i of table %s cannot be locked: its lock value %s is invalid"),
                                              {std::to_string(id), name, rows[0][0].repr()}));
            if (attempt >= kLockAttempts * 10)
                throw UpdateError(fillMessage(_I("record %i of table %s cannot be locked: it keeps changing"),
                                              {std::to_string(id), name}));
        }
    });
    return answer;
}

bool Database::releaseRecord(const std::string& table, std::int64_t id) {
    const Table& t = getTableByName(table);
    const std::string& name = t.getName();
    try {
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
    } catch (const fb::Error& e) {
        // A compression on another workstation may remove a record removed
        // under its lock for good between the read and the update here; the
        // server then refuses the update. A record that is gone holds no lock.
        if (e.isConnectionLost()) throw;
        bool exists = true;
        inReadTransaction([&](fb::Transaction& tr) {
            exists = !prepared(tr, "SELECT id FROM " + name + " WHERE id = ?").open(tr, {id}).fetchAll().empty();
        });
        if (exists) throw;
        debug(format("The record %d of %s was removed for good while its lock was released", id, name), e.what());
    }
    return true;
}

// ---- counters kept in records -------------------------------------------------

Database::CounterStep Database::stepCounter(const std::string& table, std::int64_t id, const std::string& column,
                                            std::int64_t emptyValue) {
    Table& t = getTableByName(table);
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
    const std::string sql = "UPDATE " + t.getName() + " SET " + column + " = " + next +
                            ", version = ? WHERE id = ? AND deleted = ? RETURNING " + column + ", version";

    std::vector<ValueList> rows;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    try {
        // One statement reads and writes the counter: a second workstation
        // waits for the first one's commit, meets an update conflict and
        // runs again on the new value. During a bulk write the step joins
        // the open batch, which then holds the counter record (and the
        // table's counter row) until it commits: another workstation's step
        // waits for that commit and then reads the moved counter, and a
        // batch that fails to commit takes its numbers back together with
        // the records that used them.
        if (bulk_->active()) {
            bulk_->runIn([&](fb::Transaction& tr) {
                const CounterRow next = bulk_->nextVersion(tr, t.getName());
                rows = prepared(tr, sql).open(tr, {next.version, id, currentMode()}).fetchAll();
                if (!rows.empty()) bulk_->noteAdd(t.getName(), next);
            });
        } else {
            inWriteTransaction([&](fb::Transaction& tr) {
                const std::int64_t version = nextVersionIn(tr, t.getName());
                rows = prepared(tr, sql).open(tr, {version, id, currentMode()}).fetchAll();
            });
        }
    } catch (const fb::Error& e) {
        if (e.isLockConflict()) throw;
        debug(fillMessage("Stepping the counter %s of %s %i failed:", {column, t.getName(), std::to_string(id)}),
              e.what());
        throw ValueError(fillMessage(_I("The counter %s of %s does not hold a whole number"), {column, t.getName()}));
    }
    if (rows.empty() || rows[0].at(1).isNone()) throw noRecord(id);
    if (bulk_->active()) bulk_->notePendingChange(t, id, rows[0][1].asInt());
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
    sql += ") VALUES (?, ?, ?, ?, ?" + marks + ") RETURNING version";
    ValueList params{Value(), Value(), currentMode(), 0, Bytes{}};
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
        const CounterRow next = nextIdAndVersionIn(tr, t.getName());
        added.id = next.id;
        params[0] = next.id;
        params[1] = next.version;
        added.version = prepared(tr, sql).executeScalar(tr, params).asInt();
        answer = added;
    });
    return answer;
}

std::vector<AddAnswer> Database::addRecordsToUnusedTable(const std::string& table, const std::vector<ValuesMap>& rows) {
    Table& t = getTableByName(table);
    for (const ValuesMap& values : rows) {
        const KeyCheck check = checkKeys(t, values);
        if (!check.ok()) raiseKeyError<AddError>(check);
    }
    std::string sql = "INSERT INTO " + t.getName() + " (id, version, deleted, mutex, lockedby";
    std::string marks;
    for (const std::string& column : t.getColumnNames()) {
        sql += ", " + column;
        marks += ", ?";
    }
    sql += ") VALUES (?, ?, 0, 0, ?" + marks + ")";

    std::vector<AddAnswer> answers;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    inWriteTransaction([&](fb::Transaction& tr) {
        answers.clear();
        // Holding the counter row first: another workstation doing the same
        // waits here and then counts the records this one added.
        lockCounterIn(tr, t.getName());
        const Value n = prepared(tr, "SELECT COUNT(*) FROM " + t.getName()).executeScalar(tr, {});
        if (n.isInt() && n.asInt() > 0) return;
        for (const ValuesMap& values : rows) {
            const CounterRow next = nextIdAndVersionIn(tr, t.getName());
            ValueList params{next.id, next.version, Bytes{}};
            for (const std::string& column : t.getColumnNames()) params.push_back(values.at(column));
            prepared(tr, sql).execute(tr, params);
            answers.push_back({next.id, next.version});
        }
    });
    return answers;
}

// ---- maintenance -------------------------------------------------------------

void Database::compressDatabase() {
    debug("START: compress database");
    const std::vector<Table*> tables = getTables();
    inWriteTransaction([&](fb::Transaction& tr) {
        for (Table* t : tables) {
            debug(format("Compressing table: %s", t->getName()));
            const std::string& name = t->getName();
            // Hold the counter row: removals committed after this reads
            // the highest version are not removed unseen by it.
            lockCounterIn(tr, name);
            const Value highest = tr.executeScalar("SELECT MAX(version) FROM " + name + " WHERE deleted = 1");
            if (!highest.isInt()) continue;
            tr.execute("UPDATE vexa_tables SET purgedversion = MAXVALUE(COALESCE(purgedversion, 0), ?) WHERE name = ?",
                       {highest, Bytes{name}});
            tr.execute("DELETE FROM " + name + " WHERE deleted = 1");
            // The table's change events, as its trigger posts them for a
            // change: delivered when the transaction commits.
            std::string posts;
            const std::string& code = getTableCode(name);
            for (std::size_t position = 0; position < code.size(); ++position)
                if (code[position] == '1') posts += "POST_EVENT '" + std::to_string(position) + "'; ";
            if (!posts.empty()) tr.execute("EXECUTE BLOCK AS BEGIN " + posts + "END");
        }
    });
    debug("END: compress database");
}

std::int64_t Database::getPurgedVersion(const std::string& table) {
    const std::string& name = getTableByName(table).getName();
    Value purged;
    inReadTransaction([&](fb::Transaction& tr) {
        purged = prepared(tr, "SELECT purgedversion FROM vexa_tables WHERE name = ?").executeScalar(tr, {Bytes{name}});
    });
    return purged.isInt() ? purged.asInt() : 0;
}

// ---- the registry (filled by the schema synchronisation) ----------------------

void Database::registerTables(std::vector<std::unique_ptr<Table>> tables) {
    tableMap_.clear();
    tables_ = std::move(tables);
    for (const auto& t : tables_) tableMap_.emplace(t->getName(), t.get());
    for (const auto& t : tables_) {
        std::vector<std::pair<std::string, Table*>> relations;
        for (std::size_t i = 0; i < t->getColumnNames().size(); ++i) {
            const auto* relation = dynamic_cast<const RelationType*>(t->getColumnTypes()[i].get());
            if (!relation) continue;
            auto target = tableMap_.find(relation->getRelationTableName());
            if (target == tableMap_.end())  // the description check makes this unreachable
                throw DescriptionError(fillMessage(_I("table %s, column %s: relation to the undescribed table %s"),
                                                   {t->getName(), t->getColumnNames()[i],
                                                    relation->getRelationTableName()}));
            relations.emplace_back(t->getColumnNames()[i], target->second);
        }
        for (const auto& [column, target] : relations) target->addReferee(column, t.get());
        t->setRelations(std::move(relations));
    }
}

Table& Database::getTableByName(const std::string& name) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = tableMap_.find(name);
    if (it == tableMap_.end()) throw InvalidTableError(fillMessage(_I("unknown table: %s"), {name}));
    return *it->second;
}

std::map<std::string, Table*> Database::getTablenameToTableMap() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return tableMap_;
}

std::vector<Table*> Database::getTables() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::vector<Table*> out;
    for (const auto& t : tables_) out.push_back(t.get());
    return out;
}

const std::string& Database::getTableCode(const std::string& tableName) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = nameToCode_.find(tableName);
    if (it == nameToCode_.end()) throw InvalidTableError(fillMessage(_I("unknown table: %s"), {tableName}));
    return it->second;
}

}  // namespace vexa::persistence
