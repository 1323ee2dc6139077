/*
 * Feeds argument lists to CommandLine::parse and checks which switches it sets, and that an
 * unusable count goes to problems instead of fill.
 */
#include <gtest/gtest.h>

#include "vexa/app/commandline.h"

using vexa::app::CommandLine;

TEST(CommandLine, SwitchesInAnyOrder) {
    CommandLine c = CommandLine::parse({"-fill", "250", "-nocheckrunning", "-verbose", "-reversedelete"});
    EXPECT_TRUE(c.verbose);
    EXPECT_TRUE(c.reverseDelete);
    EXPECT_TRUE(c.noCheckRunning);
    ASSERT_TRUE(c.fill.has_value());
    EXPECT_EQ(*c.fill, 250);
    EXPECT_TRUE(c.problems.empty());
}

TEST(CommandLine, SwitchesAreWholeArguments) {
    // The first and last only begin with a switch's name and the second lacks its dash, so none
    // may match.
    CommandLine c = CommandLine::parse({"-verbosely", "verbose", "-fillme"});
    EXPECT_FALSE(c.verbose);
    EXPECT_FALSE(c.fill.has_value());
}

TEST(CommandLine, FillWithoutAUsableCountIsReported) {
    for (const char* bad : {"ten", "-5", "12x"}) {
        CommandLine c = CommandLine::parse({"-fill", bad});
        EXPECT_FALSE(c.fill.has_value()) << bad;
        EXPECT_EQ(c.problems.size(), 1u) << bad;
    }
    // Here nothing follows -fill.
    CommandLine last = CommandLine::parse({"-verbose", "-fill"});
    EXPECT_FALSE(last.fill.has_value());
    EXPECT_EQ(last.problems.size(), 1u);
}
