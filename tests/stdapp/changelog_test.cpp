// The change log: its wording (without windows), and what a card with a
// `logboek` field writes on store and delete.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "stdapp/changelog.h"
#include "support/stdapp_fixture.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/core/globals.h"
#include "vexa/model/collectionstate.h"
#include "vexa/persistence/typeparser.h"

namespace tessivo::test {
namespace {

using stdapp::FieldSnapshot;

// Tests the change log in two layers. The first calls the text functions directly with a fixed
// time, authors and field snapshots, so whole entries can be compared literally. The second drives
// real cards: a record is prepared in the collection, fields are changed, storeCard or onPreDelete
// runs the card's hook, and the `logboek` column is read back from the table. Those entries carry
// the current time, so they are matched by pattern.
std::tm march7() {
    std::tm t{};
    t.tm_year = 2008 - 1900;
    // std::tm counts months from 0, so 2 is March.
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 2;
    return t;
}

// Default constructed, so headers made with it end without a name or computer.
const stdapp::LogAuthor guest;
const stdapp::LogAuthor jan{42, "jan", "balie-pc"};

TEST(ChangeLogText, StampsPadOnlyWhereTheyShould) {
    // The log heading pads just the minutes and seconds, while the record stamp pads each part and
    // so has a fixed length of 19 characters.
    EXPECT_EQ(stdapp::changeLogStamp(march7()), "2008/3/7 9:05:02");
    EXPECT_EQ(stdapp::changeStamp(march7()), "2008/03/07 09:05:02");
}

TEST(ChangeLogText, HeadersNameTheEmployeeAndComputerOnlyWhenThereIsOne) {
    // The language is shared by the whole program, so it is set before wording is compared and put
    // back to English after the Dutch lines.
    vexa::setActiveLanguage(vexa::Language::English);
    EXPECT_EQ(stdapp::createdEntry("S", guest), "S CREATED:\n");
    EXPECT_EQ(stdapp::createdEntry("S", jan), "S CREATED by jan (balie-pc):\n");
    EXPECT_EQ(stdapp::changedEntry("S", guest, {}, {}, {}), "S CHANGED:\n");
    EXPECT_EQ(stdapp::changedEntry("S", jan, {}, {}, {}), "S CHANGED by jan (balie-pc):\n");
    EXPECT_EQ(stdapp::deletedLog("S", guest, "old\n"), "S DELETED.\n\nold\n");
    // The blank line after the heading stays even when there is no old log, unlike in
    // prependEntry, which then returns the new entry alone.
    EXPECT_EQ(stdapp::deletedLog("S", jan, ""), "S DELETED by jan (balie-pc).\n\n");
    vexa::setActiveLanguage(vexa::Language::Dutch);
    EXPECT_EQ(stdapp::createdEntry("S", jan), "S GEMAAKT door jan (balie-pc):\n");
    EXPECT_EQ(stdapp::changedEntry("S", guest, {}, {}, {}), "S GEWIJZIGD:\n");
    vexa::setActiveLanguage(vexa::Language::English);
}

TEST(ChangeLogText, OneLinePerChangedFieldByTheSettings) {
    vexa::setActiveLanguage(vexa::Language::English);
    const auto text = [](const char* v) { return FieldSnapshot{vexa::Value(v), FieldSnapshot::Kind::Text, nullptr}; };
    const auto memo = [](const char* v) { return FieldSnapshot{vexa::Value(v), FieldSnapshot::Kind::Memo, nullptr}; };
    const auto none = FieldSnapshot{vexa::Value(), FieldSnapshot::Kind::Text, nullptr};
    // `lines` holds what follows the heading. Output order comes from `now`: in the layout order
    // case b is listed before a, although the `before` map sorts a first.
    struct Case {
        const char* label;
        std::map<std::string, FieldSnapshot> before;
        stdapp::FieldSnapshots now;
        stdapp::LogOptions options;
        std::string lines;
    };
    // The first option logs a memo's old text instead of the bare notice, the second adds the new
    // value behind an arrow. With {false, true} a name gives "Jansen   -->   Janssen", with
    // {false, false} just "Jansen". A field that has no snapshot in `before` is logged as if it
    // had been empty.
    const Case cases[] = {
        {"extended", {{"achternaam", text("Jansen")}}, {{"achternaam", text("Janssen")}}, {false, true},
         "\tACHTERNAAM: Jansen   -->   Janssen\n"},
        {"plain", {{"achternaam", text("Jansen")}}, {{"achternaam", text("Janssen")}}, {false, false},
         "\tACHTERNAAM: Jansen\n"},
        {"memo", {{"notitie", memo("a")}}, {{"notitie", memo("b")}}, {false, true},
         "\tMEMOFIELD NOTITIE is changed\n"},
        {"memo text kept", {{"notitie", memo("a")}}, {{"notitie", memo("b")}}, {true, false}, "\tNOTITIE: a\n"},
        {"was empty", {{"woonplaats", none}}, {{"woonplaats", text("Ede")}}, {false, false},
         "\tWOONPLAATS: <No value input>\n"},
        {"now empty", {{"woonplaats", text("Ede")}}, {{"woonplaats", none}}, {false, true},
         "\tWOONPLAATS: Ede   -->   <No value input>\n"},
        {"not captured", {}, {{"woonplaats", text("Ede")}}, {false, false}, "\tWOONPLAATS: <No value input>\n"},
        {"unchanged", {{"woonplaats", text("Ede")}}, {{"woonplaats", text("Ede")}}, {true, true}, ""},
        {"layout order",
         {{"b", text("1")}, {"a", text("1")}},
         {{"b", text("2")}, {"a", text("2")}},
         {false, false},
         "\tB: 1\n\tA: 1\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stdapp::changedEntry("S", guest, c.before, c.now, c.options), "S CHANGED:\n" + c.lines) << c.label;
}

TEST(ChangeLogText, NumbersAndBooleansAreLoggedInTheirTextForm) {
    vexa::setActiveLanguage(vexa::Language::English);
    auto boolType = vexa::persistence::parseType("dbtypes.boolType");
    // The column type turns the value into text, so false and true are logged as Nee and Ja even
    // though the active language is English.
    const stdapp::FieldSnapshots now{{"outlook", FieldSnapshot{vexa::Value(true), FieldSnapshot::Kind::Number, boolType}}};
    const std::map<std::string, FieldSnapshot> before{
        {"outlook", FieldSnapshot{vexa::Value(false), FieldSnapshot::Kind::Number, boolType}}};
    EXPECT_EQ(stdapp::changedEntry("S", guest, before, now, {false, true}), "S CHANGED:\n\tOUTLOOK: Nee   -->   Ja\n");
}

TEST(ChangeLogText, AnEntryGoesAboveTheOldLog) {
    EXPECT_EQ(stdapp::prependEntry("new\n", ""), "new\n");
    EXPECT_EQ(stdapp::prependEntry("new\n", "old\n"), "new\n\nold\n");
}

TEST(ChangeStamps, TheCreationStampIsOnlySetOnce) {
    std::map<std::string, vexa::Value> values{{"datum_aangemaakt", vexa::Value()}, {"datum_gewijzigd", vexa::Value()}};
    stdapp::setChangeStamps(values, "2008/03/07 09:05:02");
    EXPECT_EQ(values["datum_aangemaakt"], vexa::Value("2008/03/07 09:05:02"));
    // The second call moves datum_gewijzigd alone, because datum_aangemaakt already holds a value.
    stdapp::setChangeStamps(values, "2009/01/01 00:00:00");
    EXPECT_EQ(values["datum_aangemaakt"], vexa::Value("2008/03/07 09:05:02"));
    EXPECT_EQ(values["datum_gewijzigd"], vexa::Value("2009/01/01 00:00:00"));
    // Stamps go only into keys that the map already has, so a record without these columns gains
    // none.
    std::map<std::string, vexa::Value> other{{"naam", vexa::Value("x")}};
    stdapp::setChangeStamps(other, "S");
    EXPECT_EQ(other.size(), 1u);
}

// ---- on a card -------------------------------------------------------------------

using ChangeLogCard = StdappTest;

// Stores the card's record as the table view does.
bool storeCard(stdapp::FormViewStdapp& card) {
    // A refusal ends here with nothing stored. The field values are collected after the hook, so a
    // log entry that it puts into the card is stored along with them.
    if (!card.onPreStore()) return false;
    card.getCollection().store(card.getFieldValues());
    return true;
}

TEST_F(ChangeLogCard, ANewRecordGetsACreatedEntryWithoutFieldLines) {
    const std::int64_t nl = add("Land", {{"landnaam", "Nederland"}});
    auto& person = card("Persoon");
    collection("Persoon")->newRecord();
    person.getField("achternaam")->setValue("Jansen");
    person.getField("id_land")->setValue(vexa::Value(nl));  // the person rules need a country
    ASSERT_TRUE(storeCard(person));
    const std::string log = text("Persoon", *collection("Persoon")->getCurrentId(), "logboek");
    // MatchesRegex has to match the whole text, so ending right after the heading proves that no
    // field lines follow.
    EXPECT_THAT(log, ::testing::MatchesRegex("[0-9]+/[0-9]+/[0-9]+ [0-9]+:[0-9][0-9]:[0-9][0-9] CREATED:\n"));
}

TEST_F(ChangeLogCard, AnEditLogsTheChangedFieldsAndRelationsByTheirText) {
    // Extended logging on gives the old and new values; memo text off gives the notice that is
    // expected for `memo` below.
    writeSettings(R"(<data name="log_uitgebreid" value="True"/><data name="log_memoveld" value="False"/>)");
    const std::int64_t nl = add("Land", {{"landnaam", "Nederland"}});
    const std::int64_t be = add("Land", {{"landnaam", "België"}});
    const std::int64_t id = add("Persoon", {{"achternaam", "Jansen"}, {"woonplaats", "Ede"}, {"id_land", nl},
                                            {"memo", "eerste"}, {"logboek", "2008/3/7 9:05:02 CREATED:\n"}});
    auto& person = card("Persoon");
    collection("Persoon")->setCurrentNumberById(id);
    collection("Persoon")->edit();
    person.getField("achternaam")->setValue("Janssen");
    person.getField("id_land")->setValue(be);
    person.getField("memo")->setValue("tweede");
    ASSERT_TRUE(storeCard(person));

    const std::string log = text("Persoon", id, "logboek");
    EXPECT_THAT(log, ::testing::MatchesRegex("[0-9/]+ [0-9:]+ CHANGED:\n.*"));
    EXPECT_THAT(log, ::testing::HasSubstr("\tACHTERNAAM: Jansen   -->   Janssen\n"));
    // A relation is logged by the text of the record it points at, not by its id.
    EXPECT_THAT(log, ::testing::HasSubstr("\tID_LAND: Nederland   -->   België\n"));
    EXPECT_THAT(log, ::testing::HasSubstr("\tMEMOFIELD MEMO is changed\n"));
    EXPECT_THAT(log, ::testing::Not(::testing::HasSubstr("WOONPLAATS")));
    // The entry that the record started with stays at the bottom, a blank line below the new one.
    EXPECT_THAT(log, ::testing::EndsWith("\n\n2008/3/7 9:05:02 CREATED:\n"));
    EXPECT_TRUE(person.getOldFieldValues().empty());
    writeSettings("");
}

TEST_F(ChangeLogCard, ACardWithoutLogFieldWritesNoLog) {
    auto& characteristic = card("Kenmerk");
    ASSERT_FALSE(characteristic.hasChangeLog());
    collection("Kenmerk")->newRecord();
    characteristic.getField("naam")->setValue("Klant");
    EXPECT_TRUE(storeCard(characteristic));
}

TEST_F(ChangeLogCard, ADeleteEntryGoesIntoTheRecordAboveTheOldLog) {
    const std::int64_t id = add("Persoon", {{"achternaam", "Jansen"}, {"logboek", "old entry\n"}});
    auto& person = card("Persoon");
    collection("Persoon")->setCurrentNumberById(id);
    ASSERT_TRUE(person.onPreDelete());
    collection("Persoon")->deleteRecord();
    // The flag applies to the whole run, so it is on for just the one read of the deleted record
    // and off again before the check.
    vexa::runState().reverseDelete = true;
    const std::string log = text("Persoon", id, "logboek");
    vexa::runState().reverseDelete = false;
    EXPECT_THAT(log, ::testing::MatchesRegex("[0-9/]+ [0-9:]+ DELETED\\.\n\nold entry\n"));
}

TEST_F(ChangeLogCard, AnEmployeeIsNamedByTheFirst15CharactersOfTheLoginName) {
    const std::int64_t id = add("Medewerker", {{"inlognaam", "abcdefghijklmnopqrst"}});
    EXPECT_EQ(stdapp::employeeName(table("Medewerker"), id), "abcdefghijklmno");
    // The limit counts characters, not bytes: an é takes two bytes in UTF-8, so a cut at 15 bytes
    // would split the eighth one.
    const std::int64_t accented = add("Medewerker", {{"inlognaam", "ééééééééééééééééé"}});
    EXPECT_EQ(stdapp::employeeName(table("Medewerker"), accented), "ééééééééééééééé");
    EXPECT_EQ(stdapp::employeeName(table("Medewerker"), std::nullopt), "");
}

TEST_F(ChangeLogCard, SetChangeDateStampsTheCard) {
    auto& person = card("Persoon");
    collection("Persoon")->newRecord();
    person.setChangeDate();
    const std::string created = person.getFieldValueAsString("datum_aangemaakt");
    EXPECT_THAT(created, ::testing::MatchesRegex("[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}"));
    // A creation date typed into the field counts as already set, so the second call leaves it
    // alone and stamps datum_gewijzigd.
    person.getField("datum_aangemaakt")->setValue("2001/01/01 00:00:00");
    person.setChangeDate();
    EXPECT_EQ(person.getFieldValueAsString("datum_aangemaakt"), "2001/01/01 00:00:00");
    EXPECT_EQ(person.getFieldValueAsString("datum_gewijzigd").size(), 19u);
}

}  // namespace
}  // namespace tessivo::test
