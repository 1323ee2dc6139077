#include <gtest/gtest.h>

#include "vexa/core/textformat.h"

using vexa::format;

TEST(TextFormat, FillsPlaceholdersInOrder) {
    EXPECT_EQ(format("File not found: %s", "/a/b.xml"), "File not found: /a/b.xml");
    EXPECT_EQ(format("Record doesn't exist with id %i", 7), "Record doesn't exist with id 7");
    EXPECT_EQ(format("value: %r is of wrong type (expected %r type)", "x", 5),
              "value: 'x' is of wrong type (expected 5 type)");
    EXPECT_EQ(format("100%% of %d", 3), "100% of 3");
}

TEST(TextFormat, MissingArgumentsLeaveThePlaceholder) {
    EXPECT_EQ(format("%s and %s", "a"), "a and %s");
    EXPECT_EQ(format("trailing %"), "trailing %");
    // An argument is given here, yet a placeholder with width and precision comes back unchanged.
    EXPECT_EQ(format("%0.4f", 1.5), "%0.4f");
}
