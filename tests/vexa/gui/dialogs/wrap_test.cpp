// Word wrapping of message texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "vexa/gui/dialogs/messagebox.h"

using vexa::gui::wrap;

namespace {

struct WrapCase {
    const char* text;
    std::size_t width;
    const char* wrapped;
};

class Wrap : public testing::TestWithParam<WrapCase> {};

}  // namespace

TEST_P(Wrap, BreaksWhereTheLinePlusTheWordReachesTheWidth) {
    const WrapCase& c = GetParam();
    EXPECT_EQ(wrap(c.text, c.width), c.wrapped);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Wrap,
    testing::Values(
        // Two one-letter words: "a b" is 3 long; a line of 1 plus a word of 1 reaches 2.
        WrapCase{"a b", 3, "a b"}, WrapCase{"a b", 2, "a\nb"},
        // Existing line breaks stay; only the text after the last one counts.
        WrapCase{"one\ntwo three", 8, "one\ntwo\nthree"}, WrapCase{"one\ntwo three", 9, "one\ntwo three"},
        // A word holding a line break counts only up to that break.
        WrapCase{"aaa bb\ncc", 6, "aaa bb\ncc"}, WrapCase{"aaa bb\ncc", 5, "aaa\nbb\ncc"},
        // A single word longer than the width stays whole on its own line.
        WrapCase{"x abcdefghijkl y", 5, "x\nabcdefghijkl\ny"},
        // Double blanks make an empty word, which is kept.
        WrapCase{"a  b", 80, "a  b"}, WrapCase{"", 80, ""}));

TEST(WrapAt80, NoLineGoesBeyondEightyColumns) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += (i ? " " : "") + std::string("word") + std::to_string(i % 10) + "xyz";
    const std::string out = wrap(text);
    std::istringstream lines(out);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) EXPECT_LE(line.size(), 80u) << line;
    EXPECT_GT(count, 3);
    std::string joined = out;
    std::replace(joined.begin(), joined.end(), '\n', ' ');
    EXPECT_EQ(joined, text);
}
