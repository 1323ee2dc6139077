/*
 * Checks values and converts them between program, stored and text form for each column type. The
 * public non-virtual methods of Type set the order: validate first, settle None and the empty
 * text, and only then call the virtual convert hook of the concrete type. The hooks lean on that
 * order: they unwrap optionals and read a value as one kind without testing again, so a new caller
 * must validate first too. Small parsers and calendar helpers do the work for numbers and dates.
 * Apart from lists, bounds and shared instances built once on first use, no state is kept between
 * calls.
 */
#include "vexa/persistence/dbtypes.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "vexa/core/errors.h"
#include "vexa/core/text.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/fillmessage.h"

namespace vexa::persistence {

namespace {

// Number of code points of strict UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF); nothing when the bytes are not UTF-8.
std::string listRepr(const ValueList& values) {
    // Used for the choices in error messages; an empty list gives "[]".
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ", ";
        out += values[i].repr();
    }
    return out + "]";
}

// Wraps plain texts as Values, so that listRepr can show them the same way as the loosely typed
// list in EnumType::fromValues.
ValueList toValues(const std::vector<std::string>& texts) {
    return ValueList(texts.begin(), texts.end());
}

// A whole number that is not a truth value (Value keeps those apart).
bool isWholeNumber(const Value& value) { return value.isInt(); }

// ---- dates ----------------------------------------------------------------

constexpr int minYear = 1;
// Changing a bound also moves the range of stored day numbers, because DateType::checkSql derives
// its limits from these two years.
constexpr int maxYear = 3000;

// Century years are leap only when divisible by 400: 2000 is, 1900 is not, 2024 is by the plain
// rule.
bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table directly.
int daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

bool isRealDate(int year, int month, int day) {
    // The order matters: the month is tested before daysInMonth uses it as an index, and && stops
    // at the first failure. 2023/2/29 fails on the last test, since that February has 28 days.
    return year >= minYear && year <= maxYear && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

// Plain parts with no guarantee of being a real date: parseDateText happily yields 2024/13/40, and
// isRealDate has to judge it.
struct Date {
    int year, month, day;
};

// Reads "Y/M/D" with 1-4, 1-2 and 1-2 ASCII digits; nothing else matches,
// not even a trailing line break.
std::optional<Date> parseDateText(std::string_view text) {
    int parts[3];
    const std::size_t maxDigits[3] = {4, 2, 2};
    std::size_t pos = 0;
    // Each round reads one run of digits, preceded by a slash for all but the first. Leading zeros
    // may be left out, and a short year is taken literally: "24/1/5" is the year 24.
    for (int p = 0; p < 3; ++p) {
        if (p > 0) {
            if (pos >= text.size() || text[pos] != '/') return std::nullopt;
            ++pos;
        }
        const std::size_t start = pos;
        int number = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            number = number * 10 + (text[pos] - '0');
            ++pos;
            // Testing after each digit stops at the first one too many, so number never exceeds
            // five digits and cannot overflow.
            if (pos - start > maxDigits[p]) return std::nullopt;
        }
        // An empty part, as in "2024//5", is refused here.
        if (pos == start) return std::nullopt;
        parts[p] = number;
    }
    if (pos != text.size()) return std::nullopt;
    return Date{parts[0], parts[1], parts[2]};
}

bool isValidDateText(std::string_view text) {
    auto date = parseDateText(text);
    return date && isRealDate(date->year, date->month, date->day);
}

// Days from 1970-01-01 to the given date, and back (proleptic Gregorian);
// the era arithmetic keeps every step in whole 400-year cycles.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Counts years from 1 March, so January and February belong to the year before. The leap day
    // then falls at the very end of a year and never shifts the months ahead of it.
    y -= m <= 2;
    // Integer division rounds towards zero; subtracting 399 first makes negative years round down,
    // so year -1 lands in era -1 and yoe stays within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day within the March-based year, from 0. The fraction (153 * n + 2) / 5 gives the days
    // before month n: 0 for March, 31 for April, 61 for May, 306 for January.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days, and 719468 is the distance from 0000-03-01 to 1970-01-01.
    // For 1970-01-01 itself: era 4, yoe 369, doy 306, doe 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Exact inverse of daysFromCivil, so the same March-based year and the same constants must be used
// in both.
Date civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. The last term matters only on the final day
    // of an era: doe 146096 would otherwise give year 400 instead of 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Turns the day of the year back into a month counted from March. Day 306 gives mp 10, which
    // is January, and then d = 306 - 306 + 1 = 1.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February go back to the calendar year they were taken from in daysFromCivil.
    return Date{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// 1970-01-01 is day 719163 when 0001-01-01 is day 1.
constexpr std::int64_t dayNumberOfUnixEpoch = 719163;

// Pads with zeros, so a date entered as "2024/1/5" comes back from the database as "2024/01/05".
std::string formatDate(const Date& date) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04i/%02i/%02i", date.year, date.month, date.day);
    return buf;
}

// ---- numbers --------------------------------------------------------------

// Optional minus sign and decimal digits, nothing else.
std::optional<std::int64_t> parseInteger(std::string_view text) {
    // The scan lets one leading minus through and refuses "", "-", "+5" and " 5".
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits that do not fit in 64 bits set ec, so an overflowing number is refused rather than
    // clipped.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A decimal floating-point number, read independent of the C locale (a
// GUI that sets a Dutch locale must not turn "12.5" into garbage).
std::optional<double> parseDecimal(std::string_view text) {
    double value = 0;
    // The general format also takes exponents such as "1e3", and the words "inf" and "nan"; those
    // two are turned away by isCurrencyInRange in checkString. "12,5" stops at the comma and fails
    // the end test below.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value,
                                     std::chars_format::general);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool isCurrencyInRange(double value) {
    // NaN fails both comparisons and so is refused.
    return value >= CurrencyType::minCurrency && value <= CurrencyType::maxCurrency;
}

}  // namespace

// ---- Type -----------------------------------------------------------------

void Type::validate(const Value& value) const {
    // None is decided here by allowNone alone, so checkValue never has to deal with it.
    Check check = value.isNone() ? (allowNone() ? Check::ok : Check::wrongKind) : checkValue(value);
    switch (check) {
        case Check::ok: return;
        case Check::wrongKind:
            throw TypeError(fillMessage(_I("value: %r is of wrong type (expected %r type)"), {value.repr(), className()}));
        case Check::invalid:
            throw ValueError(fillMessage(_I("value: %r is invalid (expected value of type %r)"), {value.repr(), className()}));
    }
}

void Type::validateSql(const Value& value) const {
    // Passes even for types whose allowNone is false, so fromSql can return None for a BoolType or
    // EnumType column, while toSql refuses to write it.
    if (value.isNone()) return;
    switch (checkSql(value)) {
        case Check::ok: return;
        case Check::wrongKind: throw TypeError();
        case Check::invalid: throw ValueError();
    }
}

void Type::validateString(const std::string& text) const {
    // Must come before checkString: parsers such as parseInteger refuse the empty text, which here
    // means no value.
    if (text.empty() && emptyTextIsNone()) return;
    if (!checkString(text))
        throw ValueError(fillMessage(_I("assigning value %r of type %r to a %r type"),
                              {Value(text).repr(), Value::kindName(Value::Kind::Text), className()}));
}

// Turns the two validation errors into false; any other exception still reaches the caller. The
// two methods below do the same for their forms.
bool Type::isValid(const Value& value) const {
    try {
        validate(value);
        return true;
    } catch (const TypeError&) {
    } catch (const ValueError&) {
    }
    return false;
}

bool Type::isValidSql(const Value& value) const {
    try {
        validateSql(value);
        return true;
    } catch (const TypeError&) {
    } catch (const ValueError&) {
    }
    return false;
}

bool Type::isValidString(const std::string& text) const {
    try {
        validateString(text);
        return true;
    } catch (const TypeError&) {
    } catch (const ValueError&) {
    }
    return false;
}

Value Type::toSql(const Value& value) const {
    // Where None is not allowed this throws, so the None branch below serves only the types that
    // accept it.
    validate(value);
    return value.isNone() ? Value() : convertToSql(value);
}

Value Type::fromSql(const Value& value) const {
    validateSql(value);
    return value.isNone() ? Value() : convertFromSql(value);
}

std::string Type::toString(const Value& value) const {
    validate(value);
    return value.isNone() ? std::string() : convertToString(value);
}

Value Type::fromString(const std::string& text) const {
    validateString(text);
    // The test repeats the one in validateString, because an accepted empty text must not reach a
    // hook: IntType would unwrap an empty optional.
    return text.empty() && emptyTextIsNone() ? Value() : convertFromString(text);
}

// ---- StringType, PassType, MemoType ---------------------------------------

StringType::StringType(std::int64_t maxLength) : maxLength_(maxLength) {
    // Throwing here means no instance with an impossible length ever exists, so fits needs no
    // check of its limit.
    if (maxLength < 1 || maxLength > maxLengthString)
        throw ValueError(fillMessage(_I("length of string should be in range [1, %s]"), {std::to_string(maxLengthString)}));
}

const std::vector<ConditionKind>& StringType::conditions() const {
    using enum ConditionKind;
    // Saved searches refer to positions, so index 3 means equals here but isNotEmpty in MemoType.
    // Inserting or moving a kind would change what existing searches do; add new ones at the end.
    static const std::vector<ConditionKind> kinds = {like, notLike, wildcardEquals, equals, notEquals, isEmpty, isNotEmpty};
    return kinds;
}

// Counts code points rather than bytes, so an accented letter of two bytes uses up one place.
// Bytes that are not UTF-8 have no length and never fit.
bool StringType::fits(const std::string& text) const {
    auto length = utf8Length(text);
    return length && static_cast<std::int64_t>(*length) <= maxLength_;
}

Type::Check StringType::checkValue(const Value& value) const {
    if (!value.isText()) return Check::wrongKind;
    return fits(value.asText()) ? Check::ok : Check::invalid;
}

// Only Bytes pass; a Text value is the wrong kind here even when its content would fit.
Type::Check StringType::checkSql(const Value& value) const {
    if (!value.isBytes()) return Check::wrongKind;
    return fits(value.asBytes().data) ? Check::ok : Check::invalid;
}

bool StringType::checkString(const std::string& text) const { return fits(text); }

Value StringType::convertToSql(const Value& value) const {
    // An empty text and None share one stored value, so an empty text written to the database is
    // read back as None.
    if (value.asText().empty()) return Value();
    return Bytes{value.asText()};
}

Value StringType::convertFromSql(const Value& value) const { return value.asBytes().data; }

std::string StringType::convertToString(const Value& value) const { return value.asText(); }

Value StringType::convertFromString(const std::string& text) const { return text; }

PassType::PassType(std::int64_t maxLength) : StringType(maxLength) {}

std::string PassType::convertToString(const Value& value) const {
    // Gives one star per code point, so the length still shows. The stars cannot be turned back:
    // fromString takes them as the literal new text.
    return std::string(utf8Length(value.asText()).value_or(0), '*');
}

// Goes through the Unchecked constructor because the public one refuses lengths above 255; the
// range is then checked here against the memo limit.
MemoType::MemoType(std::int64_t maxLength) : StringType(maxLength, Unchecked{}) {
    if (maxLength < 1 || maxLength > maxLengthMemo)
        throw ValueError(fillMessage(_I("length of memo should be in range [1,%s]"), {std::to_string(maxLengthMemo)}));
}

const std::vector<ConditionKind>& MemoType::conditions() const {
    using enum ConditionKind;
    static const std::vector<ConditionKind> kinds = {like, notLike, isEmpty, isNotEmpty};
    return kinds;
}

// ---- IntType, RelationType ------------------------------------------------

IntType::IntType(std::int64_t minValue, std::int64_t maxValue) : minValue_(minValue), maxValue_(maxValue) {
    if (minValue > maxValue) throw ValueError(_I("minValue > maxValue"));
}

std::shared_ptr<const IntType> IntType::fromValues(const Value& minValue, const Value& maxValue) {
    // Truth values and None are refused as well. Crossed bounds are left to the constructor, which
    // throws ValueError.
    if (!isWholeNumber(minValue) || !isWholeNumber(maxValue)) throw TypeError(_I("expected two int types"));
    return std::make_shared<const IntType>(minValue.asInt(), maxValue.asInt());
}

const std::vector<ConditionKind>& IntType::conditions() const {
    using enum ConditionKind;
    static const std::vector<ConditionKind> kinds = {equals, notEquals, greaterThan, lessThan, isEmpty, isNotEmpty};
    return kinds;
}

Type::Check IntType::checkValue(const Value& value) const {
    if (!isWholeNumber(value)) return Check::wrongKind;
    return value.asInt() >= minValue_ && value.asInt() <= maxValue_ ? Check::ok : Check::invalid;
}

// Stored and program value have the same form, so a number in the database outside the bounds is
// refused on reading too.
Type::Check IntType::checkSql(const Value& value) const { return checkValue(value); }

bool IntType::checkString(const std::string& text) const {
    auto number = parseInteger(text);
    return number && *number >= minValue_ && *number <= maxValue_;
}

std::string IntType::convertToString(const Value& value) const { return std::to_string(value.asInt()); }

// Unwrapping is sound only because fromString has run checkString on the same text.
Value IntType::convertFromString(const std::string& text) const { return *parseInteger(text); }

RelationType::RelationType(std::string relationTableName, std::vector<std::string> columnNames)
    : IntType(-1, 2147483647),
      relationTableName_(std::move(relationTableName)),
      columnNames_(std::move(columnNames)) {}

const std::vector<ConditionKind>& RelationType::conditions() const {
    using enum ConditionKind;
    // Leaves out the greater and less kinds of IntType; everything else, including the range check
    // and conversions, is inherited.
    static const std::vector<ConditionKind> kinds = {equals, notEquals, isEmpty, isNotEmpty};
    return kinds;
}

// ---- CurrencyType ---------------------------------------------------------

const std::vector<ConditionKind>& CurrencyType::conditions() const {
    using enum ConditionKind;
    static const std::vector<ConditionKind> kinds = {equals, notEquals, greaterThan, lessThan, isEmpty, isNotEmpty};
    return kinds;
}

Type::Check CurrencyType::checkValue(const Value& value) const {
    // A whole number is the wrong kind, even one like 5 that a double holds exactly.
    if (!value.isFloat()) return Check::wrongKind;
    return isCurrencyInRange(value.asFloat()) ? Check::ok : Check::invalid;
}

Type::Check CurrencyType::checkSql(const Value& value) const { return checkValue(value); }

bool CurrencyType::checkString(const std::string& text) const {
    auto number = parseDecimal(text);
    return number && isCurrencyInRange(*number);
}

std::string CurrencyType::convertToString(const Value& value) const {
    // Four decimals, then at most two trailing zeros dropped: 12.5 -> 12.50.
    char buf[64];
    // Writes a point as decimal separator whatever the locale, and rounds to four decimals:
    // 0.00001 shows as "0.00". The largest allowed amount with its sign takes 21 characters, well
    // within the buffer.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value.asFloat(), std::chars_format::fixed, 4);
    std::string text(buf, ec == std::errc() ? end : buf);
    // Stopping after two zeros keeps at least two decimals: 12.3450 becomes 12.345, 12.0000
    // becomes 12.00 and 1.2345 stays whole.
    for (int i = 0; i < 2 && !text.empty() && text.back() == '0'; ++i) text.pop_back();
    return text;
}

Value CurrencyType::convertFromString(const std::string& text) const { return *parseDecimal(text); }

// ---- DateType -------------------------------------------------------------

std::int64_t DateType::dayNumber(int year, int month, int day) {
    // The cast to unsigned needs a month and day that are not negative; the callers here pass only
    // dates already found to be real. 1970/1/1 gives 0 + 719163.
    return daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + dayNumberOfUnixEpoch;
}

const std::vector<ConditionKind>& DateType::conditions() const {
    using enum ConditionKind;
    static const std::vector<ConditionKind> kinds = {equals, notEquals, greaterThan, lessThan, isEmpty, isNotEmpty};
    return kinds;
}

Type::Check DateType::checkValue(const Value& value) const {
    if (!value.isText()) return Check::wrongKind;
    return isValidDateText(value.asText()) ? Check::ok : Check::invalid;
}

Type::Check DateType::checkSql(const Value& value) const {
    if (!isWholeNumber(value)) return Check::wrongKind;
    // Computed once, on the first call: the limits come out as 1 and 1095727.
    static const std::int64_t first = dayNumber(minYear, 1, 1);
    static const std::int64_t last = dayNumber(maxYear, 12, 31);
    return value.asInt() >= first && value.asInt() <= last ? Check::ok : Check::invalid;
}

bool DateType::checkString(const std::string& text) const { return isValidDateText(text); }

Value DateType::convertToSql(const Value& value) const {
    // Parsing cannot fail here, since toSql has validated the text. Padding does not matter:
    // "2024/1/5" and "2024/01/05" give the same number.
    const Date date = *parseDateText(value.asText());
    return dayNumber(date.year, date.month, date.day);
}

Value DateType::convertFromSql(const Value& value) const {
    // Shifts back to days since 1970 first: day 1 becomes -719162, which civilFromDays turns into
    // 0001/01/01.
    return formatDate(civilFromDays(value.asInt() - dayNumberOfUnixEpoch));
}

// ---- BoolType -------------------------------------------------------------

namespace {
// Shown the same in every language: these are not translated.
constexpr const char* trueText = "Ja";
// These are read back as well as shown: checkString compares exactly, so "ja" or an empty text is
// refused, and changing either word would make saved texts unreadable.
constexpr const char* falseText = "Nee";
}  // namespace

const std::vector<ConditionKind>& BoolType::conditions() const {
    static const std::vector<ConditionKind> kinds = {ConditionKind::equals};
    return kinds;
}

Type::Check BoolType::checkValue(const Value& value) const {
    return value.isBool() ? Check::ok : Check::wrongKind;
}

Type::Check BoolType::checkSql(const Value& value) const {
    // The stored form must be a number; a truth value is the wrong kind here, just as a number is
    // in checkValue.
    if (!isWholeNumber(value)) return Check::wrongKind;
    return value.asInt() == 0 || value.asInt() == 1 ? Check::ok : Check::invalid;
}

bool BoolType::checkString(const std::string& text) const { return text == trueText || text == falseText; }

Value BoolType::convertToSql(const Value& value) const { return value.asBool() ? 1 : 0; }

Value BoolType::convertFromSql(const Value& value) const { return value.asInt() == 1; }

std::string BoolType::convertToString(const Value& value) const { return value.asBool() ? trueText : falseText; }

// Anything else that got past checkString is "Nee", so one comparison is enough.
Value BoolType::convertFromString(const std::string& text) const { return text == trueText; }

// ---- EnumType -------------------------------------------------------------

EnumType::EnumType(std::vector<std::string> choices, std::string defaultChoice)
    : choices_(std::move(choices)), defaultChoice_(std::move(defaultChoice)) {
    // Works on the members because the parameters have been moved from. An empty list of choices
    // always throws, as no default can be in it.
    if (!isChoice(defaultChoice_))
        throw ValueError(fillMessage(_I("%s not in %r"), {defaultChoice_, listRepr(toValues(choices_))}));
}

std::shared_ptr<const EnumType> EnumType::fromValues(const ValueList& choices, const Value& defaultChoice) {
    bool found = false;
    // Membership is tested before the kinds, so a list with a non-text choice and a missing
    // default throws ValueError, not TypeError.
    for (const Value& choice : choices) found = found || choice == defaultChoice;
    if (!found) throw ValueError(fillMessage(_I("%s not in %r"), {defaultChoice.str(), listRepr(choices)}));
    std::vector<std::string> texts;
    for (const Value& choice : choices) {
        if (!choice.isText()) throw TypeError(fillMessage(_I("%r is not a string"), {choice.repr()}));
        texts.push_back(choice.asText());
    }
    // The default can be read as a text now: it equals one of the choices, and the loop has shown
    // that all of them are texts.
    return std::make_shared<const EnumType>(std::move(texts), defaultChoice.asText());
}

const std::vector<ConditionKind>& EnumType::conditions() const {
    using enum ConditionKind;
    static const std::vector<ConditionKind> kinds = {equals, notEquals, wildcardEquals, like, notLike};
    return kinds;
}

bool EnumType::isChoice(const std::string& text) const {
    // Exact comparison, with case and spaces counting; duplicate choices do no harm.
    for (const std::string& choice : choices_)
        if (choice == text) return true;
    return false;
}

Type::Check EnumType::checkValue(const Value& value) const {
    if (!value.isText()) return Check::wrongKind;
    return isChoice(value.asText()) ? Check::ok : Check::invalid;
}

Type::Check EnumType::checkSql(const Value& value) const {
    if (!value.isBytes()) return Check::wrongKind;
    const std::string& text = value.asBytes().data;
    // The bytes must be valid UTF-8 as well as equal to a choice. A text dropped from the list
    // makes records that still hold it fail in fromSql.
    return utf8Length(text) && isChoice(text) ? Check::ok : Check::invalid;
}

bool EnumType::checkString(const std::string& text) const { return isChoice(text); }

// Unlike StringType, an empty choice is stored as empty Bytes and not as None.
Value EnumType::convertToSql(const Value& value) const { return Bytes{value.asText()}; }

Value EnumType::convertFromSql(const Value& value) const { return value.asBytes().data; }

// ---- BlobType -------------------------------------------------------------

const std::vector<ConditionKind>& BlobType::conditions() const {
    // Stays empty, so a search has no condition to offer on a blob column.
    static const std::vector<ConditionKind> kinds;
    return kinds;
}

Type::Check BlobType::checkValue(const Value& value) const {
    return value.isBytes() ? Check::ok : Check::wrongKind;
}

Type::Check BlobType::checkSql(const Value& value) const { return checkValue(value); }

// Reached only for a real value; toString has already answered None with an empty text.
std::string BlobType::convertToString(const Value& value) const { return _I("Not visible Data"); }

// ---- shared instances -----------------------------------------------------

const std::shared_ptr<const StringType>& stringType() {
    // Built on the first call, which the language makes thread-safe, so other static objects may
    // use it during start-up. Every call returns the same pointer; the functions below work alike.
    static const auto type = std::make_shared<const StringType>(maxLengthString);
    return type;
}

const std::shared_ptr<const PassType>& passType() {
    static const auto type = std::make_shared<const PassType>(maxLengthString);
    return type;
}

const std::shared_ptr<const MemoType>& memoType() {
    // Needs its own limit, as the memo range reaches far beyond that of the two types above.
    static const auto type = std::make_shared<const MemoType>(maxLengthMemo);
    return type;
}

const std::shared_ptr<const IntType>& intType() {
    // The bounds are those of a signed 32-bit integer, although values are held in 64 bits;
    // 2147483648 is therefore refused, not wrapped.
    static const auto type = std::make_shared<const IntType>(-2147483648LL, 2147483647LL);
    return type;
}

const std::shared_ptr<const DateType>& dateType() {
    static const auto type = std::make_shared<const DateType>();
    return type;
}

const std::shared_ptr<const CurrencyType>& currencyType() {
    static const auto type = std::make_shared<const CurrencyType>();
    return type;
}

const std::shared_ptr<const BoolType>& boolType() {
    static const auto type = std::make_shared<const BoolType>();
    return type;
}

const std::shared_ptr<const BlobType>& blobType() {
    static const auto type = std::make_shared<const BlobType>();
    return type;
}

}  // namespace vexa::persistence
