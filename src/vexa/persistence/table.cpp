/*
 * Carries records between program values and the database, and keeps three things in step with
 * each write: the version bookkeeping, the record cache and the model. A write that gets through
 * goes on to noteOwnWrite, then the cache where objects are held, and the model last, so a model
 * that reads back finds the new state; a write that throws leaves all three alone. Reads try the
 * cache first. Changes from other workstations come in through onDBChanged, which uses
 * lastVersion_, seen_ and tiesKnown_ to tell them from the writes made here.
 */
#include "vexa/persistence/table.h"

#include <algorithm>
#include <cassert>

#include "vexa/core/errors.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/database.h"

namespace vexa::persistence {

Table::Table(Database& database, std::string name, std::vector<std::string> columnNames,
             std::vector<std::shared_ptr<const Type>> types, std::map<std::string, std::string> externalNames)
    : database_(&database),
      name_(std::move(name)),
      columnNames_(std::move(columnNames)),
      types_(std::move(types)),
      externalNames_(std::move(externalNames)) {
    // The assert is gone when NDEBUG is defined, so the caller must pass two lists of equal
    // length. The body reads the members because the parameters have been moved from. For a column
    // named twice, emplace keeps the first type.
    assert(columnNames_.size() == types_.size());
    for (std::size_t i = 0; i < columnNames_.size(); ++i) typeMap_.emplace(columnNames_[i], types_[i]);
}

// ---- columns -------------------------------------------------------------------

const std::shared_ptr<const Type>& Table::getColumnType(const std::string& column) const {
    // The reference points into typeMap_, which is filled only in the constructor, so it stays
    // good as long as the table lives.
    auto it = typeMap_.find(column);
    if (it == typeMap_.end()) throw ValueError("table '" + name_ + "': non-existing column: '" + column + "'");
    return it->second;
}

bool Table::columnExists(const std::string& column) const {
    // The path is split at its first dot and the rest is looked up with hasColumn, not
    // columnExists, which is what limits paths to one level: "customer.city.name" looks for a
    // column "city.name" in the referenced table.
    const std::size_t dot = column.find('.');
    if (dot == std::string::npos) return hasColumn(column);
    const Table* referenced = getRelationTable(column.substr(0, dot));
    return referenced && referenced->hasColumn(column.substr(dot + 1));
}

std::string Table::getExternalColumnName(const std::string& column) const {
    const std::size_t dot = column.find('.');
    if (dot == std::string::npos) {
        // A name without a dot is not checked: an unknown column comes back unchanged instead of
        // raising an error.
        auto it = externalNames_.find(column);
        return it == externalNames_.end() ? column : it->second;
    }
    const std::string relation = column.substr(0, dot);
    const Table* referenced = getRelationTable(relation);
    if (!referenced)
        throw ValueError(formatText(_I("table %s: %s is not a relation column"), {name_, relation}));
    const std::string second = column.substr(dot + 1);
    auto it = referenced->externalNames_.find(second);
    // The recursive call gets a name without a dot, so it ends after one step. With external names
    // "Client" for customer and "Town" for city, "customer.city" gives "Client.Town"; without one
    // for city it gives "Client.city".
    return getExternalColumnName(relation) + "." + (it == referenced->externalNames_.end() ? second : it->second);
}

// ---- relations and referees --------------------------------------------------

void Table::setRelations(std::vector<std::pair<std::string, Table*>> relations) {
    relations_ = std::move(relations);
    // Cleared so that a second call leaves no old links behind. The map sorts by name, while
    // relations_ keeps the given order for the two list getters.
    relationMap_.clear();
    for (const auto& [column, table] : relations_) relationMap_.emplace(column, table);
}

std::vector<std::string> Table::getRelationColumnNames() const {
    std::vector<std::string> out;
    for (const auto& r : relations_) out.push_back(r.first);
    return out;
}

// Entry i belongs to entry i of getRelationColumnNames. A table that two columns point at appears
// twice.
std::vector<Table*> Table::getRelationTables() const {
    std::vector<Table*> out;
    for (const auto& r : relations_) out.push_back(r.second);
    return out;
}

Table* Table::getRelationTable(const std::string& column) const {
    auto it = relationMap_.find(column);
    return it == relationMap_.end() ? nullptr : it->second;
}

void Table::addReferee(const std::string& column, Table* table) { referees_.push_back({column, table}); }

// ---- records -------------------------------------------------------------------

std::shared_ptr<DBObject> Table::getObjectById(std::int64_t id) {
    // A cached object is answered without asking the database, so it is as fresh as the last
    // onDBChanged, lock or own write made it.
    if (auto cached = getCachedObject(id)) return cached;
    const ValuesMap stored = database_->getRecord(name_, id);
    ValuesMap values;
    for (const auto& [column, value] : stored) values.emplace(column, getColumnType(column)->fromSql(value));
    std::shared_ptr<DBObject> object = DBObject::create(*this, id, values);
    putInCache(object);
    return object;
}

std::map<std::string, std::string> Table::getFreshStringValues(std::int64_t id, const std::vector<std::string>& columns) {
    std::map<std::string, std::string> out;
    // The result is not cached, since it may hold only some of the record's columns; an object
    // already in the cache stays as it is.
    for (const auto& [column, value] : database_->getRecordColumns(name_, id, columns)) {
        const auto& type = getColumnType(column);
        out.emplace(column, type->toString(type->fromSql(value)));
    }
    return out;
}

std::shared_ptr<DBObject> Table::addObject(const ValuesMap& values) {
    // All names are checked before any value, so an unknown column is reported ahead of an invalid
    // value.
    for (const auto& entry : values)
        if (!hasColumn(entry.first)) throw AddError(formatText(_I("unknown column: %r"), {entry.first}));
    ValuesMap stored;
    for (const auto& [column, value] : values) {
        const auto& type = getColumnType(column);
        if (!type->isValid(value))
            throw AddError(formatTexts(_I("invalid value in field: %s, value=`%s`"), {column, value.str()}));
        stored.emplace(column, type->toSql(value));
    }
    const AddAnswer added = database_->addRecord(name_, stored);
    noteOwnWrite(added.id, added.version);
    // Built from the values as given, not read back from the database.
    std::shared_ptr<DBObject> object = DBObject::create(*this, added.id, values);
    putInCache(object);
    if (model_) model_->onAddObject(added.id);
    return object;
}

void Table::updateObject(DBObject& object) {
    // Tables are compared by address, so a table of the same name in another Database is refused
    // too. The object must be held by a shared_ptr, because shared_from_this is called on it after
    // the write.
    if (&object.getTable() != this)
        throw UpdateError(formatText(_I("a record of table %s cannot be stored in table %s"),
                                     {object.getTable().getName(), name_}));
    const std::int64_t id = object.id();
    const std::int64_t version = database_->updateRecord(name_, id, object.getSqlValues());
    noteOwnWrite(id, version);
    // The cache answers what is stored now: this object.
    putInCache(object.shared_from_this());
    if (model_) model_->onUpdateObject(id);
}

std::shared_ptr<DBObject> Table::addObjectWhenEmpty(const ValuesMap& values) {
    for (const auto& entry : values)
        if (!hasColumn(entry.first)) throw AddError(formatText(_I("unknown column: %r"), {entry.first}));
    ValuesMap sqlValues;
    for (const auto& [column, value] : values) {
        const auto& type = getColumnType(column);
        if (!type->isValid(value))
            throw AddError(formatTexts(_I("invalid value in field: %s, value=`%s`"), {column, value.str()}));
        sqlValues.emplace(column, type->toSql(value));
    }
    const std::optional<AddAnswer> added = database_->addRecordWhenEmpty(name_, sqlValues);
    // Nothing was written, so there is no version to note and nothing to tell the model.
    if (!added) return nullptr;
    noteOwnWrite(added->id, added->version);
    std::shared_ptr<DBObject> object = DBObject::create(*this, added->id, values);
    putInCache(object);
    if (model_) model_->onAddObject(added->id);
    return object;
}

std::size_t Table::addObjectsToUnusedTable(const std::vector<ValuesMap>& rows) {
    std::vector<ValuesMap> stored;
    stored.reserve(rows.size());
    for (const ValuesMap& values : rows) {
        ValuesMap sqlValues;
        for (const auto& [column, value] : values) {
            if (!hasColumn(column)) throw AddError(formatText(_I("unknown column: %r"), {column}));
            const auto& type = getColumnType(column);
            if (!type->isValid(value))
                throw AddError(formatTexts(_I("invalid value in field: %s, value=`%s`"), {column, value.str()}));
            sqlValues.emplace(column, type->toSql(value));
        }
        stored.push_back(std::move(sqlValues));
    }
    const std::vector<AddAnswer> added = database_->addRecordsToUnusedTable(name_, stored);
    // The new objects are not cached; each is read when first asked for. Versions are noted in the
    // order of the answers: with the last version at 0, answers 1, 2, 3 move it up to 3.
    for (const AddAnswer& answer : added) {
        noteOwnWrite(answer.id, answer.version);
        if (model_) model_->onAddObject(answer.id);
    }
    return added.size();
}

std::int64_t Table::stepCounter(std::int64_t id, const std::string& column, std::int64_t emptyValue) {
    const Database::CounterStep step = database_->stepCounter(name_, id, column, emptyValue);
    noteOwnWrite(id, step.version);
    // The database worked out the new number, so a cached object still holds the old one. It goes
    // before the model is told, or a model reading the record would get the old count.
    removeFromCache(id);
    if (model_) model_->onUpdateObject(id);
    return step.value;
}

void Table::removeObjectById(std::int64_t id) {
    const std::int64_t version = database_->removeRecord(name_, id);
    noteOwnWrite(id, version);
    if (auto cached = getCachedObject(id)) {
        // Code elsewhere may still hold this shared object after it leaves the cache; the flag is
        // how it learns that the record is gone.
        cached->markDeleted();
        removeFromCache(id);
    }
    if (model_) model_->onRemoveObject(id);
}

// Going back also empties seen_. With the last version at 12 and version 11 lost, it returns to
// 10, and a change of our own at 12 is then reported once more by onDBChanged.
void Table::onAddLost(std::int64_t id, std::int64_t version) {
    if (auto cached = getCachedObject(id)) {
        cached->markDeleted();
        removeFromCache(id);
    }
    // The version was never committed: another workstation's next change
    // may get it, and must not look taken in already.
    if (version <= lastVersion_) setLastVersion(version - 1);
    if (model_) model_->onRemoveObject(id);
}

void Table::onChangeLost(std::int64_t id, std::int64_t version) {
    // Not flagged as deleted, unlike in onAddLost: the record still exists, and the next read
    // fetches its earlier values.
    removeFromCache(id);
    if (version <= lastVersion_) setLastVersion(version - 1);
    if (model_) model_->onUpdateObject(id);
}

std::vector<std::int64_t> Table::getIdList(const ConditionList& conditions, const std::string& sortColumn,
                                           bool ascending, const std::vector<JoinPair>& joins) const {
    return database_->getIdList(name_, conditions, sortColumn, ascending, joins);
}

bool Table::checkObjectWithConditions(std::int64_t id, const ConditionList& conditions) const {
    return database_->checkRecordWithConditions(name_, id, conditions);
}

std::int64_t Table::getSize() const { return database_->getTableSize(name_); }

bool Table::isEmpty() const { return getSize() == 0; }

void Table::onDBChanged() {
    // With the ties known, changes at the last version itself are looked at
    // too: another workstation may have committed one there after we took
    // that version in.
    const std::int64_t knownBefore = lastVersion_;
    const std::vector<RecordVersion> rows = database_->getRecordVersionsFrom(name_, lastVersion_, !tiesKnown_);
    const std::int64_t purged = database_->getPurgedVersion(name_);
    std::vector<std::int64_t> changed;
    std::int64_t newLast = lastVersion_;
    for (const RecordVersion& row : rows) {
        newLast = std::max(newLast, row.version);
        // Example: the last version is 10 and our write of record 7 got 12, so seen_ holds (7,
        // 12). Rows (3, 11) and (7, 12) come in: only 3 is reported, the last version becomes 12,
        // and (7, 12) stays in seen_ to cover ties at 12.
        if (seen_.contains({row.id, row.version})) continue;
        if (std::find(changed.begin(), changed.end(), row.id) == changed.end()) changed.push_back(row.id);
    }
    for (const RecordVersion& row : rows) seen_.insert({row.id, row.version});
    // Once the version has moved up, the changes found at the new one are all in seen_. If it has
    // not moved, ties that were unknown remain so.
    if (newLast > lastVersion_) tiesKnown_ = true;
    lastVersion_ = newLast;
    std::erase_if(seen_, [&](const auto& entry) { return entry.second < lastVersion_; });
    // All changed records leave the cache before the model hears of them, so what it reads while
    // handling the call is fresh.
    for (std::int64_t id : changed) removeFromCache(id);
    if (!changed.empty() && model_) model_->onDBChanged(changed);
    if (purged > purgedSeen_) {
        purgedSeen_ = purged;
        // Compared with the version from before this call, as lastVersion_ may have moved by now.
        // With 10 known before, a purge at 8 concerns removals already taken in and the cache
        // stays; one at 10 may hide a tie, so it is emptied.
        if (purged >= knownBefore) {
            cache_.clear();
            if (model_) model_->onRecordsPurged();
        }
    }
}

// ---- cache ---------------------------------------------------------------------

void Table::putInCache(std::shared_ptr<DBObject> object) {
    if (!object) return;
    cache_.put(std::move(object));
}

void Table::removeFromCache(std::int64_t id) { cache_.remove(id); }

// nullptr says only that the object is not cached, not that the record does not exist.
std::shared_ptr<DBObject> Table::getCachedObject(std::int64_t id) const {
    return cache_.get(id);
}

// ---- versions and locks --------------------------------------------------------

void Table::setLastVersion(std::int64_t version) {
    lastVersion_ = version;
    // Which changes at that version were taken in is not known from here.
    seen_.clear();
    // Makes the next onDBChanged look strictly above this version. With seen_ empty, looking at
    // the version itself would report every change there as new.
    tiesKnown_ = false;
}

void Table::noteOwnWrite(std::int64_t id, std::int64_t version) {
    seen_.insert({id, version});
    // The next version after the last known one: nobody else committed in
    // between, so the last known version may move on. Otherwise it stays,
    // so that onDBChanged still finds the other workstations' changes below
    // this one.
    if (version == lastVersion_ + 1) {
        lastVersion_ = version;
        tiesKnown_ = true;
        std::erase_if(seen_, [&](const auto& entry) { return entry.second < lastVersion_; });
    }
}

std::int64_t Table::getDBObjectVersion(std::int64_t id) const { return database_->getRecordVersion(name_, id); }

LockAnswer Table::lockRecord(std::int64_t id, bool force) {
    const LockAnswer answer = database_->lockRecord(name_, id, force);
    // Another workstation may have stored the record after it was cached and
    // before its change was taken in: what is edited under the lock is read
    // anew, or a store would write back the older values over its change.
    if (answer.acquired) removeFromCache(id);
    return answer;
}

bool Table::releaseRecord(std::int64_t id) { return database_->releaseRecord(name_, id); }

// ---- model ---------------------------------------------------------------------

ExportMap Table::getExports() const { return model_ ? model_->getExports() : ExportMap(); }

std::vector<std::string> Table::getDefaultExport() const { return getExport("_default"); }

std::vector<std::string> Table::getExport(const std::string& name) const {
    const ExportMap exports = getExports();
    auto it = exports.find(name);
    return it == exports.end() ? std::vector<std::string>() : it->second;
}

}  // namespace vexa::persistence
