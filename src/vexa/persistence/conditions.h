// Conditions: one test on one column of one table (column, kind of test,
// value). Lists of conditions, joined by AND, are the program's only query
// language: collections, the search dialogs and application code ask
// Database::getIdList or Table::getIdList for the ids that meet them.
//
// A condition only knows its own SQL fragment ("Persoon.achternaam
// CONTAINING ?") and how to turn a stored value into its parameter; the
// Database checks the table and column names against its registry and
// converts the value with the column's type before anything reaches the
// server. Values are always bound as parameters.
//
// The kinds are the ConditionKind values of conditionkind.h; each has one
// class here, created through the members of Condition named after the
// operator (Condition::like, Condition::isEmpty, ...). Conditions are
// immutable and shared: a ConditionList can be copied freely.
//
// The empty text in like, notLike and wildcardEquals: an empty text is
// stored as no value, so these kinds decide without a parameter. Every text
// contains the empty text, so `like` "" selects every record and `notLike` ""
// none; `wildcardEquals` "" is a pattern that only the empty text matches,
// so it selects the records whose column is empty. No value (None) counts as
// the empty text there.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vexa/core/value.h"
#include "vexa/persistence/conditionkind.h"

namespace vexa::persistence {

// The fixed Dutch name of a kind that the search dialogs show in their
// operator choices ("bevat de tekst", ...); never translated.
std::string_view conditionDisplayName(ConditionKind kind);

class ConditionBase {
public:
    virtual ~ConditionBase() = default;

    virtual ConditionKind kind() const = 0;
    // The operator name saved files use: "like", "isEmpty", ...
    std::string_view operatorName() const { return conditionName(kind()); }
    std::string_view displayName() const { return conditionDisplayName(kind()); }

    const std::string& getTableName() const { return tableName_; }
    const std::string& getColumnName() const { return columnName_; }
    // The program value of the column's type, or None.
    const Value& getValue() const { return value_; }

    // Whether sqlCode() holds one "?" that takes formatSqlValue of the
    // stored value.
    virtual bool hasParameter() const { return true; }
    // The SQL fragment, e.g. "Persoon.achternaam CONTAINING ?". The names
    // are used as they stand: the Database checks them before it runs one.
    virtual std::string sqlCode() const;
    // Stored value (the column type's toSql of the value) -> the parameter.
    virtual Value formatSqlValue(const Value& storedValue) const { return storedValue; }

    // Same kind, table, column and value.
    bool operator==(const ConditionBase& other) const;
    // A readable form for logs and messages: Persoon.naam like 'jan'.
    std::string describe() const;

protected:
    ConditionBase(std::string tableName, std::string columnName, Value value);
    // The SQL operator of the fragment: "=", "CONTAINING", "IS NULL", ...
    virtual std::string_view sqlOperator() const = 0;
    // "<table>.<column>"
    std::string qualifiedColumn() const { return tableName_ + "." + columnName_; }

private:
    std::string tableName_;
    std::string columnName_;
    Value value_;
};

using ConditionPtr = std::shared_ptr<const ConditionBase>;
using ConditionList = std::vector<ConditionPtr>;

// The two emptiness tests: no parameter, and no value whatever was given.
class EmptyConditionBase : public ConditionBase {
public:
    bool hasParameter() const override { return false; }
    std::string sqlCode() const override;

protected:
    EmptyConditionBase(std::string tableName, std::string columnName)
        : ConditionBase(std::move(tableName), std::move(columnName), Value()) {}
};

// The two substring tests (CONTAINING: case-insensitive, "%" and "_" plain
// characters). The parameter is the stored text with "*" -> "%" and
// "?" -> "_"; a stored value that is not a text is refused (TypeError).
class LikeConditionBase : public ConditionBase {
public:
    bool hasParameter() const override;
    std::string sqlCode() const override;
    Value formatSqlValue(const Value& storedValue) const override;

protected:
    using ConditionBase::ConditionBase;
    // The fragment of the empty text (see the file comment).
    virtual std::string emptyTextSql() const = 0;
};

class LikeCondition : public LikeConditionBase {
public:
    LikeCondition(std::string tableName, std::string columnName, Value value)
        : LikeConditionBase(std::move(tableName), std::move(columnName), std::move(value)) {}
    ConditionKind kind() const override { return ConditionKind::like; }

protected:
    std::string_view sqlOperator() const override { return "CONTAINING"; }
    std::string emptyTextSql() const override { return "1 = 1"; }
};

class NotLikeCondition : public LikeConditionBase {
public:
    NotLikeCondition(std::string tableName, std::string columnName, Value value)
        : LikeConditionBase(std::move(tableName), std::move(columnName), std::move(value)) {}
    ConditionKind kind() const override { return ConditionKind::notLike; }

protected:
    std::string_view sqlOperator() const override { return "NOT CONTAINING"; }
    std::string emptyTextSql() const override { return "1 = 0"; }
};

// A case-insensitive pattern test: "*" matches any run of characters and
// "?" one character (they become LIKE's "%" and "_").
class WildcardEqualsCondition : public ConditionBase {
public:
    WildcardEqualsCondition(std::string tableName, std::string columnName, Value value)
        : ConditionBase(std::move(tableName), std::move(columnName), std::move(value)) {}
    ConditionKind kind() const override { return ConditionKind::wildcardEquals; }
    bool hasParameter() const override;
    std::string sqlCode() const override;
    Value formatSqlValue(const Value& storedValue) const override;

protected:
    std::string_view sqlOperator() const override { return "LIKE"; }
};

class EqualsCondition : public ConditionBase {
public:
    EqualsCondition(std::string tableName, std::string columnName, Value value)
        : ConditionBase(std::move(tableName), std::move(columnName), std::move(value)) {}
    ConditionKind kind() const override { return ConditionKind::equals; }

protected:
    std::string_view sqlOperator() const override { return "="; }
};

class NotEqualsCondition : public ConditionBase {
public:
    NotEqualsCondition(std::string tableName, std::string columnName, Value value)
        : ConditionBase(std::move(tableName), std::move(columnName), std::move(value)) {}
    ConditionKind kind() const override { return ConditionKind::notEquals; }

protected:
    std::string_view sqlOperator() const override { return "!="; }
};

class GreaterThanCondition : public ConditionBase {
public:
    GreaterThanCondition(std::string tableName, std::string columnName, Value value)
        : ConditionBase(std::move(tableName), std::move(columnName), std::move(value)) {}
    ConditionKind kind() const override { return ConditionKind::greaterThan; }

protected:
    std::string_view sqlOperator() const override { return ">"; }
};

class LessThanCondition : public ConditionBase {
public:
    LessThanCondition(std::string tableName, std::string columnName, Value value)
        : ConditionBase(std::move(tableName), std::move(columnName), std::move(value)) {}
    ConditionKind kind() const override { return ConditionKind::lessThan; }

protected:
    std::string_view sqlOperator() const override { return "<"; }
};

class EmptyCondition : public EmptyConditionBase {
public:
    // The value is ignored: an emptiness test has none.
    EmptyCondition(std::string tableName, std::string columnName, const Value& = Value())
        : EmptyConditionBase(std::move(tableName), std::move(columnName)) {}
    ConditionKind kind() const override { return ConditionKind::isEmpty; }

protected:
    std::string_view sqlOperator() const override { return "IS NULL"; }
};

class NotEmptyCondition : public EmptyConditionBase {
public:
    NotEmptyCondition(std::string tableName, std::string columnName, const Value& = Value())
        : EmptyConditionBase(std::move(tableName), std::move(columnName)) {}
    ConditionKind kind() const override { return ConditionKind::isNotEmpty; }

protected:
    std::string_view sqlOperator() const override { return "IS NOT NULL"; }
};

// The kinds by operator name: Condition::like("Persoon", "achternaam",
// "jan"). Each member creates a shared, immutable condition.
struct Condition {
    static ConditionPtr like(std::string table, std::string column, Value value);
    static ConditionPtr notLike(std::string table, std::string column, Value value);
    static ConditionPtr wildcardEquals(std::string table, std::string column, Value value);
    static ConditionPtr equals(std::string table, std::string column, Value value);
    static ConditionPtr notEquals(std::string table, std::string column, Value value);
    static ConditionPtr greaterThan(std::string table, std::string column, Value value);
    static ConditionPtr lessThan(std::string table, std::string column, Value value);
    static ConditionPtr isEmpty(std::string table, std::string column, Value value = Value());
    static ConditionPtr isNotEmpty(std::string table, std::string column, Value value = Value());

    static ConditionPtr create(ConditionKind kind, std::string table, std::string column, Value value = Value());
    // By operator name, as saved files write it; throws ValueError for a
    // name that is no operator.
    static ConditionPtr create(std::string_view operatorName, std::string table, std::string column,
                               Value value = Value());
};

// Whether two lists hold equal conditions in the same order.
bool sameConditions(const ConditionList& a, const ConditionList& b);

// A LEFT JOIN of a referenced table: left "<table>.<relation column>",
// right "<referenced table>.id".
struct JoinPair {
    std::string left;
    std::string right;
    bool operator==(const JoinPair&) const = default;
};

}  // namespace vexa::persistence
