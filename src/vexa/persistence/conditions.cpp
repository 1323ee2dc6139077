/*
 * Turns one column test into an SQL fragment and, where the fragment holds a "?", the value bound
 * to it. The factories at the end pick the class for a kind and hand it out as a shared const
 * object. From then on hasParameter, sqlCode and formatSqlValue must agree: a fragment without "?"
 * goes with hasParameter false, and formatSqlValue is meant for the other case only. The text
 * kinds settle this on the program value the condition keeps, before any conversion to a stored
 * value.
 */
#include "vexa/persistence/conditions.h"

#include "vexa/core/errors.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"

namespace vexa::persistence {

namespace {

// No value and the empty text are stored alike (as NULL), so both are the
// empty pattern of the text tests.
bool isEmptyText(const Value& v) {
    // Only zero length counts as empty: a text of one space is still a pattern and gets a
    // parameter.
    return v.isNone() || (v.isText() && v.asText().empty()) || (v.isBytes() && v.asBytes().data.empty());
}

// The user's jokers as the server's: "*" -> "%", "?" -> "_".
Value jokersToSql(const Value& stored, const ConditionBase& condition) {
    // Works byte by byte, also on UTF-8, because "*" and "?" are ASCII and never occur inside a
    // multibyte character. For example "j?n*" becomes "j_n%". A stored None or number ends in the
    // TypeError, so ask hasParameter first.
    std::string text;
    if (stored.isBytes())
        text = stored.asBytes().data;
    else if (stored.isText())
        text = stored.asText();
    else
        throw TypeError(formatText(_I("the condition %s needs a text column: %s.%s"),
                                   {std::string(condition.operatorName()), condition.getTableName(),
                                    condition.getColumnName()}));
    for (char& c : text) {
        if (c == '*') c = '%';
        else if (c == '?') c = '_';
    }
    // The answer keeps the kind it came in: Bytes stay Bytes, text stays text.
    return stored.isBytes() ? Value(Bytes{std::move(text)}) : Value(std::move(text));
}

// Kind must be constructible from table, column and value; the emptiness kinds accept the value
// and drop it.
template <class Kind>
ConditionPtr make(std::string table, std::string column, Value value) {
    return std::make_shared<const Kind>(std::move(table), std::move(column), std::move(value));
}

}  // namespace

std::string_view conditionDisplayName(ConditionKind kind) {
    switch (kind) {
        case ConditionKind::like: return "bevat de tekst";
        case ConditionKind::notLike: return "bevat niet de tekst";
        case ConditionKind::wildcardEquals: return "met jokers gelijk aan";
        case ConditionKind::equals: return "is gelijk aan";
        case ConditionKind::notEquals: return "is niet gelijk aan";
        case ConditionKind::greaterThan: return "is groter dan";
        case ConditionKind::lessThan: return "is kleiner dan";
        case ConditionKind::isEmpty: return "is leeg";
        case ConditionKind::isNotEmpty: return "is niet leeg";
    }
    // Reached only by a number cast to the enum that names no kind.
    return {};
}

ConditionBase::ConditionBase(std::string tableName, std::string columnName, Value value)
    : tableName_(std::move(tableName)), columnName_(std::move(columnName)), value_(std::move(value)) {}

// The common form, for example "Persoon.id > ?" for greaterThan. Kinds that can do without a
// parameter override it.
std::string ConditionBase::sqlCode() const { return qualifiedColumn() + " " + std::string(sqlOperator()) + " ?"; }

// Each kind has one class, so equal kinds need no cast to compare the rest. Two emptiness tests on
// one column are equal whatever values they were created with, since neither keeps one.
bool ConditionBase::operator==(const ConditionBase& other) const {
    return kind() == other.kind() && tableName_ == other.tableName_ && columnName_ == other.columnName_ &&
           value_ == other.value_;
}

std::string ConditionBase::describe() const {
    std::string out = qualifiedColumn() + " " + std::string(operatorName());
    if (kind() != ConditionKind::isEmpty && kind() != ConditionKind::isNotEmpty) out += " " + value_.repr();
    return out;
}

std::string EmptyConditionBase::sqlCode() const { return qualifiedColumn() + " " + std::string(sqlOperator()); }

bool LikeConditionBase::hasParameter() const { return !isEmptyText(getValue()); }

// Uses the same test as hasParameter, so the constant fragment, such as "1 = 1", never leaves a
// parameter without a place.
std::string LikeConditionBase::sqlCode() const {
    return hasParameter() ? ConditionBase::sqlCode() : emptyTextSql();
}

Value LikeConditionBase::formatSqlValue(const Value& storedValue) const { return jokersToSql(storedValue, *this); }

bool WildcardEqualsCondition::hasParameter() const { return !isEmptyText(getValue()); }

std::string WildcardEqualsCondition::sqlCode() const {
    // LIKE never matches NULL, and empty texts are stored as NULL, so the empty pattern needs this
    // test of its own.
    if (!hasParameter()) return qualifiedColumn() + " IS NULL";
    // LIKE is case-sensitive, hence UPPER on both sides. UPPER leaves "%" and "_" alone: "jan*" is
    // bound as "jan%" and compared as "JAN%".
    return "UPPER(" + qualifiedColumn() + ") " + std::string(sqlOperator()) + " UPPER(?)";
}

Value WildcardEqualsCondition::formatSqlValue(const Value& storedValue) const {
    return jokersToSql(storedValue, *this);
}

ConditionPtr Condition::like(std::string t, std::string c, Value v) { return make<LikeCondition>(std::move(t), std::move(c), std::move(v)); }
ConditionPtr Condition::notLike(std::string t, std::string c, Value v) { return make<NotLikeCondition>(std::move(t), std::move(c), std::move(v)); }
ConditionPtr Condition::wildcardEquals(std::string t, std::string c, Value v) { return make<WildcardEqualsCondition>(std::move(t), std::move(c), std::move(v)); }
ConditionPtr Condition::equals(std::string t, std::string c, Value v) { return make<EqualsCondition>(std::move(t), std::move(c), std::move(v)); }
ConditionPtr Condition::notEquals(std::string t, std::string c, Value v) { return make<NotEqualsCondition>(std::move(t), std::move(c), std::move(v)); }
ConditionPtr Condition::greaterThan(std::string t, std::string c, Value v) { return make<GreaterThanCondition>(std::move(t), std::move(c), std::move(v)); }
ConditionPtr Condition::lessThan(std::string t, std::string c, Value v) { return make<LessThanCondition>(std::move(t), std::move(c), std::move(v)); }
ConditionPtr Condition::isEmpty(std::string t, std::string c, Value v) { return make<EmptyCondition>(std::move(t), std::move(c), std::move(v)); }
ConditionPtr Condition::isNotEmpty(std::string t, std::string c, Value v) { return make<NotEmptyCondition>(std::move(t), std::move(c), std::move(v)); }

// Exactly one case runs, so the arguments are moved once. A new kind needs a case here as well as
// in conditionDisplayName and conditionName.
ConditionPtr Condition::create(ConditionKind kind, std::string t, std::string c, Value v) {
    switch (kind) {
        case ConditionKind::like: return like(std::move(t), std::move(c), std::move(v));
        case ConditionKind::notLike: return notLike(std::move(t), std::move(c), std::move(v));
        case ConditionKind::wildcardEquals: return wildcardEquals(std::move(t), std::move(c), std::move(v));
        case ConditionKind::equals: return equals(std::move(t), std::move(c), std::move(v));
        case ConditionKind::notEquals: return notEquals(std::move(t), std::move(c), std::move(v));
        case ConditionKind::greaterThan: return greaterThan(std::move(t), std::move(c), std::move(v));
        case ConditionKind::lessThan: return lessThan(std::move(t), std::move(c), std::move(v));
        case ConditionKind::isEmpty: return isEmpty(std::move(t), std::move(c), std::move(v));
        case ConditionKind::isNotEmpty: return isNotEmpty(std::move(t), std::move(c), std::move(v));
    }
    // A number outside the enum is refused here, where conditionDisplayName answers an empty text.
    throw ValueError("unknown condition kind");
}

ConditionPtr Condition::create(std::string_view operatorName, std::string t, std::string c, Value v) {
    // The match is exact, case included: "isEmpty" is found, "isempty" throws.
    const std::optional<ConditionKind> kind = conditionKindFromName(operatorName);
    if (!kind) throw ValueError(formatText(_I("unknown condition operator: %s"), {std::string(operatorName)}));
    return create(*kind, std::move(t), std::move(c), std::move(v));
}

// Position counts: the same two conditions in swapped order make the lists different, even though
// AND would select the same records.
bool sameConditions(const ConditionList& a, const ConditionList& b) {
    if (a.size() != b.size()) return false;
    // The pointers are compared first, so a shared condition or two nulls count as equal at once.
    // Contents are compared only when both are set; one null against a condition makes the lists
    // differ.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && !(a[i] && b[i] && *a[i] == *b[i])) return false;
    return true;
}

}  // namespace vexa::persistence
