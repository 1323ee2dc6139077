/*
 * Checks that a Value keeps the kind it was built with, so 1, true and 1.0 are three different
 * values, and that repr writes Python-style literals.
 */
#include <gtest/gtest.h>

#include "vexa/core/value.h"

using vexa::Bytes;
using vexa::Value;

TEST(Value, KindsStayApart) {
    EXPECT_TRUE(Value(true).isBool());
    EXPECT_FALSE(Value(true).isInt());
    EXPECT_TRUE(Value(1).isInt());
    EXPECT_FALSE(Value(1).isFloat());
    EXPECT_TRUE(Value(1.0).isFloat());
    EXPECT_TRUE(Value("a").isText());
    EXPECT_TRUE(Value(Bytes{"a"}).isBytes());
    EXPECT_TRUE(Value().isNone());
    EXPECT_NE(Value(1), Value(true));
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value("a"), Value(Bytes{"a"}));
}

TEST(Value, ReprQuotesLikeALiteral) {
    EXPECT_EQ(Value().repr(), "None");
    EXPECT_EQ(Value(true).repr(), "True");
    EXPECT_EQ(Value(12).repr(), "12");
    EXPECT_EQ(Value(12.5).repr(), "12.5");
    // The ".0" stays, otherwise the float would read like the int 5.
    EXPECT_EQ(Value(5.0).repr(), "5.0");
    // The inner quote is escaped with a backslash; the outer quotes stay single.
    EXPECT_EQ(Value("it's").repr(), "'it\\'s'");
    EXPECT_EQ(Value(Bytes{"x"}).repr(), "b'x'");
}
