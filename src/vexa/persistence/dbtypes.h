// The column types. Every column of a described table has one; it decides
// which values the column may hold and converts a value between its three
// forms:
//   - the program value, which cards, collections and application code use;
//   - the stored value, which goes into and comes out of the database
//     (texts travel as Bytes holding UTF-8);
//   - the text form, which fields show and users type, and which saved
//     collections and search methods write into their files.
// A type also names the column's SQL type, the default value a new column
// gets in existing records, and the condition kinds a search may use on it.
//
// Types are immutable after construction and shared by any number of columns
// through std::shared_ptr<const Type>. Validation failures are TypeError
// (wrong kind of value) or ValueError (right kind, value not allowed).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vexa/core/value.h"
#include "vexa/persistence/conditionkind.h"

namespace vexa::persistence {

// The longest text column; also the width of the database's text domain.
inline constexpr std::int64_t maxLengthString = 255;
// The longest memo.
inline constexpr std::int64_t maxLengthMemo = 2147483647;

class Type {
public:
    virtual ~Type() = default;
    Type(const Type&) = delete;
    Type& operator=(const Type&) = delete;

    // The class name as messages show it: "StringType", "IntType", ...
    virtual std::string className() const = 0;
    // Whether no value (None) is a valid program value.
    virtual bool allowNone() const { return true; }
    // The program value a new column gets in existing records.
    virtual Value defaultValue() const { return Value(); }
    // The condition kinds a search may use on this column. A saved search
    // stores an index into this list, so its order never changes.
    virtual const std::vector<ConditionKind>& conditions() const = 0;
    // The database domain or SQL type of the column: "text", "integer", ...
    virtual std::string getSqlType() const = 0;

    // Throws TypeError or ValueError unless `value` is a valid program value.
    void validate(const Value& value) const;
    // Throws TypeError or ValueError (without message) unless `value` is a
    // valid stored value; None always passes.
    void validateSql(const Value& value) const;
    // Throws ValueError unless `text` is a valid text form; the empty text
    // passes for every type except BoolType.
    void validateString(const std::string& text) const;

    bool isValid(const Value& value) const;
    bool isValidSql(const Value& value) const;
    bool isValidString(const std::string& text) const;

    // Program value -> stored value; validates first; None gives None.
    Value toSql(const Value& value) const;
    // Stored value -> program value; validates first; None gives None.
    Value fromSql(const Value& value) const;
    // Program value -> text form; validates first; None gives "".
    std::string toString(const Value& value) const;
    // Text form -> program value; validates first; "" gives None.
    Value fromString(const std::string& text) const;

protected:
    Type() = default;

    enum class Check { ok, wrongKind, invalid };

    // The hooks below see only values that are not None and texts that are
    // not empty (BoolType sees the empty text too), already validated where
    // they convert.
    virtual Check checkValue(const Value& value) const = 0;
    virtual Check checkSql(const Value& value) const = 0;
    virtual bool checkString(const std::string& text) const = 0;
    virtual Value convertToSql(const Value& value) const = 0;
    virtual Value convertFromSql(const Value& value) const = 0;
    virtual std::string convertToString(const Value& value) const = 0;
    virtual Value convertFromString(const std::string& text) const = 0;
    // Whether the empty text form stands for no value.
    virtual bool emptyTextIsNone() const { return true; }
};

// A text of at most maxLength characters (code points) of valid UTF-8; the
// empty text is stored as None.
class StringType : public Type {
public:
    // Throws ValueError unless 1 <= maxLength <= maxLengthString.
    explicit StringType(std::int64_t maxLength);
    std::int64_t maxLength() const { return maxLength_; }

    std::string className() const override { return "StringType"; }
    const std::vector<ConditionKind>& conditions() const override;
    std::string getSqlType() const override { return "text"; }

protected:
    struct Unchecked {};
    StringType(std::int64_t maxLength, Unchecked) : maxLength_(maxLength) {}

    Check checkValue(const Value& value) const override;
    Check checkSql(const Value& value) const override;
    bool checkString(const std::string& text) const override;
    Value convertToSql(const Value& value) const override;
    Value convertFromSql(const Value& value) const override;
    std::string convertToString(const Value& value) const override;
    Value convertFromString(const std::string& text) const override;

private:
    bool fits(const std::string& text) const;

    std::int64_t maxLength_;
};

// As StringType, but the text form hides every character behind a "*".
class PassType : public StringType {
public:
    // Throws ValueError unless 1 <= maxLength <= maxLengthString.
    explicit PassType(std::int64_t maxLength);
    std::string className() const override { return "PassType"; }

protected:
    std::string convertToString(const Value& value) const override;
};

// A long text, stored in a memo (text blob) column.
class MemoType : public StringType {
public:
    // Throws ValueError unless 1 <= maxLength <= maxLengthMemo.
    explicit MemoType(std::int64_t maxLength);
    std::string className() const override { return "MemoType"; }
    const std::vector<ConditionKind>& conditions() const override;
    std::string getSqlType() const override { return "memo"; }
};

// A whole number from minValue to maxValue; a truth value is not a number.
class IntType : public Type {
public:
    // Throws ValueError "minValue > maxValue" when the bounds are crossed.
    IntType(std::int64_t minValue, std::int64_t maxValue);
    // Construction from loosely typed arguments (as a description gives
    // them): throws TypeError unless both are whole numbers.
    static std::shared_ptr<const IntType> fromValues(const Value& minValue, const Value& maxValue);

    std::int64_t minValue() const { return minValue_; }
    std::int64_t maxValue() const { return maxValue_; }

    std::string className() const override { return "IntType"; }
    const std::vector<ConditionKind>& conditions() const override;
    std::string getSqlType() const override { return "integer"; }

protected:
    Check checkValue(const Value& value) const override;
    Check checkSql(const Value& value) const override;
    bool checkString(const std::string& text) const override;
    Value convertToSql(const Value& value) const override { return value; }
    Value convertFromSql(const Value& value) const override { return value; }
    std::string convertToString(const Value& value) const override;
    Value convertFromString(const std::string& text) const override;

private:
    std::int64_t minValue_;
    std::int64_t maxValue_;
};

// A reference to a record of another table: that record's id, -1 to 2^31-1.
class RelationType : public IntType {
public:
    // `columnNames` are the referenced table's columns that represent a
    // reference (shown in place of the id).
    RelationType(std::string relationTableName, std::vector<std::string> columnNames);

    const std::string& getRelationTableName() const { return relationTableName_; }
    std::vector<std::string> getColumnNames() const { return columnNames_; }

    std::string className() const override { return "RelationType"; }
    const std::vector<ConditionKind>& conditions() const override;

private:
    std::string relationTableName_;
    std::vector<std::string> columnNames_;
};

// An amount of money: a floating-point number (never a whole-number value)
// from minCurrency to maxCurrency, shown with two to four decimals.
class CurrencyType : public Type {
public:
    static constexpr double minCurrency = -100000000000000.0;
    static constexpr double maxCurrency = 100000000000000.0;

    CurrencyType() = default;
    std::string className() const override { return "CurrencyType"; }
    const std::vector<ConditionKind>& conditions() const override;
    std::string getSqlType() const override { return "decimal(18,4)"; }

protected:
    Check checkValue(const Value& value) const override;
    Check checkSql(const Value& value) const override;
    bool checkString(const std::string& text) const override;
    Value convertToSql(const Value& value) const override { return value; }
    Value convertFromSql(const Value& value) const override { return value; }
    std::string convertToString(const Value& value) const override;
    Value convertFromString(const std::string& text) const override;
};

// A calendar date, year 1 to 3000. Program value and text form are the
// text "YYYY/MM/DD" (fewer digits allowed); the stored value is the day
// number of the proleptic Gregorian calendar, 0001/01/01 being day 1.
class DateType : public Type {
public:
    DateType() = default;
    std::string className() const override { return "DateType"; }
    const std::vector<ConditionKind>& conditions() const override;
    std::string getSqlType() const override { return "integer"; }

    // The day number of a real date (no range check); 0001/01/01 gives 1.
    static std::int64_t dayNumber(int year, int month, int day);

protected:
    Check checkValue(const Value& value) const override;
    Check checkSql(const Value& value) const override;
    bool checkString(const std::string& text) const override;
    Value convertToSql(const Value& value) const override;
    Value convertFromSql(const Value& value) const override;
    std::string convertToString(const Value& value) const override { return value.asText(); }
    Value convertFromString(const std::string& text) const override { return text; }
};

// True or false; no value is refused. Stored as 0 or 1; the text form is
// "Ja" or "Nee" in every language.
class BoolType : public Type {
public:
    BoolType() = default;
    std::string className() const override { return "BoolType"; }
    bool allowNone() const override { return false; }
    Value defaultValue() const override { return false; }
    const std::vector<ConditionKind>& conditions() const override;
    std::string getSqlType() const override { return "integer"; }

protected:
    Check checkValue(const Value& value) const override;
    Check checkSql(const Value& value) const override;
    bool checkString(const std::string& text) const override;
    Value convertToSql(const Value& value) const override;
    Value convertFromSql(const Value& value) const override;
    std::string convertToString(const Value& value) const override;
    Value convertFromString(const std::string& text) const override;
    bool emptyTextIsNone() const override { return false; }
};

// One of a fixed list of texts; no value is refused.
class EnumType : public Type {
public:
    // Throws ValueError "%s not in %r" unless defaultChoice is a choice.
    EnumType(std::vector<std::string> choices, std::string defaultChoice);
    // Construction from loosely typed arguments (as a description gives
    // them): also throws TypeError "%r is not a string" for a choice that
    // is not a text.
    static std::shared_ptr<const EnumType> fromValues(const ValueList& choices, const Value& defaultChoice);

    const std::string& getDefaultChoice() const { return defaultChoice_; }
    const std::vector<std::string>& getChoices() const { return choices_; }

    std::string className() const override { return "EnumType"; }
    bool allowNone() const override { return false; }
    Value defaultValue() const override { return defaultChoice_; }
    const std::vector<ConditionKind>& conditions() const override;
    std::string getSqlType() const override { return "text"; }

protected:
    Check checkValue(const Value& value) const override;
    Check checkSql(const Value& value) const override;
    bool checkString(const std::string& text) const override;
    Value convertToSql(const Value& value) const override;
    Value convertFromSql(const Value& value) const override;
    std::string convertToString(const Value& value) const override { return value.asText(); }
    Value convertFromString(const std::string& text) const override { return text; }

private:
    bool isChoice(const std::string& text) const;

    std::vector<std::string> choices_;
    std::string defaultChoice_;
};

// Any byte string. It has no readable text form: it shows as the
// translated "Not visible Data", and only the empty text can be read back.
class BlobType : public Type {
public:
    BlobType() = default;
    std::string className() const override { return "BlobType"; }
    const std::vector<ConditionKind>& conditions() const override;
    std::string getSqlType() const override { return "blob"; }

protected:
    Check checkValue(const Value& value) const override;
    Check checkSql(const Value& value) const override;
    bool checkString(const std::string& text) const override { return false; }
    Value convertToSql(const Value& value) const override { return value; }
    Value convertFromSql(const Value& value) const override { return value; }
    std::string convertToString(const Value& value) const override;
    Value convertFromString(const std::string& text) const override { return Value(); }
};

// The shared instances that descriptions name as "dbtypes.<name>".
const std::shared_ptr<const StringType>& stringType();      // StringType(255)
const std::shared_ptr<const PassType>& passType();          // PassType(255)
const std::shared_ptr<const MemoType>& memoType();          // MemoType(2147483647)
const std::shared_ptr<const IntType>& intType();            // IntType(-2^31, 2^31-1)
const std::shared_ptr<const DateType>& dateType();
const std::shared_ptr<const CurrencyType>& currencyType();
const std::shared_ptr<const BoolType>& boolType();
const std::shared_ptr<const BlobType>& blobType();

}  // namespace vexa::persistence
