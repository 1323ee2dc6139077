// The document file name pattern.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "stdapp/documentname.h"
#include "support/stdapp_fixture.h"
#include "vexa/core/settings.h"

namespace tessivo::test {
namespace {

// Checks how a file name is built from a pattern of slash-separated pieces and a map of values,
// and how that map and the date texts are made. The first tests pass values in directly; the card
// tests go through stored records and the documentname setting. The active language is shared
// state that changes the time text, so tests set it themselves.
const stdapp::NameValues letter{{"naam", "Jansen BV"}, {"datum", "2008-03-05"}, {"betreft", "Offerte"},
                                {"kenmerk", "AB 12"},  {"leeg", ""},            {"soort", "Uitgaand"}};

// A piece is looked up as a value name, while a quoted piece is copied as it stands. An empty
// value adds nothing, but an unknown name adds " - ". When the pattern lacks kenmerk its value is
// put at the end, so /naam/"_"/soort gives "Jansen BV_Uitgaand" plus "AB 12".
TEST(DocumentName, PatternsGiveTheirNames) {
    vexa::setActiveLanguage(vexa::Language::English);
    struct Case {
        const char* label;
        std::string pattern;
        stdapp::NameValues values;
        std::string name;
    };
    stdapp::NameValues subject = letter;
    // Cleaning works on the value, so this slash is removed and does not split the pattern:
    // "Offerte 12 a" remains.
    subject["betreft"] = "Offerte 1/2: a?";
    subject["kenmerk"] = "<x>|\"y\"*\\";
    const Case cases[] = {
        {"default pattern", stdapp::kDefaultDocumentName, letter, "Jansen BV 2008-03-05 Offerte - AB 12"},
        {"empty pattern is the default", "", letter, "Jansen BV 2008-03-05 Offerte - AB 12"},
        {"literal between pieces", "/naam/\"_\"/kenmerk", letter, "Jansen BV_AB 12"},
        {"reference appended", "/naam/\"_\"/soort", letter, "Jansen BV_UitgaandAB 12"},
        {"before the first slash dropped", "naam/soort/kenmerk", letter, "UitgaandAB 12"},
        {"spaces around pieces", "/ naam / kenmerk ", letter, "Jansen BVAB 12"},
        {"unknown piece", "/naam/onbekend/kenmerk", letter, "Jansen BV - AB 12"},
        {"empty value", "/leeg/kenmerk", letter, "AB 12"},
        {"empty pieces", "//naam///kenmerk", letter, "Jansen BVAB 12"},
        {"characters cleaned", "/betreft/\" \"/kenmerk", subject, "Offerte 12 a xy"},
    };
    for (const Case& c : cases) EXPECT_EQ(stdapp::generateFileName(c.values, c.pattern), c.name) << c.label;
}

TEST(DocumentName, DateAndTimeTexts) {
    std::tm t{};
    t.tm_year = 2008 - 1900;
    // Months count from 0 in std::tm, so 2 is March.
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 14;
    t.tm_min = 5;
    vexa::setActiveLanguage(vexa::Language::English);
    EXPECT_EQ(stdapp::currentDate(t), "2008-03-05");
    EXPECT_EQ(stdapp::currentTime(t), "14hr05min");
    EXPECT_EQ(stdapp::currentDateTime(t), "05/03/2008 14:05");
    vexa::setActiveLanguage(vexa::Language::Dutch);
    EXPECT_EQ(stdapp::currentTime(t), "14uur05min");
    // Later tests in the same process would otherwise inherit Dutch.
    vexa::setActiveLanguage(vexa::Language::English);
}

using DocumentNameCard = StdappTest;

TEST_F(DocumentNameCard, ALetterIsNamedFromItsOwnAndItsLinkedRecords) {
    const std::int64_t person = add("Persoon", {{"achternaam", "Jansen"}, {"woonplaats", "Ede"}});
    const std::int64_t letterId =
        add("Correspondentie", {{"naam", "Jansen BV"}, {"betreft", "Offerte"}, {"kenmerk", "AB 12"},
                                {"datum", "2001/02/03"}, {"id_persoon", person}});
    std::tm t{};
    t.tm_year = 2008 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    const stdapp::NameValues values =
        stdapp::documentNameValues(*table("Correspondentie").getObjectById(letterId), t);
    EXPECT_EQ(values.at("datum"), "2008-03-05");  // today, not the letter's date
    EXPECT_EQ(values.at("persoon_woonplaats"), "Ede");
    // The letter links to no instantie, so the key is absent, not present with an empty value.
    EXPECT_FALSE(values.contains("instantie_naam"));
    EXPECT_EQ(stdapp::generateFileName(values, "/persoon_achternaam/\" \"/betreft/kenmerk"), "Jansen OfferteAB 12");
}

TEST_F(DocumentNameCard, AnEmptySettingIsSetToTheDefaultAndTheUserTold) {
    writeSettings(R"(<data name="documentname" value=""/>)");
    auto& letters = card("Correspondentie");
    EXPECT_EQ(letters.generateFileName(letter), "Jansen BV 2008-03-05 Offerte - AB 12");
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].title, "Document name set");
    EXPECT_EQ(vexa::getSetting("documentname"), std::string(stdapp::kDefaultDocumentName));
    writeSettings(R"(<data name="documentname" value="/naam/kenmerk"/>)");
    EXPECT_EQ(letters.generateFileName(letter), "Jansen BVAB 12");
    // Still one message: a filled setting is used silently.
    EXPECT_EQ(answers_.asked().size(), 1u);
    writeSettings("");
}

}  // namespace
}  // namespace tessivo::test
