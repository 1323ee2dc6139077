// Run-time command identifiers.
#include <gtest/gtest.h>

#include <stdexcept>

#include "vexa/gui/shell/commandids.h"

using vexa::gui::IdCounter;

TEST(IdCounter, HandsOutConsecutiveBlocks) {
    IdCounter ids;
    // One request moves the counter on by its block size: the block of 5 takes 17001 to 17005, so
    // the next single request gets 17006.
    EXPECT_EQ(ids.next(), 17000);
    EXPECT_EQ(ids.next(5), 17001);
    EXPECT_EQ(ids.next(), 17006);
}

TEST(IdCounter, NeverHandsOutTheIdentifierJustBelowTheLimit) {
    IdCounter ids(32765);
    EXPECT_EQ(ids.next(), 32765);
    try {
        ids.next();
        FAIL() << "32766 was handed out";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "out of id's !!");
    }
    // A failed request takes nothing.
    EXPECT_EQ(ids.peek(), 32766);
}

TEST(IdCounter, ABlockThatWouldReachTheLimitFailsWhileASmallerOneFits) {
    IdCounter ids(32700);
    // 32700 + 67 = 32767 goes past 32766, while 32700 + 66 comes to rest on it exactly. The
    // refused requests leave the counter at 32700.
    EXPECT_THROW(ids.next(67), std::runtime_error);
    EXPECT_THROW(ids.next(2'000'000'000), std::runtime_error);
    EXPECT_EQ(ids.next(66), 32700);
}

TEST(NewId, StartsAfterTheSixIdentifiersTakenAtLoadTime) {
    // The counter behind newId() is shared by the whole program, so later values are compared with
    // the first one, not with fixed numbers.
    const int first = vexa::gui::newId();
    EXPECT_GT(first, vexa::gui::ID_REMOVE_USER_FROM_GROUP);
    EXPECT_EQ(vexa::gui::newId(3), first + 1);
    EXPECT_EQ(vexa::gui::newId(), first + 4);
}
