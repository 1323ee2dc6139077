/*
 * Gives access to one record's column values by name, in program, stored and text form. A Field
 * holds only a shared object and a column name, so its calls go back to the DBObject, which owns
 * the values, while the Table supplies column types, relation targets, versions and locks. Writes
 * pass through DBObject::set, which checks the deleted flag, then the column name, then the value,
 * before memory changes. Path lookups chain fields and referenced records, from one table to the
 * next.
 */
#include "vexa/persistence/dbobject.h"

#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/table.h"

namespace vexa::persistence {

namespace {

KeyError noColumn(const Table& table, const std::string& column) {
    return KeyError(formatText(_I("table %r: non-existing column: %r"), {table.getName(), column}));
}

}  // namespace

// ---- Field -------------------------------------------------------------------

Field::Field(std::shared_ptr<DBObject> object, std::string column)
    : object_(std::move(object)), column_(std::move(column)) {}

const std::shared_ptr<const Type>& Field::getType() const { return object_->typeOf(column_); }

void Field::set(const Value& value) { object_->set(column_, value); }

void Field::setFromString(const std::string& text) {
    // Checked before the conversion, so a deleted object raises DeletedError even when the text is
    // invalid too; looking up the type does not test the flag.
    object_->checkNotDeleted();
    object_->set(column_, getType()->fromString(text));
}

void Field::setFromSql(const Value& storedValue) {
    object_->checkNotDeleted();
    object_->set(column_, getType()->fromSql(storedValue));
}

Value Field::get() const { return object_->get(column_); }

Value Field::getAsSql() const { return getType()->toSql(object_->get(column_)); }

std::string Field::getAsString() const { return getType()->toString(object_->get(column_)); }

Table* Field::getRefTable() const { return object_->getTable().getRelationTable(column_); }

std::shared_ptr<DBObject> Field::getRefObject() const {
    // Reading the value first makes a deleted object raise DeletedError, even for a column that is
    // no relation.
    const Value& value = object_->get(column_);
    Table* refTable = getRefTable();
    if (!refTable || !value.isInt()) return nullptr;
    try {
        return refTable->getObjectById(value.asInt());
    } catch (const GetError&) {
        // Only GetError becomes nullptr; other exceptions reach the caller.
        return nullptr;  // removed, or never there
    }
}

// ---- DBObject ----------------------------------------------------------------

DBObject::DBObject(Table& table, std::int64_t id) : table_(&table), id_(id) {}

std::shared_ptr<DBObject> DBObject::create(Table& table, std::int64_t id, const ValuesMap& values) {
    // Unknown names are refused up front, because the loop below walks the table's columns and
    // would silently skip them.
    for (const auto& entry : values)
        if (!table.hasColumn(entry.first)) throw noColumn(table, entry.first);
    std::shared_ptr<DBObject> object(new DBObject(table, id));
    // Names and types are parallel lists, matched by index. Each column gets an entry, and an
    // omitted one is validated as no value, so a type can refuse that.
    for (std::size_t i = 0; i < table.getColumnNames().size(); ++i) {
        const std::string& column = table.getColumnNames()[i];
        auto given = values.find(column);
        Value value = given == values.end() ? Value() : given->second;
        table.getColumnTypes()[i]->validate(value);
        object->values_.emplace(column, std::move(value));
    }
    return object;
}

void DBObject::checkNotDeleted() const {
    if (deleted_) throw DeletedError(_I("this object is deleted"));
}

std::int64_t DBObject::id() const {
    checkNotDeleted();
    return id_;
}

const std::shared_ptr<const Type>& DBObject::typeOf(const std::string& column) const {
    const auto& types = table_->getTypeMap();
    auto it = types.find(column);
    if (it == types.end()) throw noColumn(*table_, column);
    return it->second;
}

const Value& DBObject::get(const std::string& column) const {
    checkNotDeleted();
    auto it = values_.find(column);
    if (it == values_.end()) throw noColumn(*table_, column);
    return it->second;
}

void DBObject::set(const std::string& column, const Value& value) {
    checkNotDeleted();
    const auto& type = typeOf(column);
    // Validation throws before the assignment, which keeps the old value.
    type->validate(value);
    values_[column] = value;
}

Field DBObject::getField(const std::string& column) {
    checkNotDeleted();
    // Called only for its KeyError, so a bad name fails here and not at the field's first use.
    typeOf(column);
    return Field(shared_from_this(), column);
}

ValuesMap DBObject::getValues() const {
    checkNotDeleted();
    return values_;
}

ValuesMap DBObject::getSqlValues() const {
    checkNotDeleted();
    ValuesMap out;
    for (const auto& [column, value] : values_) out.emplace(column, typeOf(column)->toSql(value));
    return out;
}

std::map<std::string, std::string> DBObject::getStringValues() const {
    checkNotDeleted();
    std::map<std::string, std::string> out;
    for (const auto& [column, value] : values_) out.emplace(column, typeOf(column)->toString(value));
    return out;
}

// Going through id() raises DeletedError before the table is asked; lock and release do the same.
std::int64_t DBObject::getVersion() const { return table_->getDBObjectVersion(id()); }

LockAnswer DBObject::lock() { return table_->lockRecord(id(), false); }

bool DBObject::release() { return table_->releaseRecord(id()); }

std::optional<Field> DBObject::getFieldByPath(const std::string& path) {
    std::vector<std::string> names;
    std::size_t start = 0;
    // Empty pieces are dropped: "a  b" with two blanks gives "a" at 0, nothing at 2 and "b" at 3,
    // then start becomes 5 and ends the loop. An empty or blank path leaves no names and raises
    // KeyError.
    while (start <= path.size()) {
        std::size_t end = path.find(' ', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) names.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    if (names.empty()) throw noColumn(*table_, path);
    std::shared_ptr<DBObject> object = shared_from_this();
    // Stops before the last name, whose field is returned without being followed. A single name
    // skips the loop.
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        object = object->getField(names[i]).getRefObject();
        // Also reached when a name on the way is a column without a referenced table.
        if (!object) return std::nullopt;
    }
    return object->getField(names.back());
}

std::string DBObject::getValueByPath(const std::string& path) {
    const std::optional<Field> field = getFieldByPath(path);
    return field ? field->getAsString() : std::string();
}

std::optional<Value> DBObject::getAttribute(const std::string& name) const {
    auto it = attributes_.find(name);
    if (it == attributes_.end()) return std::nullopt;
    return it->second;
}

}  // namespace vexa::persistence
