// The selection text and truth values of "collection.xml": the written form,
// and reading that refuses anything else with a ValueError.
#include <gtest/gtest.h>

#include "vexa/core/errors.h"
#include "vexa/model/collectionxml.h"

namespace {

using namespace vexa;
using namespace vexa::model;
using Ids = std::vector<std::int64_t>;

TEST(CollectionXml, SelectionText) {
    EXPECT_EQ(selectionToText({12, 40}), "[12, 40]");
    EXPECT_EQ(selectionToText({}), "[]");
    // Blank text counts as no ids, just like "[]", and spaces around brackets, commas and numbers
    // are skipped, so " [ 1 ,2 ] " gives 1 and 2.
    const struct {
        const char* text;
        Ids ids;
    } cases[] = {
        {"[12, 40]", {12, 40}}, {"[]", {}}, {"", {}}, {"  ", {}}, {"[7]", {7}}, {" [ 1 ,2 ] ", {1, 2}},
    };
    for (const auto& c : cases) EXPECT_EQ(selectionFromText(c.text), c.ids) << c.text;
}

TEST(CollectionXml, AnyOtherSelectionTextIsRefused) {
    // The number of twenty nines does not fit in a 64-bit id and must be refused, not cut down to
    // some other record's id.
    for (const char* text : {"12, 40", "[12, 40", "[12,, 40]", "[12, ]", "[-4]", "[1.5]", "[x]", "[12L]",
                             "[99999999999999999999]", "(12)"}) {
        try {
            selectionFromText(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const ValueError& e) {
            // The message has to quote the refused text in full, so that it can be found in the
            // file.
            EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
        }
    }
}

TEST(CollectionXml, TruthValues) {
    EXPECT_STREQ(boolText(true), "True");
    EXPECT_STREQ(boolText(false), "False");
    EXPECT_TRUE(boolFromText("True", "ascending"));
    EXPECT_FALSE(boolFromText("False", "ascending"));
    // Unlike selection text, a truth value is not trimmed: "False " fails on its trailing space.
    for (const char* text : {"", "true", "1", "Ja", "False "}) EXPECT_THROW(boolFromText(text, "ascending"), ValueError) << text;
}

}  // namespace
