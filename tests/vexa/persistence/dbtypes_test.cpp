// The column types: conversions between program value, stored value and
// text form, validation of each form, messages and construction limits.
#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "vexa/core/errors.h"
#include "vexa/persistence/dbtypes.h"

using namespace vexa;
using namespace vexa::persistence;

namespace {

using TypePtr = std::shared_ptr<const Type>;

// These helpers build types with small limits, so that a value at the limit and one just past it
// stay short enough to read in the tables below.
TypePtr string10() { return std::make_shared<const StringType>(10); }
TypePtr memo5() { return std::make_shared<const MemoType>(5); }
// Both ends belong to the range: 0 and 100 are accepted, -1 and 101 refused.
TypePtr int0to100() { return std::make_shared<const IntType>(0, 100); }
TypePtr relation() { return std::make_shared<const RelationType>("Land", std::vector<std::string>{"landnaam"}); }
// The default must be one of the choices; the constructor refuses others, as the last test shows.
TypePtr enumAB() { return std::make_shared<const EnumType>(std::vector<std::string>{"a", "b"}, "a"); }

// ---- conversions that read back to the same value ------------------------

struct RoundTrip {
    // Becomes part of the generated test name, so it may hold letters, digits and underscores, and
    // must be unique within its list.
    const char* label;
    TypePtr type;
    // The three forms of one value. For text types the program form is text and the stored form is
    // Bytes, and a comparison tells the two apart.
    Value program;
    Value stored;
    std::string text;
};

// Lets the test library print the label of a failing row instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const RoundTrip& c) { return os << c.label; }

class TypeRoundTrip : public testing::TestWithParam<RoundTrip> {};

// Each row is checked in both directions, so it must use the form that conversion gives back.
// Values that change on the way, such as an empty text or a date without leading zeros, have their
// own tests further down.
TEST_P(TypeRoundTrip, ConvertsBetweenAllThreeForms) {
    const RoundTrip& c = GetParam();
    EXPECT_EQ(c.type->toSql(c.program), c.stored);
    EXPECT_EQ(c.type->fromSql(c.stored), c.program);
    EXPECT_EQ(c.type->toString(c.program), c.text);
    EXPECT_EQ(c.type->fromString(c.text), c.program);
}

INSTANTIATE_TEST_SUITE_P(
    Types, TypeRoundTrip,
    testing::Values(
        RoundTrip{"string", stringType(), "abc", Bytes{"abc"}, "abc"},
        RoundTrip{"stringUtf8", stringType(), "café Ĳssel", Bytes{"café Ĳssel"}, "café Ĳssel"},
        RoundTrip{"memo", memoType(), "line1\nline2", Bytes{"line1\nline2"}, "line1\nline2"},
        RoundTrip{"int", intType(), 12, 12, "12"},
        RoundTrip{"intNegative", intType(), -2147483648LL, -2147483648LL, "-2147483648"},
        RoundTrip{"relation", relation(), -1, -1, "-1"},
        RoundTrip{"currencyHalf", currencyType(), 12.5, 12.5, "12.50"},
        RoundTrip{"currencyThreeDecimals", currencyType(), 12.345, 12.345, "12.345"},
        RoundTrip{"currencyWhole", currencyType(), 7.0, 7.0, "7.00"},
        RoundTrip{"currencyFourDecimals", currencyType(), 0.1234, 0.1234, "0.1234"},
        RoundTrip{"currencyNegative", currencyType(), -0.5, -0.5, "-0.50"},
        RoundTrip{"currencyMaximum", currencyType(), 100000000000000.0, 100000000000000.0, "100000000000000.00"},
        RoundTrip{"dateFirst", dateType(), "0001/01/01", 1, "0001/01/01"},
        RoundTrip{"date", dateType(), "2008/01/18", 733059, "2008/01/18"},
        RoundTrip{"dateLeapDay", dateType(), "2000/02/29", 730179, "2000/02/29"},
        RoundTrip{"dateLast", dateType(), "3000/12/31", 1095727, "3000/12/31"},
        RoundTrip{"boolTrue", boolType(), true, 1, "Ja"},
        RoundTrip{"boolFalse", boolType(), false, 0, "Nee"},
        RoundTrip{"enum", enumAB(), "b", Bytes{"b"}, "b"}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- validation of each form ---------------------------------------------

enum class Form { program, stored, text };
// A typeError means the wrong kind of value, such as a number for a string. A valueError means the
// right kind with content that is not allowed, such as a string that is too long.
enum class Outcome { ok, typeError, valueError };

struct Validation {
    const char* label;
    // Shared pointers let the rows mix freshly built types with the shared instances.
    TypePtr type;
    Form form;
    // One field serves all three forms; text rows must hold a text, since the test takes it out
    // with asText().
    Value value;  // a text for Form::text
    Outcome outcome;
};

std::ostream& operator<<(std::ostream& os, const Validation& c) { return os << c.label; }

class TypeValidation : public testing::TestWithParam<Validation> {};

// Runs the check twice, once through the function that throws and once through the one that
// answers true or false.
TEST_P(TypeValidation, AcceptsOrRefusesWithTheRightError) {
    const Validation& c = GetParam();
    // Wrapped in a lambda so that the same call can be placed in each of the three expectations
    // below.
    auto run = [&] {
        switch (c.form) {
            case Form::program: c.type->validate(c.value); break;
            case Form::stored: c.type->validateSql(c.value); break;
            case Form::text: c.type->validateString(c.value.asText()); break;
        }
    };
    auto isValid = [&] {
        switch (c.form) {
            case Form::program: return c.type->isValid(c.value);
            case Form::stored: return c.type->isValidSql(c.value);
            case Form::text: return c.type->isValidString(c.value.asText());
        }
        // Not reached for the three listed forms; it gives the lambda a result on the path after
        // the switch.
        return false;
    };
    // The exact error class matters: a ValueError where a TypeError is expected fails the row.
    switch (c.outcome) {
        case Outcome::ok: EXPECT_NO_THROW(run()); break;
        case Outcome::typeError: EXPECT_THROW(run(), TypeError); break;
        case Outcome::valueError: EXPECT_THROW(run(), ValueError); break;
    }
    // Both ways of asking must agree, so a rule added to one of them and forgotten in the other is
    // caught here.
    EXPECT_EQ(isValid(), c.outcome == Outcome::ok);
}

using enum Form;
using enum Outcome;

// Written as escaped bytes, so the length checks do not depend on how this source file is encoded.
const std::string eacute = "\xC3\xA9";  // é: one character, two bytes
// Ten repeats of the accented letter make 10 characters but 20 bytes, which shows whether a limit
// of 10 counts characters.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Kinds are not mixed: true is no integer, 12.0 is no integer and 5 is no currency amount. None is
// accepted for the string type but refused for boolean and choice. Relations go down to -1, so -2
// is the first value refused. Dates may leave out leading zeros, but the year has at most four
// digits and the day must exist: 1900 is no leap year, so 29 February is refused.
INSTANTIATE_TEST_SUITE_P(
    ProgramValues, TypeValidation,
    testing::Values(
        Validation{"stringAtMaximum", string10(), program, "0123456789", ok},
        Validation{"stringTooLong", string10(), program, "0123456789x", valueError},
        Validation{"stringCountsCharactersNotBytes", string10(), program, repeat(eacute, 10), ok},
        Validation{"stringTooManyCharacters", string10(), program, repeat(eacute, 11), valueError},
        Validation{"stringNotUtf8", string10(), program, "ab\xFF", valueError},
        Validation{"stringNone", string10(), program, Value(), ok},
        Validation{"stringGivenInt", string10(), program, 12, typeError},
        Validation{"stringGivenBytes", string10(), program, Bytes{"abc"}, typeError},
        Validation{"memoTooLong", memo5(), program, "123456", valueError},
        Validation{"intBool", intType(), program, true, typeError},
        Validation{"intFloat", intType(), program, 12.0, typeError},
        Validation{"intText", intType(), program, "12", typeError},
        Validation{"intMinimum", int0to100(), program, 0, ok},
        Validation{"intMaximum", int0to100(), program, 100, ok},
        Validation{"intBelow", int0to100(), program, -1, valueError},
        Validation{"intAbove", int0to100(), program, 101, valueError},
        Validation{"intSharedAbove", intType(), program, 2147483648LL, valueError},
        Validation{"relationNoReference", relation(), program, -1, ok},
        Validation{"relationBelow", relation(), program, -2, valueError},
        Validation{"relationAbove", relation(), program, 2147483648LL, valueError},
        Validation{"currencyInt", currencyType(), program, 5, typeError},
        Validation{"currencyFloat", currencyType(), program, 5.0, ok},
        Validation{"currencyMinimum", currencyType(), program, -100000000000000.0, ok},
        Validation{"currencyAbove", currencyType(), program, 100000000000000.02, valueError},
        Validation{"currencyNaN", currencyType(), program, std::nan(""), valueError},
        Validation{"currencyInfinity", currencyType(), program, std::numeric_limits<double>::infinity(), valueError},
        Validation{"dateFewerDigits", dateType(), program, "2008/1/5", ok},
        Validation{"dateNoSuchDay", dateType(), program, "2008/02/30", valueError},
        Validation{"dateNotLeapCentury", dateType(), program, "1900/02/29", valueError},
        Validation{"dateYearTooLate", dateType(), program, "3001/01/01", valueError},
        Validation{"dateYearZero", dateType(), program, "0000/01/01", valueError},
        Validation{"dateMonth13", dateType(), program, "2008/13/01", valueError},
        Validation{"dateFiveDigitYear", dateType(), program, "02008/01/01", valueError},
        Validation{"dateTrailingNewline", dateType(), program, "2008/01/18\n", valueError},
        Validation{"dateOtherSeparator", dateType(), program, "2008-01-18", valueError},
        Validation{"dateDayNumber", dateType(), program, 733059, typeError},
        Validation{"boolNone", boolType(), program, Value(), typeError},
        Validation{"boolInt", boolType(), program, 1, typeError},
        Validation{"enumOtherText", enumAB(), program, "c", valueError},
        Validation{"enumNone", enumAB(), program, Value(), typeError},
        Validation{"enumBytes", enumAB(), program, Bytes{"a"}, typeError},
        Validation{"blobAnyBytes", blobType(), program, Bytes{std::string("\0\xFF", 2)}, ok},
        Validation{"blobText", blobType(), program, "abc", typeError}),
    [](const auto& info) { return std::string(info.param.label); });

// Stored text must be Bytes, so a program text gives a typeError here. The bytes must be strict
// UTF-8: an overlong slash, an encoded surrogate and a sequence cut off after its first byte are
// all refused. None is accepted for boolean and choice, unlike in their program form, because
// columns can hold null.
INSTANTIATE_TEST_SUITE_P(
    StoredValues, TypeValidation,
    testing::Values(
        Validation{"stringAtMaximum", string10(), stored, Bytes{"0123456789"}, ok},
        Validation{"stringTooLong", string10(), stored, Bytes{"0123456789x"}, valueError},
        Validation{"stringCountsCharacters", string10(), stored, Bytes{repeat(eacute, 10)}, ok},
        Validation{"stringNotUtf8", string10(), stored, Bytes{"\xFF\xFE"}, valueError},
        Validation{"stringOverlongUtf8", string10(), stored, Bytes{"\xC0\xAF"}, valueError},
        Validation{"stringSurrogateUtf8", string10(), stored, Bytes{"\xED\xA0\x80"}, valueError},
        Validation{"stringTruncatedUtf8", string10(), stored, Bytes{"a\xC3"}, valueError},
        Validation{"stringText", string10(), stored, "abc", typeError},
        Validation{"stringNone", string10(), stored, Value(), ok},
        Validation{"intBool", intType(), stored, true, typeError},
        Validation{"intOutOfRange", int0to100(), stored, 101, valueError},
        Validation{"currencyInt", currencyType(), stored, 5, typeError},
        Validation{"dateFirstDay", dateType(), stored, 1, ok},
        Validation{"dateDayZero", dateType(), stored, 0, valueError},
        Validation{"dateAfterLastDay", dateType(), stored, 1095728, valueError},
        Validation{"dateText", dateType(), stored, "2008/01/18", typeError},
        Validation{"boolTwo", boolType(), stored, 2, valueError},
        Validation{"boolBool", boolType(), stored, true, typeError},
        Validation{"boolNone", boolType(), stored, Value(), ok},
        Validation{"enumChoice", enumAB(), stored, Bytes{"a"}, ok},
        Validation{"enumOther", enumAB(), stored, Bytes{"c"}, valueError},
        Validation{"enumText", enumAB(), stored, "a", typeError},
        Validation{"enumNone", enumAB(), stored, Value(), ok},
        Validation{"blobText", blobType(), stored, "abc", typeError}),
    [](const auto& info) { return std::string(info.param.label); });

// An empty text stands for None and is accepted for string, integer, choice and blob, but not for
// boolean. Integers take digits with an optional minus: no plus sign, no spaces. The twenty digits
// of intOverflow do not fit in 64 bits and must still end in a ValueError. Number parsers commonly
// read nan, inf and 1e15, so the currency type has to refuse them itself; 1e15 is above the limit
// of 1e14.
INSTANTIATE_TEST_SUITE_P(
    TextForms, TypeValidation,
    testing::Values(
        Validation{"stringEmpty", string10(), text, "", ok},
        Validation{"stringTooLong", string10(), text, "0123456789x", valueError},
        Validation{"intDigits", intType(), text, "12", ok},
        Validation{"intMinus", intType(), text, "-7", ok},
        Validation{"intDecimal", intType(), text, "12.5", valueError},
        Validation{"intWord", intType(), text, "abc", valueError},
        Validation{"intPlus", intType(), text, "+7", valueError},
        Validation{"intSpace", intType(), text, " 12", valueError},
        Validation{"intLoneMinus", intType(), text, "-", valueError},
        Validation{"intOverflow", intType(), text, "99999999999999999999", valueError},
        Validation{"intOutOfRange", int0to100(), text, "101", valueError},
        Validation{"intEmpty", intType(), text, "", ok},
        Validation{"currencyDecimal", currencyType(), text, "12.5", ok},
        Validation{"currencyWhole", currencyType(), text, "12", ok},
        Validation{"currencyComma", currencyType(), text, "12,5", valueError},
        Validation{"currencyWord", currencyType(), text, "abc", valueError},
        Validation{"currencyTrailingGarbage", currencyType(), text, "12.5x", valueError},
        Validation{"currencyOutOfRange", currencyType(), text, "1e15", valueError},
        Validation{"currencyNaN", currencyType(), text, "nan", valueError},
        Validation{"currencyInfinity", currencyType(), text, "inf", valueError},
        Validation{"dateNoSuchDay", dateType(), text, "2008/02/30", valueError},
        Validation{"dateFewerDigits", dateType(), text, "2008/1/5", ok},
        Validation{"boolJa", boolType(), text, "Ja", ok},
        Validation{"boolNee", boolType(), text, "Nee", ok},
        Validation{"boolEmpty", boolType(), text, "", valueError},
        Validation{"boolLowerCase", boolType(), text, "ja", valueError},
        Validation{"enumChoice", enumAB(), text, "a", ok},
        Validation{"enumOther", enumAB(), text, "c", valueError},
        Validation{"enumEmpty", enumAB(), text, "", ok},
        Validation{"blobEmpty", blobType(), text, "", ok},
        Validation{"blobShownText", blobType(), text, "Not visible Data", valueError}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- the properties of each type -----------------------------------------

TEST(TypeProperties, SqlTypeDefaultAndConditions) {
    using enum ConditionKind;
    // Local to this test: one row holds the expected answers of one type.
    struct Row {
        TypePtr type;
        std::string sqlType;
        bool allowNone;
        Value defaultValue;
        std::vector<ConditionKind> conditions;
    };
    // The lists are compared in order, so changing the order in which a type offers its conditions
    // fails the test even when the set stays the same.
    const std::vector<ConditionKind> textConditions = {like, notLike, wildcardEquals, equals, notEquals, isEmpty, isNotEmpty};
    const std::vector<ConditionKind> orderedConditions = {equals, notEquals, greaterThan, lessThan, isEmpty, isNotEmpty};
    // Boolean and choice are the two types that do not allow None, so they need a real default:
    // false and the declared choice. The other types default to None. A blob offers no conditions
    // at all.
    const std::vector<Row> rows = {
        {stringType(), "text", true, Value(), textConditions},
        {passType(), "text", true, Value(), textConditions},
        {memoType(), "memo", true, Value(), {like, notLike, isEmpty, isNotEmpty}},
        {intType(), "integer", true, Value(), orderedConditions},
        {relation(), "integer", true, Value(), {equals, notEquals, isEmpty, isNotEmpty}},
        {currencyType(), "decimal(18,4)", true, Value(), orderedConditions},
        {dateType(), "integer", true, Value(), orderedConditions},
        {boolType(), "integer", false, false, {equals}},
        {enumAB(), "text", false, "a", {equals, notEquals, wildcardEquals, like, notLike}},
        {blobType(), "blob", true, Value(), {}},
    };
    for (const Row& row : rows) {
        // Adds the class name to failures, since the line number is the same for all rows.
        SCOPED_TRACE(row.type->className());
        EXPECT_EQ(row.type->getSqlType(), row.sqlType);
        EXPECT_EQ(row.type->allowNone(), row.allowNone);
        EXPECT_EQ(row.type->defaultValue(), row.defaultValue);
        EXPECT_EQ(row.type->conditions(), row.conditions);
    }
}

TEST(TypeProperties, SharedInstancesHaveTheirLimits) {
    EXPECT_EQ(stringType()->maxLength(), 255);
    EXPECT_EQ(passType()->maxLength(), 255);
    // The largest signed 32-bit number, also the upper limit of the shared integer type.
    EXPECT_EQ(memoType()->maxLength(), 2147483647);
    EXPECT_EQ(intType()->minValue(), -2147483648LL);
    EXPECT_EQ(intType()->maxValue(), 2147483647);
    // Two calls answer the same object, not two equal ones.
    EXPECT_EQ(stringType().get(), stringType().get());
}

TEST(TypeProperties, RelationAndEnumAnswerTheirArguments) {
    // Two columns are given so that the answer also shows their order being kept.
    RelationType r("Land", {"landnaam", "code"});
    EXPECT_EQ(r.getRelationTableName(), "Land");
    EXPECT_EQ(r.getColumnNames(), (std::vector<std::string>{"landnaam", "code"}));
    EXPECT_EQ(r.className(), "RelationType");
    // The default is the last choice, which tells a stored default from one that is simply the
    // first in the list.
    EnumType e({"Man", "Vrouw", "Onbekend"}, "Onbekend");
    EXPECT_EQ(e.getDefaultChoice(), "Onbekend");
    EXPECT_EQ(e.getChoices(), (std::vector<std::string>{"Man", "Vrouw", "Onbekend"}));
}

TEST(ConditionKinds, NamesReadBack) {
    EXPECT_EQ(conditionName(ConditionKind::wildcardEquals), "wildcardEquals");
    // Walks the full list of kinds, so a new kind added to it without a readable name is noticed.
    for (ConditionKind kind : allConditionKinds) EXPECT_EQ(conditionKindFromName(conditionName(kind)), kind);
    // An unknown name gives an empty answer instead of an error, so callers have to check for it.
    EXPECT_EQ(conditionKindFromName("nonsense"), std::nullopt);
}

// ---- conversions with no way back ----------------------------------------

TEST(TextTypes, EmptyTextIsStoredAsNone) {
    // An empty text and None become the same stored null, and reading null gives None. The empty
    // text therefore does not come back, which is why it is missing from the round trips above.
    EXPECT_EQ(stringType()->toSql(""), Value());
    EXPECT_EQ(stringType()->fromSql(Value()), Value());
    EXPECT_EQ(stringType()->toString(Value()), "");
    EXPECT_EQ(stringType()->fromString(""), Value());
    EXPECT_EQ(memoType()->toSql(""), Value());
}

TEST(TextTypes, PassShowsOneStarPerCharacter) {
    EXPECT_EQ(passType()->toString("abc"), "***");
    // Two characters of two bytes each give two stars, not four.
    EXPECT_EQ(passType()->toString(eacute + eacute), "**");
    // The stars exist in the text form alone; the stored value is the password text itself, so
    // reading the text form back would not restore it.
    EXPECT_EQ(passType()->toSql("abc"), Value(Bytes{"abc"}));
}

TEST(TextTypes, StoredValueIsDecodedNotCopiedAsBytes) {
    // Value("abc") holds text and differs from Bytes, so this fails if the bytes were passed
    // through unchanged.
    EXPECT_EQ(stringType()->fromSql(Bytes{"abc"}), Value("abc"));
    // Bytes that are not UTF-8 raise an error on reading instead of becoming a damaged text.
    EXPECT_THROW(stringType()->fromSql(Bytes{"\xFF"}), ValueError);
}

TEST(DateTypeTest, FewerDigitsComeBackPadded) {
    // The stored day number keeps no trace of how the date was written, so reading it gives the
    // padded form.
    const Value stored = dateType()->toSql("2008/1/5");
    EXPECT_EQ(dateType()->fromSql(stored), Value("2008/01/05"));
}

TEST(DateTypeTest, DayNumbersAgreeWithTheCalendarForEveryDay) {
    using namespace std::chrono;
    // 0001-01-01 as days since 1970-01-01; the day number must be offset from it.
    const auto first = sys_days(year(1) / January / 1).time_since_epoch().count();
    // The loop covers all 1095727 days of the allowed range, so each leap year and century rule is
    // passed in both directions.
    for (sys_days d = sys_days(year(1) / January / 1); d <= sys_days(year(3000) / December / 31); d += days(1)) {
        const year_month_day ymd(d);
        // Ten characters and the closing zero fit with room to spare, as the year never exceeds
        // four digits here.
        char text[16];
        std::snprintf(text, sizeof text, "%04d/%02u/%02u", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
        // The + 1 makes the first day number 1 instead of 0. For 1970/01/01 the count is 0 and
        // first is -719162, which gives 719163.
        const std::int64_t expected = d.time_since_epoch().count() - first + 1;
        // ASSERT stops at the first wrong day; a shifted calendar would otherwise print a failure
        // for each remaining day.
        ASSERT_EQ(dateType()->toSql(text), Value(expected)) << text;
        ASSERT_EQ(dateType()->fromSql(expected), Value(text)) << text;
    }
}

TEST(BoolTypeTest, NoneIsRefusedButStoredNoneReadsAsNone) {
    // A boolean has no empty state in the program, so None is refused on the way to the database
    // and to the text.
    EXPECT_THROW(boolType()->toSql(Value()), TypeError);
    EXPECT_THROW(boolType()->toString(Value()), TypeError);
    EXPECT_THROW(boolType()->fromString(""), ValueError);
    // A null already in the database can still be read. The result is None, which the type's own
    // validate() refuses, so callers must be ready for it.
    EXPECT_EQ(boolType()->fromSql(Value()), Value());
    // Stored as a whole number, not as a truth value.
    EXPECT_TRUE(boolType()->toSql(true).isInt());
}

TEST(EnumTypeTest, NoneIsRefusedEverywhereButTheTextAndStoredForms) {
    // Choosing nothing is no valid program value, yet an empty text reads as None. The result of
    // fromString can therefore be a value that toSql refuses.
    EXPECT_THROW(enumAB()->toSql(Value()), TypeError);
    EXPECT_THROW(enumAB()->toString(Value()), TypeError);
    EXPECT_EQ(enumAB()->fromString(""), Value());
    EXPECT_EQ(enumAB()->toSql("a"), Value(Bytes{"a"}));
}

TEST(BlobTypeTest, ShowsAPlaceholderThatCannotBeReadBack) {
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end.
    const Value blob = Bytes{std::string("\0\x01\xFF", 3)};
    EXPECT_EQ(blobType()->toString(blob), "Not visible Data");
    // Blob bytes pass unchanged both ways, including the zero byte and 0xFF, which is no valid
    // UTF-8.
    EXPECT_EQ(blobType()->toSql(blob), blob);
    EXPECT_EQ(blobType()->fromSql(blob), blob);
    // Accepting the placeholder would replace the real data with these words when a shown value is
    // read back.
    EXPECT_THROW(blobType()->fromString("Not visible Data"), ValueError);
    EXPECT_EQ(blobType()->fromString(""), Value());
}

TEST(CurrencyTypeTest, TextFormIgnoresTheNumericLocale) {
    // A GUI may switch the C library to a locale with a decimal comma.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because the next setlocale call may overwrite the text the pointer refers
    // to.
    const std::string saved = previous ? previous : "C";
    // Either locale will do, as both write a decimal comma. A failed setlocale changes nothing, so
    // skipping here leaves no locale to restore.
    if (!std::setlocale(LC_NUMERIC, "nl_NL.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    // Both conversions run while the comma locale is active. Their results are checked after it is
    // restored, so a failed check cannot leave the locale changed for later tests.
    const std::string shown = currencyType()->toString(12.5);
    const Value read = currencyType()->fromString("12.5");
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(shown, "12.50");
    EXPECT_EQ(read, Value(12.5));
}

// ---- messages --------------------------------------------------------------

template <typename Error, typename F>
std::string messageOf(F&& f) {
    // Catches just the expected error class; another exception goes on to the test library and
    // fails the test.
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    // Returned when nothing was thrown. The marker is never empty, so a check that expects an
    // empty message cannot pass by accident.
    return "<no " + std::string(typeid(Error).name()) + ">";
}

TEST(TypeMessages, ValidationMessages) {
    // The value is shown as it would be written: numbers bare, texts in single quotes, and None as
    // a word.
    EXPECT_EQ(messageOf<TypeError>([] { string10()->validate(12); }),
              "value: 12 is of wrong type (expected StringType type)");
    EXPECT_EQ(messageOf<ValueError>([] { string10()->validate("abcdefghijk"); }),
              "value: 'abcdefghijk' is invalid (expected value of type StringType)");
    EXPECT_EQ(messageOf<TypeError>([] { boolType()->validate(Value()); }),
              "value: None is of wrong type (expected BoolType type)");
    // Text forms have a message of their own, which calls the value a str whatever the column type
    // is.
    EXPECT_EQ(messageOf<ValueError>([] { intType()->validateString("12.5"); }),
              "assigning value '12.5' of type str to a IntType type");
    // fromString validates as well and gives the same message as validateString. The text -2 is a
    // proper number, but lies below the relation minimum of -1.
    EXPECT_EQ(messageOf<ValueError>([] { relation()->fromString("-2"); }),
              "assigning value '-2' of type str to a RelationType type");
    // Stored values are refused without a message.
    EXPECT_EQ(messageOf<TypeError>([] { intType()->validateSql("x"); }), "");
    // The boolean accepts 0 and 1 as stored values, so 2 is the right kind with wrong content.
    EXPECT_EQ(messageOf<ValueError>([] { boolType()->validateSql(2); }), "");
}

TEST(TypeMessages, ConstructionLimits) {
    // Both ends are tried: 0 and 256 fail, and a length of 1 is accepted below.
    EXPECT_EQ(messageOf<ValueError>([] { StringType(0); }), "length of string should be in range [1, 255]");
    EXPECT_EQ(messageOf<ValueError>([] { StringType(256); }), "length of string should be in range [1, 255]");
    EXPECT_EQ(messageOf<ValueError>([] { PassType(256); }), "length of string should be in range [1, 255]");
    EXPECT_EQ(messageOf<ValueError>([] { MemoType(0); }), "length of memo should be in range [1,2147483647]");
    // One more than the largest length, passed as a 64-bit number so that it reaches the check
    // without wrapping.
    EXPECT_EQ(messageOf<ValueError>([] { MemoType(2147483648LL); }), "length of memo should be in range [1,2147483647]");
    EXPECT_NO_THROW(StringType(1));
    EXPECT_NO_THROW(MemoType(2147483647));
    // A range of a single value is allowed; an error needs the minimum to be above the maximum.
    EXPECT_NO_THROW(IntType(3, 3));
    EXPECT_EQ(messageOf<ValueError>([] { IntType(5, 1); }), "minValue > maxValue");
    // fromValues takes values of unknown kind and checks them first, which the constructor with
    // plain numbers has no need to do. A truth value does not count as a number here either.
    EXPECT_EQ(messageOf<TypeError>([] { IntType::fromValues("a", 5); }), "expected two int types");
    EXPECT_EQ(messageOf<TypeError>([] { IntType::fromValues(0, true); }), "expected two int types");
    // The message lists the choices in quotes but shows the rejected default without them.
    EXPECT_EQ(messageOf<ValueError>([] { EnumType({"a", "b"}, "c"); }), "c not in ['a', 'b']");
    // The kind of each choice is checked even though the default itself is a valid member of the
    // list.
    EXPECT_EQ(messageOf<TypeError>([] { EnumType::fromValues({1, "a"}, "a"); }), "1 is not a string");
}

}  // namespace
