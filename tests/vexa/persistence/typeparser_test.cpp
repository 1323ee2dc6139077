// The notation of column types in descriptions: what it accepts, what it
// refuses, and writing a type back so that it reads back the same.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "vexa/core/errors.h"
#include "vexa/persistence/dbtypes.h"
#include "vexa/persistence/typeparser.h"

using namespace vexa;
using namespace vexa::persistence;

namespace {

// One notation with the class it must produce and its normal form. The normal form differs from
// the input where spacing, quotes or default arguments do.
struct Accepted {
    const char* notation;
    const char* className;
    const char* written;  // typeNotation of the parsed type
};

// The test framework uses this to print the parameter when a case fails. It has to stand in the
// same namespace as the struct to be found.
std::ostream& operator<<(std::ostream& os, const Accepted& c) { return os << c.notation; }

class TypeNotationAccepted : public testing::TestWithParam<Accepted> {};

TEST_P(TypeNotationAccepted, ParsesAndWritesBack) {
    const Accepted& c = GetParam();
    auto type = parseType(c.notation);
    // Stops the test on a null type, because the next lines dereference it.
    ASSERT_TRUE(type);
    EXPECT_EQ(type->className(), c.className);
    EXPECT_EQ(typeNotation(*type), c.written);
    // The normal form must be a fixed point: parsing and writing it once more may change nothing,
    // or descriptions would drift each time they are saved.
    EXPECT_EQ(typeNotation(*parseType(c.written)), c.written);
}

// Arguments equal to the defaults fall back to the short name: StringType(255) is written as
// stringType, and IntType over the full 32-bit range as intType. Blanks around the whole text and
// between arguments, double quotes and a trailing comma are accepted but not written back. Text is
// written in single quotes, with only the single quote escaped, and a code point escape comes back
// as plain UTF-8. Cases are named by index because test names may not contain the punctuation of
// the notations.
INSTANTIATE_TEST_SUITE_P(
    Notations, TypeNotationAccepted,
    testing::Values(
        Accepted{"dbtypes.stringType", "StringType", "dbtypes.stringType"},
        Accepted{"dbtypes.passType", "PassType", "dbtypes.passType"},
        Accepted{"dbtypes.memoType", "MemoType", "dbtypes.memoType"},
        Accepted{"dbtypes.intType", "IntType", "dbtypes.intType"},
        Accepted{"dbtypes.dateType", "DateType", "dbtypes.dateType"},
        Accepted{"dbtypes.currencyType", "CurrencyType", "dbtypes.currencyType"},
        Accepted{"dbtypes.boolType", "BoolType", "dbtypes.boolType"},
        Accepted{"dbtypes.blobType", "BlobType", "dbtypes.blobType"},
        Accepted{"dbtypes.StringType(60)", "StringType", "dbtypes.StringType(60)"},
        Accepted{"dbtypes.StringType(255)", "StringType", "dbtypes.stringType"},
        Accepted{"dbtypes.PassType(20)", "PassType", "dbtypes.PassType(20)"},
        Accepted{"dbtypes.MemoType(4000)", "MemoType", "dbtypes.MemoType(4000)"},
        Accepted{"dbtypes.IntType(0, 100)", "IntType", "dbtypes.IntType(0, 100)"},
        Accepted{"dbtypes.IntType(-5,-1)", "IntType", "dbtypes.IntType(-5, -1)"},
        Accepted{"dbtypes.IntType(-2147483648, 2147483647)", "IntType", "dbtypes.intType"},
        Accepted{"dbtypes.DateType()", "DateType", "dbtypes.dateType"},
        Accepted{"dbtypes.CurrencyType()", "CurrencyType", "dbtypes.currencyType"},
        Accepted{"dbtypes.BoolType()", "BoolType", "dbtypes.boolType"},
        Accepted{"dbtypes.BlobType()", "BlobType", "dbtypes.blobType"},
        Accepted{"dbtypes.EnumType(['Man', 'Vrouw', 'Onbekend'], 'Onbekend')", "EnumType",
                 "dbtypes.EnumType(['Man', 'Vrouw', 'Onbekend'], 'Onbekend')"},
        Accepted{"dbtypes.RelationType('Land', ['landnaam'])", "RelationType",
                 "dbtypes.RelationType('Land', ['landnaam'])"},
        Accepted{"  dbtypes.RelationType( \"Land\" ,[\"landnaam\", 'code',] , )\n", "RelationType",
                 "dbtypes.RelationType('Land', ['landnaam', 'code'])"},
        Accepted{"dbtypes.EnumType(['it\\'s', \"say \\\"hi\\\"\", 'a\\\\b', 'caf\\u00e9', 'tab\\t'], 'it\\'s')",
                 "EnumType",
                 "dbtypes.EnumType(['it\\'s', 'say \"hi\"', 'a\\\\b', 'caf\xC3\xA9', 'tab\\t'], 'it\\'s')"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(TypeNotation, ParsedArgumentsReachTheType) {
    // The cast gives access to the arguments and at the same time checks the class, as it yields
    // null for any other type. The escape \xe9 names a code point, not a byte, so it must arrive
    // as the two UTF-8 bytes C3 A9.
    auto e = std::dynamic_pointer_cast<const EnumType>(
        parseType("dbtypes.EnumType(['it\\'s', 'caf\\xe9', \"x\"], 'x')"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->getChoices(), (std::vector<std::string>{"it's", "caf\xC3\xA9", "x"}));
    EXPECT_EQ(e->getDefaultChoice(), "x");

    auto i = std::dynamic_pointer_cast<const IntType>(parseType("dbtypes.IntType(-3, 7)"));
    ASSERT_TRUE(i);
    EXPECT_EQ(i->minValue(), -3);
    EXPECT_EQ(i->maxValue(), 7);

    auto r = std::dynamic_pointer_cast<const RelationType>(parseType("dbtypes.RelationType('Land', ['a', 'b'])"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->getRelationTableName(), "Land");
    EXPECT_EQ(r->getColumnNames(), (std::vector<std::string>{"a", "b"}));

    // Compares pointers, not content: the short name must give the one shared string type rather
    // than a new equal one.
    EXPECT_EQ(parseType("dbtypes.stringType"), std::static_pointer_cast<const Type>(stringType()));
}

// Names in a description can hold characters that also have a meaning in the notation, so writing
// has to escape whatever parsing would otherwise misread.
TEST(TypeNotation, WrittenTextsReadBackExactly) {
    // Every byte that needs escaping, and UTF-8 beyond ASCII.
    const std::string odd = std::string("q'\"\\\n\r\t\x01\x7F", 9) + "\xE2\x82\xAC";
    // The same text serves as table name and as column name, so both the plain string and the list
    // of strings are tested.
    RelationType r(odd, {odd, "plain"});
    auto back = std::dynamic_pointer_cast<const RelationType>(parseType(typeNotation(r)));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getRelationTableName(), odd);
    EXPECT_EQ(back->getColumnNames(), r.getColumnNames());
}

// ---- refused notations ----------------------------------------------------

enum class Refusal { description, value, type };

// One notation with the kind of error it must raise.
struct Refused {
    const char* notation;
    Refusal refusal;
};

std::ostream& operator<<(std::ostream& os, const Refused& c) { return os << c.notation; }

class TypeNotationRefused : public testing::TestWithParam<Refused> {};

// The three kinds separate a notation that cannot be read, or whose arguments do not fit the type,
// from one that is read but carries values the type itself refuses. Callers may catch them
// separately, so the kind matters as much as the refusal.
TEST_P(TypeNotationRefused, RaisesTheRightError) {
    const Refused& c = GetParam();
    switch (c.refusal) {
        case Refusal::description:
            // Written out as a try block because the message has to be examined as well, which
            // EXPECT_THROW does not allow. For the empty notation the search succeeds on any
            // message, so that case checks only the kind of error.
            try {
                parseType(c.notation);
                ADD_FAILURE() << "accepted";
            } catch (const DescriptionError& e) {
                // The message names the attribute text so the faulty column can be found.
                EXPECT_NE(std::string(e.what()).find(c.notation), std::string::npos) << e.what();
            }
            break;
        case Refusal::value: EXPECT_THROW(parseType(c.notation), ValueError); break;
        case Refusal::type: EXPECT_THROW(parseType(c.notation), TypeError); break;
    }
}

// The short name takes no parentheses and the class name requires them, so stringType() and
// StringType are both refused. A number too large to read is a description error, as with
// 99999999999999999999, while 2147483648 is read and then refused as a length. StringType(0) and
// StringType(256) lie just outside the accepted lengths. An enum needs its default among its
// choices, so an empty list can never do. StringType('60') is a description error but IntType('a',
// 5) a TypeError, so the two must not be treated alike.
INSTANTIATE_TEST_SUITE_P(
    Notations, TypeNotationRefused,
    testing::Values(
        Refused{"", Refusal::description},
        Refused{"stringType", Refusal::description},
        Refused{"dbtypes.", Refusal::description},
        Refused{"DBTYPES.stringType", Refusal::description},
        Refused{"dbtypes .stringType", Refusal::description},
        Refused{"dbtypes.fooType", Refusal::description},
        Refused{"dbtypes.FooType(1)", Refusal::description},
        Refused{"dbtypes.Type()", Refusal::description},
        Refused{"dbtypes.stringType()", Refusal::description},
        Refused{"dbtypes.StringType", Refusal::description},
        Refused{"dbtypes.StringType()", Refusal::description},
        Refused{"dbtypes.StringType(1, 2)", Refusal::description},
        Refused{"dbtypes.DateType(1)", Refusal::description},
        Refused{"dbtypes.StringType('60')", Refusal::description},
        Refused{"dbtypes.StringType([60])", Refusal::description},
        Refused{"dbtypes.StringType(60) extra", Refusal::description},
        Refused{"dbtypes.StringType(60", Refusal::description},
        Refused{"dbtypes.StringType(60))", Refusal::description},
        Refused{"dbtypes.StringType(6 0)", Refusal::description},
        Refused{"dbtypes.StringType(12.5)", Refusal::description},
        Refused{"dbtypes.StringType(0x10)", Refusal::description},
        Refused{"dbtypes.StringType(-)", Refusal::description},
        Refused{"dbtypes.StringType(,)", Refusal::description},
        Refused{"dbtypes.StringType(99999999999999999999)", Refusal::description},
        Refused{"dbtypes.StringType(60);dbtypes.IntType(1, 2)", Refusal::description},
        Refused{"dbtypes.StringType(__import__('os'))", Refusal::description},
        Refused{"__import__('os').system('true')", Refusal::description},
        Refused{"dbtypes.EnumType('a', 'a')", Refusal::description},
        Refused{"dbtypes.EnumType(['a'], ['a'])", Refusal::description},
        Refused{"dbtypes.EnumType(['a', ['b']], 'a')", Refusal::description},
        Refused{"dbtypes.EnumType(['a], 'a')", Refusal::description},
        Refused{"dbtypes.EnumType(['a\\q'], 'a')", Refusal::description},
        Refused{"dbtypes.EnumType(['a\\x4'], 'a')", Refusal::description},
        Refused{"dbtypes.EnumType(['a\\ud800'], 'a')", Refusal::description},
        Refused{"dbtypes.RelationType('Land', 'landnaam')", Refusal::description},
        Refused{"dbtypes.RelationType('Land', ['landnaam', 3])", Refusal::description},
        Refused{"dbtypes.RelationType(1, ['x'])", Refusal::description},
        Refused{"dbtypes.IntType([1], 2)", Refusal::description},
        Refused{"dbtypes.StringType(0)", Refusal::value},
        Refused{"dbtypes.StringType(256)", Refusal::value},
        Refused{"dbtypes.PassType(-1)", Refusal::value},
        Refused{"dbtypes.MemoType(2147483648)", Refusal::value},
        Refused{"dbtypes.IntType(5, 1)", Refusal::value},
        Refused{"dbtypes.EnumType(['a', 'b'], 'c')", Refusal::value},
        Refused{"dbtypes.EnumType([], 'a')", Refusal::value},
        Refused{"dbtypes.IntType('a', 5)", Refusal::type},
        Refused{"dbtypes.EnumType(['a', 1], 'a')", Refusal::type}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The texts are compared in full, since they are what the writer of a description has to go by:
// first the whole notation in quotes, then the reason.
TEST(TypeNotation, MessagesSayWhatIsWrong) {
    // Returns a marker when nothing is thrown, so that the comparison fails with a readable text.
    // Any other exception passes through and fails the test by itself.
    auto messageOf = [](const char* notation) -> std::string {
        try {
            parseType(notation);
        } catch (const DescriptionError& e) {
            return e.what();
        }
        return "<accepted>";
    };
    EXPECT_EQ(messageOf("dbtypes.FooType(1)"), "invalid column type \"dbtypes.FooType(1)\": unknown type name FooType");
    EXPECT_EQ(messageOf("dbtypes.StringType(1, 2)"),
              "invalid column type \"dbtypes.StringType(1, 2)\": StringType takes 1 arguments, got 2");
    // Arguments are counted from 1 in messages.
    EXPECT_EQ(messageOf("dbtypes.StringType('x')"),
              "invalid column type \"dbtypes.StringType('x')\": argument 1 of StringType must be an integer");
    // Positions count from 1 as well: the closing parenthesis is character 22, the blank 23 and
    // the x 24. Blanks are skipped first, so the message points at the text that is really in the
    // way.
    EXPECT_EQ(messageOf("dbtypes.StringType(60) x"),
              "invalid column type \"dbtypes.StringType(60) x\": unexpected text at position 24");
}

}  // namespace
