// The field controls' rules that need no window: completion, the Backspace
// cut, the memo date line, the web address to open, the integer filter.
#include <gtest/gtest.h>

#include <wx/gdicmn.h>

#include "vexa/gui/fields/calendardialog.h"
#include "vexa/gui/fields/fieldrules.h"

namespace {

using namespace vexa::gui;

const std::vector<std::string> kTowns{"Arnhem", "amsterdam", "Utrecht", "Zwolle"};

TEST(Completion, TakesTheFirstChoiceInCaselessOrderThatStartsWithTheTypedText) {
    // "amsterdam" sorts before "Arnhem" once case is ignored.
    EXPECT_EQ(completeFromChoices(kTowns, "A"), (Completion{"amsterdam", 1, 9}));
    EXPECT_EQ(completeFromChoices(kTowns, "Ar"), (Completion{"Arnhem", 2, 6}));
    EXPECT_EQ(completeFromChoices(kTowns, "ar"), (Completion{"Arnhem", 2, 6}));
    EXPECT_EQ(completeFromChoices(kTowns, "utrecht"), (Completion{"Utrecht", 7, 7}));
    EXPECT_EQ(completeFromChoices(kTowns, "Arx"), std::nullopt);
    EXPECT_EQ(completeFromChoices(kTowns, ""), std::nullopt);
    EXPECT_EQ(completeFromChoices({}, "A"), std::nullopt);
}

TEST(Completion, CountsCharactersAndFoldsAccentedCapitals) {
    // "É" is two bytes but one character of the selection.
    const std::vector<std::string> words{"Éénhoorn", "Ölsen"};
    EXPECT_EQ(completeFromChoices(words, "éé"), (Completion{"Éénhoorn", 2, 8}));
    EXPECT_EQ(completeFromChoices(words, "öL"), (Completion{"Ölsen", 2, 5}));
    EXPECT_TRUE(containsIgnoringCase(words, "ÉÉNHOORN"));
    EXPECT_FALSE(containsIgnoringCase(words, "Eenhoorn"));
}

TEST(Completion, BackspaceCutsBeforeTheCharacterBeforeTheCaret) {
    // "Ar" typed, "nhem" completed and selected: the caret is at 2.
    EXPECT_EQ(backspaceCut("Arnhem", 2), std::optional<std::string>("A"));
    EXPECT_EQ(backspaceCut("Arnhem", 1), std::optional<std::string>(""));
    EXPECT_EQ(backspaceCut("Éé", 1), std::optional<std::string>(""));
    EXPECT_EQ(backspaceCut("Ééx", 2), std::optional<std::string>("É"));
    // At the end Backspace works as usual; at the start there is nothing
    // before the caret and the text must not be lost.
    EXPECT_EQ(backspaceCut("Arnhem", 6), std::nullopt);
    EXPECT_EQ(backspaceCut("Arnhem", 0), std::nullopt);
}

TEST(Texts, FirstAndReplaceByCharacter) {
    EXPECT_EQ(firstCharacters("Café au lait", 4), "Café");
    EXPECT_EQ(replaceCharacters("Café", 3, 4, "e"), "Cafe");
    EXPECT_EQ(replaceCharacters("12", 5, 9, "3"), "123");
    // Malformed UTF-8 is compared as it stands.
    EXPECT_EQ(foldCase("A\xC3"), "a\xC3");
}

TEST(MemoDateLine, DateTimeShortNameAndHyphen) {
    const LocalDateTime when{2008, 2, 3, 9, 5};
    EXPECT_EQ(memoDateLine(when, "JD"), "03-02-2008 09:05 JD - \n");
    EXPECT_EQ(memoDateLine(when, ""), "03-02-2008 09:05 - \n");
    EXPECT_EQ(memoDateLine({999, 12, 31, 23, 59}, "X"), "31-12-0999 23:59 X - \n");
}

TEST(WebAddress, PrefixRules) {
    struct Case {
        const char* typed;
        std::optional<std::string> opened;
    };
    const Case cases[] = {
        {"www.example.nl", "http://www.example.nl"},
        {"http://www.example.nl", "http://www.example.nl"},
        {"HTTP://www.example.nl", "HTTP://www.example.nl"},
        {"https://www.example.nl", "https://www.example.nl"},
        // Any other scheme gets the prefix too, so only web pages open.
        {"ftp://files.example.nl", "http://ftp://files.example.nl"},
        {"file:///etc/passwd", "http://file:///etc/passwd"},
        {"javascript:alert(1)", "http://javascript:alert(1)"},
        {"www.café.nl", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(webAddressToOpen(c.typed), c.opened) << c.typed;
}

TEST(IntegerInput, OnlyWholeNumbersInTheMaking) {
    EXPECT_TRUE(isPartialInteger(""));
    EXPECT_TRUE(isPartialInteger("-"));
    EXPECT_TRUE(isPartialInteger("-12"));
    EXPECT_FALSE(isPartialInteger("1-2"));
    EXPECT_FALSE(isPartialInteger("12a"));
    EXPECT_FALSE(isPartialInteger("1.5"));
    // A letter after digits is refused, so the digits stay.
    EXPECT_FALSE(acceptsIntegerInput("12", 2, 2, "a"));
    EXPECT_TRUE(acceptsIntegerInput("12", 2, 2, "3"));
    EXPECT_TRUE(acceptsIntegerInput("12", 0, 0, "-"));
    EXPECT_FALSE(acceptsIntegerInput("12", 1, 1, "-"));
    // Pasted text replaces the selection as a whole, or not at all.
    EXPECT_TRUE(acceptsIntegerInput("1999", 1, 3, "23"));
    EXPECT_FALSE(acceptsIntegerInput("1999", 0, 4, "abc"));
}

TEST(CalendarPosition, BelowAndCentredMovedBackOntoTheScreen) {
    const wxRect screen(0, 0, 1280, 1024);
    // Room enough: below, centred.
    EXPECT_EQ(popupPosition(wxRect(100, 100, 200, 20), wxSize(100, 150), screen), wxPoint(150, 120));
    // At the right edge: moved left as far as needed.
    EXPECT_EQ(popupPosition(wxRect(1200, 100, 80, 20), wxSize(200, 150), screen), wxPoint(1080, 120));
    // At the bottom: moved up.
    EXPECT_EQ(popupPosition(wxRect(100, 1000, 200, 20), wxSize(100, 150), screen), wxPoint(150, 874));
    // Never off the left edge.
    EXPECT_EQ(popupPosition(wxRect(0, 0, 20, 20), wxSize(100, 150), screen), wxPoint(0, 20));
}

}  // namespace
