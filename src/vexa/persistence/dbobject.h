// One record of a described table, as the rest of the program sees it: its
// id and the program value of every described column, read and set by
// column name, each also offered as its stored value and its text form.
//
// A Table hands out DBObjects through shared pointers and keeps the ones it
// read or added in its cache, so within a run one id gives one object until
// the table evicts it (another workstation changed the record: holders keep
// a stale but usable object) or removes the record (the object is then
// flagged deleted and every column access raises DeletedError). Setting a
// value validates it with the column's type and changes memory only;
// Table::updateObject stores it. Only the GUI thread uses record objects.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "vexa/core/errors.h"
#include "vexa/core/value.h"
#include "vexa/persistence/dbtypes.h"
#include "vexa/persistence/recordtypes.h"

namespace vexa::persistence {

class Table;
class DBObject;

// A name that is not a column of the record's table:
// "table %r: non-existing column: %r".
class KeyError : public VexaError {
public:
    explicit KeyError(const std::string& message = {}) : VexaError(message) {}
};

// The accessor of one column of one record object. It keeps the object
// alive; every access checks the object's deleted flag.
class Field {
public:
    const std::string& getName() const { return column_; }
    const std::shared_ptr<DBObject>& getObject() const { return object_; }
    const std::shared_ptr<const Type>& getType() const;

    // Validates (TypeError / ValueError, keeping the old value) and sets.
    void set(const Value& value);
    // Validates the text form and sets the program value it stands for.
    void setFromString(const std::string& text);
    // Validates the stored value and sets the program value it stands for.
    void setFromSql(const Value& storedValue);
    Value get() const;
    Value getAsSql() const;
    std::string getAsString() const;
    // For a relation column with a value: the referenced record (through its
    // table's getObjectById); nullptr for any other column, for no value,
    // and for a record that cannot be read (removed, never existed).
    std::shared_ptr<DBObject> getRefObject() const;
    // The referenced table of a relation column; nullptr for other columns.
    Table* getRefTable() const;

private:
    friend class DBObject;
    Field(std::shared_ptr<DBObject> object, std::string column);

    std::shared_ptr<DBObject> object_;
    std::string column_;
};

class DBObject : public std::enable_shared_from_this<DBObject> {
public:
    // A record object of `table`. `values` may leave columns out (they get
    // no value); every value is validated with its column's type (the
    // type's TypeError / ValueError) and a name that is no column of the
    // table raises KeyError.
    static std::shared_ptr<DBObject> create(Table& table, std::int64_t id, const ValuesMap& values);
    DBObject(const DBObject&) = delete;
    DBObject& operator=(const DBObject&) = delete;

    // The record's id. DeletedError "this object is deleted" once removed.
    std::int64_t id() const;
    std::int64_t getId() const { return id(); }
    Table& getTable() const { return *table_; }
    // Whether the record was removed through its table (never throws).
    bool isDeleted() const { return deleted_; }

    // The program value of a column. KeyError, DeletedError.
    const Value& get(const std::string& column) const;
    // Validates with the column's type and sets the value in memory; an
    // invalid value raises the type's error and keeps the old one.
    void set(const std::string& column, const Value& value);
    // The accessor of a column. KeyError, DeletedError.
    Field getField(const std::string& column);

    // Column -> program value, stored value, text form.
    ValuesMap getValues() const;
    ValuesMap getSqlValues() const;
    std::map<std::string, std::string> getStringValues() const;

    // The record's stored version, read from the database.
    std::int64_t getVersion() const;
    // The record lock, through the table (lock never forces).
    LockAnswer lock();
    bool release();

    // Follows a path of column names separated by blanks ("id_persoon
    // id_land landnaam") through relation columns to the accessor of the last
    // column; nothing when a reference on the way is empty or cannot be
    // read. A name on the way that is no column raises KeyError.
    std::optional<Field> getFieldByPath(const std::string& path);
    // The text form of getFieldByPath's field; "" when there is none.
    std::string getValueByPath(const std::string& path);

    // Attributes that are not columns: whatever the program wants to keep
    // with the object (not stored, usable on deleted objects too).
    void setAttribute(const std::string& name, Value value) { attributes_[name] = std::move(value); }
    std::optional<Value> getAttribute(const std::string& name) const;
    bool hasAttribute(const std::string& name) const { return attributes_.contains(name); }

private:
    friend class Table;
    friend class Field;
    DBObject(Table& table, std::int64_t id);
    void checkNotDeleted() const;
    // The type of a column; KeyError for any other name.
    const std::shared_ptr<const Type>& typeOf(const std::string& column) const;
    void markDeleted() { deleted_ = true; }

    Table* table_;
    std::int64_t id_;
    bool deleted_ = false;
    ValuesMap values_;
    std::map<std::string, Value> attributes_;
};

}  // namespace vexa::persistence
