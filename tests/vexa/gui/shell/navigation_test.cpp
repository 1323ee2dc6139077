// View URLs and the history lists, without windows.
#include <gtest/gtest.h>

#include "vexa/gui/shell/navigationhistory.h"
#include "vexa/gui/shell/viewurl.h"

namespace tessivo::test {
namespace {

using Prefixes = std::vector<std::pair<std::string, std::string>>;

TEST(ViewUrl, SplitsAtTheFirstQuestionMark) {
    auto split = vexa::gui::splitViewUrl("database/Persoon/Klanten?x=1?y");
    EXPECT_EQ(split.location, "database/Persoon/Klanten");
    // Only the first question mark divides; a later one stays in the arguments as ordinary text.
    EXPECT_EQ(split.arguments, "x=1?y");
    EXPECT_EQ(vexa::gui::splitViewUrl("panelviews/Hoofdmenu").arguments, "");
}

TEST(ViewUrl, PrefixesLongestFirstWithTheirRest) {
    // Each pair is a prefix cut at a slash and what follows that slash. Trying them in this order
    // finds the most specific view first, and the rest then names the collection.
    EXPECT_EQ(vexa::gui::locationPrefixes("database/Persoon/Klanten"),
              (Prefixes{{"database/Persoon/Klanten", ""}, {"database/Persoon", "Klanten"}, {"database", "Persoon/Klanten"}}));
    EXPECT_EQ(vexa::gui::locationPrefixes("database"), (Prefixes{{"database", ""}}));
}

TEST(NavigationHistory, FollowsTheRules) {
    vexa::gui::NavigationHistory h;
    // An empty start makes no entry: after "a" is entered there is still nothing to go back to.
    h.start("");
    EXPECT_FALSE(h.back());
    EXPECT_TRUE(h.enter("a", std::nullopt));
    EXPECT_FALSE(h.canGoBack());
    EXPECT_FALSE(h.enter("a", std::string("a")));  // the URL selected last
    EXPECT_TRUE(h.enter("b", std::string("a")));
    EXPECT_TRUE(h.enter("c", std::string("b")));
    // The list a, b, c loses its last entry to the forward list and the new last one is returned.
    EXPECT_EQ(h.back(), "b");
    EXPECT_EQ(h.back(), "a");
    EXPECT_FALSE(h.back());
    EXPECT_FALSE(h.canGoBack());
    EXPECT_EQ(h.forwardList(), (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(h.forward(), "b");
    // Entering "d" from "b" drops the "c" that was still ahead.
    EXPECT_TRUE(h.enter("d", std::string("b")));
    EXPECT_FALSE(h.canGoForward());
    EXPECT_EQ(h.backList(), (std::vector<std::string>{"a", "b", "d"}));
}

}  // namespace
}  // namespace tessivo::test
