/*
 * Checks the text helpers on plain byte strings that hold UTF-8: trimming, ASCII case changes,
 * counting, cutting and appending characters. The cases centre on bytes that form no valid
 * character and on limits that fall inside one.
 */
#include "vexa/core/text.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

TEST(Text, TrimRemovesBlanksAtBothEndsOnly) {
    EXPECT_EQ(trim("  arnhem \t\n"), "arnhem");
    EXPECT_EQ(trim("   "), "");
    EXPECT_EQ(trim(""), "");
    EXPECT_EQ(trim(" de  bilt "), "de  bilt");
    // With " " as the set, the tab at the end is kept and shields the blank before it.
    EXPECT_EQ(trim(" x \t", " "), "x \t");
}

TEST(Text, CaseFoldingLeavesMultiByteCharactersWhole) {
    EXPECT_EQ(asciiUpper("Élodie straße"), "ÉLODIE STRAßE");
    EXPECT_EQ(asciiLower("TVO Data ÄÖ"), "tvo data ÄÖ");
    EXPECT_TRUE(equalsIgnoringAsciiCase("tvo data", "TVO DATA"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("tvo data", "TVO DATA "));
}

TEST(Text, Utf8LengthCountsCharactersOfStrictUtf8Only) {
    struct Case {
        std::string text;
        std::optional<std::size_t> length;
    };
    const Case cases[] = {
        {"Café", 4},
        {"", 0},
        {"\xF0\x9F\x98\x80", 1},          // a character outside the basic plane
        {"\xC3", std::nullopt},             // cut in the middle of a character
        {"\xC0\xAF", std::nullopt},         // overlong form of '/'
        {"\xED\xA0\x80", std::nullopt},     // a surrogate
        {"\xF4\x90\x80\x80", std::nullopt}, // above U+10FFFF
        {"caf\xE9", std::nullopt},          // Windows-1252, not UTF-8
    };
    for (const Case& c : cases) EXPECT_EQ(utf8Length(c.text), c.length) << c.text;
    EXPECT_EQ(utf8CharacterCount("Café"), 4u);
}

TEST(Text, CutNeverSplitsACharacter) {
    // "Café" is five bytes and é takes the last two, so a limit of 4 falls inside it and the whole
    // character goes.
    EXPECT_EQ(cutUtf8("Café", 4), "Caf");
    EXPECT_EQ(cutUtf8("Café", 5), "Café");
    EXPECT_EQ(cutUtf8("Café", 99), "Café");
    EXPECT_EQ(cutUtf8("éé", 1), "");
}

TEST(Text, AppendWritesEveryRangeAndReplacesWhatIsNoCharacter) {
    std::string out;
    // One character for each encoded length, from one byte to four.
    for (char32_t cp : {U'A', U'é', U'€', U'\U0001F600'}) appendUtf8(out, cp);
    EXPECT_EQ(out, "Aé€\U0001F600");
    std::string bad;
    // A surrogate and the first value past U+10FFFF each become one replacement character.
    appendUtf8(bad, 0xD800);
    appendUtf8(bad, 0x110000);
    EXPECT_EQ(bad, "\uFFFD\uFFFD");
}

}  // namespace
}  // namespace vexa
