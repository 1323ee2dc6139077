// Call texts are read strictly as data and run only operations that a scope
// offers.
#include <gtest/gtest.h>

#include "vexa/core/errors.h"
#include "vexa/gui/tableview/calltext.h"
#include "vexa/gui/tableview/operationscope.h"

namespace {

using vexa::gui::CallArgument;
using vexa::gui::CallArgumentList;
using vexa::gui::parseCallText;

// Parses call texts and compares target, operation and arguments, then runs parsed calls through
// scopes onto small card classes that log what reached them. Both stages report bad input as a
// DescriptionError, so a test can tell refusal from other failures. text() and number() build
// expected arguments of a definite kind, which lets whole nested lists be compared at once. The
// links log shows whether a refused call had any effect.
CallArgument text(const char* t) { return {std::string(t)}; }
CallArgument number(std::int64_t n) { return {n}; }

TEST(CallText, ReadsTargetsOperationsAndEveryKindOfArgument) {
    // Covers blanks around each part, both kinds of quotes and an escaped quote inside a string,
    // which is read as E"de.
    auto call = parseCallText(R"(  card.setFilter ( "plaats", ['Arnhem', "E\"de"], -12, True, [] , [[1]] ) )");
    EXPECT_EQ(call.target, "card");
    EXPECT_EQ(call.operation, "setFilter");
    ASSERT_EQ(call.arguments.size(), 6u);
    EXPECT_EQ(call.arguments[0], text("plaats"));
    EXPECT_EQ(call.arguments[1], (CallArgument{CallArgumentList{text("Arnhem"), text("E\"de")}}));
    EXPECT_EQ(call.arguments[2], number(-12));
    EXPECT_EQ(call.arguments[3], CallArgument{true});
    EXPECT_EQ(call.arguments[4], CallArgument{CallArgumentList{}});
    EXPECT_EQ(call.arguments[5], (CallArgument{CallArgumentList{CallArgument{CallArgumentList{number(1)}}}}));

    // A name without parentheses counts as a call without arguments; a name without a dot, further
    // down, has an empty target.
    auto bare = parseCallText("view.selectAll");
    EXPECT_EQ(bare.target, "view");
    EXPECT_TRUE(bare.arguments.empty());
    EXPECT_EQ(parseCallText("gotoLink('id_instantie')").target, "");
}

TEST(CallText, WrittenFormReadsBack) {
    // In this raw literal the first argument reads as a, a backslash, b and a line break, so
    // repr() has to escape both special characters again for the comparison to hold.
    auto call = parseCallText(R"(mail("a\\b\n", [1, False], 'x'))");
    std::string written = call.operation + "(";
    for (std::size_t i = 0; i < call.arguments.size(); ++i) written += (i ? ", " : "") + call.arguments[i].repr();
    EXPECT_EQ(parseCallText(written + ")"), call);
}

TEST(CallText, AnythingButDataIsRefusedWithItsPosition) {
    // Positions count from 1: in the case with os.system the semicolon is the 14th character. The
    // number of twenty digits does not fit in 64 bits and is refused, not wrapped.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", "position 1"},
        {"self.gotoLink('x')", "self"},
        {"gotoLink('x'); os.system('rm')", "position 14"},
        {"gotoLink(x)", "x is not a value"},
        {"gotoLink(1.5)", "whole number"},
        {"gotoLink('open", "not closed"},
        {"gotoLink('a',)", "value was expected"},
        {"gotoLink('a' 'b')", "comma"},
        {"gotoLink(99999999999999999999)", "whole number"},
        {"gotoLink('\\q')", "escape"},
        {"__import__('os')()", "unexpected text"},
        {"go([[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]])", "lists are nested more than 16 levels deep"},
    };
    for (const Case& c : cases) {
        try {
            parseCallText(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const vexa::DescriptionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.text << " -> " << e.what();
        }
    }
}

// Thousands of brackets once exhausted the stack.
TEST(CallText, DeeplyNestedListsAreRefused) {
    // Sixteen levels is the deepest list accepted; the next line has to be refused at the limit,
    // well before its last bracket.
    EXPECT_NO_THROW(parseCallText("go(" + std::string(16, '[') + std::string(16, ']') + ")"));
    EXPECT_THROW(parseCallText("go(" + std::string(100000, '[') + std::string(100000, ']') + ")"), vexa::DescriptionError);
}

class Card : public vexa::gui::OperationScope {
public:
    Card() {
        // The operation captures this, so it keeps writing to the card it was made in.
        addOperation("gotoLink", [this](const vexa::gui::CallContext& c) {
            // The count is checked before anything is logged, so a call with two arguments leaves
            // links empty.
            c.expectCount(1);
            links.push_back(c.text(0));
        });
    }
    std::vector<std::string> links;
};

class PersonCard : public Card {
public:
    PersonCard() {
        // The base constructor has already registered gotoLink; adding the same name again
        // replaces it, so just the person version runs.
        addOperation("gotoLink", [this](const vexa::gui::CallContext& c) { links.push_back("person:" + c.text(0)); });
    }
};

TEST(OperationScope, RunsOfferedOperationsAndADerivedClassReplacesThem) {
    PersonCard card;
    vexa::gui::CallScopes scopes{&card, nullptr, &card};
    scopes.run(parseCallText("gotoLink('id_land')"));
    scopes.run(parseCallText("card.gotoLink('id_instantie')"));
    EXPECT_EQ(card.links, (std::vector<std::string>{"person:id_land", "person:id_instantie"}));
}

TEST(OperationScope, UnknownOperationsMissingTargetsAndWrongArgumentsAreDescriptionErrors) {
    Card card;
    vexa::gui::CallScopes scopes{&card, nullptr, &card};
    // The four calls fail for different reasons: an unknown operation, no view to run on, a number
    // where text is wanted, and one argument too many.
    EXPECT_THROW(scopes.run(parseCallText("deleteEverything()")), vexa::DescriptionError);
    EXPECT_THROW(scopes.run(parseCallText("view.gotoLink('x')")), vexa::DescriptionError);
    EXPECT_THROW(scopes.run(parseCallText("gotoLink(1)")), vexa::DescriptionError);
    EXPECT_THROW(scopes.run(parseCallText("gotoLink('a', 'b')")), vexa::DescriptionError);
    EXPECT_TRUE(card.links.empty());
}

}  // namespace
