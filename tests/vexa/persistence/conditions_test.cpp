// The condition kinds on their own: names, Dutch display names, SQL
// fragments and parameters, and the empty text of the text tests.
#include <gtest/gtest.h>

#include "vexa/core/errors.h"
#include "vexa/persistence/conditions.h"

namespace {

using namespace vexa;
using namespace vexa::persistence;

// Checks the conditions as plain objects, with no database involved. One table pairs each kind
// with its expected display text and SQL fragment, and a loop builds every row twice, by kind and
// by name, to show that both routes give the same condition. The tests after it cover what depends
// on the value: dropped values, joker replacement, empty text and comparison. className serves as
// the label in failure traces.
struct KindCase {
    ConditionKind kind;
    const char* className;
    const char* displayName;
    const char* sql;
};

TEST(Conditions, EveryKindHasItsClassDisplayNameAndFragment) {
    // The rows are written out by hand, not derived from the enum, so a new kind is tested only
    // once it has a row here.
    const KindCase cases[] = {
        {ConditionKind::like, "LikeCondition", "bevat de tekst", "P.naam CONTAINING ?"},
        {ConditionKind::notLike, "NotLikeCondition", "bevat niet de tekst", "P.naam NOT CONTAINING ?"},
        {ConditionKind::wildcardEquals, "WildcardEqualsCondition", "met jokers gelijk aan", "UPPER(P.naam) LIKE UPPER(?)"},
        {ConditionKind::equals, "EqualsCondition", "is gelijk aan", "P.naam = ?"},
        {ConditionKind::notEquals, "NotEqualsCondition", "is niet gelijk aan", "P.naam != ?"},
        {ConditionKind::greaterThan, "GreaterThanCondition", "is groter dan", "P.naam > ?"},
        {ConditionKind::lessThan, "LessThanCondition", "is kleiner dan", "P.naam < ?"},
        {ConditionKind::isEmpty, "EmptyCondition", "is leeg", "P.naam IS NULL"},
        {ConditionKind::isNotEmpty, "NotEmptyCondition", "is niet leeg", "P.naam IS NOT NULL"},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.className);
        const ConditionPtr byKind = Condition::create(c.kind, "P", "naam", "x");
        // conditionName turns the kind into the text that create accepts, so this tests the round
        // trip from kind to name and back.
        const ConditionPtr byName = Condition::create(conditionName(c.kind), "P", "naam", "x");
        EXPECT_EQ(byKind->kind(), c.kind);
        // The dereference matters: it compares the conditions by content, while comparing the
        // pointers would test for the same object.
        EXPECT_TRUE(*byKind == *byName);
        EXPECT_EQ(byKind->operatorName(), conditionName(c.kind));
        EXPECT_EQ(byKind->displayName(), c.displayName);
        EXPECT_EQ(byKind->sqlCode(), c.sql);
        EXPECT_EQ(byKind->getTableName(), "P");
        EXPECT_EQ(byKind->getColumnName(), "naam");
    }
    // The classes and their bases.
    EXPECT_NE(dynamic_cast<const LikeConditionBase*>(Condition::like("P", "n", "x").get()), nullptr);
    EXPECT_NE(dynamic_cast<const LikeConditionBase*>(Condition::notLike("P", "n", "x").get()), nullptr);
    // Wildcard equality replaces jokers too, but it is not a like condition, so a cast to that
    // base must give null.
    EXPECT_EQ(dynamic_cast<const LikeConditionBase*>(Condition::wildcardEquals("P", "n", "x").get()), nullptr);
    EXPECT_NE(dynamic_cast<const EmptyConditionBase*>(Condition::isEmpty("P", "n").get()), nullptr);
    EXPECT_NE(dynamic_cast<const NotEmptyCondition*>(Condition::isNotEmpty("P", "n").get()), nullptr);
    EXPECT_NE(dynamic_cast<const GreaterThanCondition*>(Condition::greaterThan("P", "n", 1).get()), nullptr);
}

TEST(Conditions, UnknownOperatorNameIsRefused) {
    // An unknown name must throw; it may not fall back to some default kind.
    EXPECT_THROW(Condition::create("contains", "P", "naam", "x"), ValueError);
    EXPECT_THROW(Condition::create("Like", "P", "naam", "x"), ValueError);
}

TEST(Conditions, EmptinessTestsNeverCarryAValue) {
    // The third argument is accepted but dropped, because IS NULL has no question mark to bind a
    // value to.
    const ConditionPtr c = Condition::isEmpty("P", "naam", "ignored");
    EXPECT_TRUE(c->getValue().isNone());
    EXPECT_FALSE(c->hasParameter());
    EXPECT_TRUE(Condition::isNotEmpty("P", "naam", 5)->getValue().isNone());
}

TEST(Conditions, TextTestsTurnJokersIntoTheServersWildcards) {
    for (const ConditionPtr& c : {Condition::like("P", "n", "a*b?c"), Condition::notLike("P", "n", "a*b?c"),
                                  Condition::wildcardEquals("P", "n", "a*b?c")}) {
        SCOPED_TRACE(c->describe());
        // The argument is translated, not the condition's own value: it ends in an extra star, and
        // that star comes back as the final percent sign.
        EXPECT_EQ(c->formatSqlValue(Bytes{"a*b?c*"}), Value(Bytes{"a%b_c%"}));
        // A number has no jokers to replace: such a column is no text column.
        EXPECT_THROW(c->formatSqlValue(12), TypeError);
    }
    // The other kinds pass the stored value on unchanged.
    EXPECT_EQ(Condition::equals("P", "n", "a*")->formatSqlValue(Bytes{"a*"}), Value(Bytes{"a*"}));
    // The condition holds true but is handed 1, and 1 comes back, so again only the argument
    // counts.
    EXPECT_EQ(Condition::equals("P", "n", true)->formatSqlValue(1), Value(1));
}

TEST(Conditions, EmptyTextInTextTestsDecidesWithoutParameter) {
    struct Case {
        ConditionPtr condition;
        const char* sql;
    };
    const Case cases[] = {
        {Condition::like("P", "n", ""), "1 = 1"},          // every text contains ""
        {Condition::like("P", "n", Value()), "1 = 1"},
        {Condition::notLike("P", "n", ""), "1 = 0"},
        {Condition::wildcardEquals("P", "n", ""), "P.n IS NULL"},  // only "" matches ""
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition->describe());
        // These fragments contain no question mark, so a reported parameter would leave the caller
        // binding one value too many.
        EXPECT_FALSE(c.condition->hasParameter());
        EXPECT_EQ(c.condition->sqlCode(), c.sql);
    }
}

TEST(Conditions, ListsCompareByContent) {
    const ConditionList a{Condition::like("P", "n", "jan"), Condition::isEmpty("P", "m")};
    // The "x" is dropped by the emptiness test, so this list still equals the first.
    const ConditionList b{Condition::like("P", "n", "jan"), Condition::isEmpty("P", "m", "x")};
    // Stored values compare with regard to case, although CONTAINING itself ignores case on the
    // server.
    const ConditionList c{Condition::like("P", "n", "Jan"), Condition::isEmpty("P", "m")};
    EXPECT_TRUE(sameConditions(a, b));
    EXPECT_FALSE(sameConditions(a, c));
    // A list that is only the beginning of the other is not the same.
    EXPECT_FALSE(sameConditions(a, {a[0]}));
    EXPECT_FALSE(*Condition::equals("P", "n", 1) == *Condition::notEquals("P", "n", 1));
}

}  // namespace
