// The note rules: the subject made from the text, the filter's conditions
// run against a real database with the shipped schema (both date bounds
// include their own day, notes without a due date never pass a bound), the
// dialog's date check and finishing a note.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <set>

#include "stdapp/notitie/notefilter.h"
#include "stdapp/notitie/notitieregels.h"
#include "support/relation_fixture.h"
#include "vexa/core/errors.h"
#include "vexa/languages/languages.h"

namespace {

using namespace stdapp::notitie;
using vexa::Value;
using vexa::persistence::ValuesMap;

// ---- subject and store rule ----------------------------------------------------

TEST(NoteSubject, MadeFromTheText) {
    // Either kind of line break becomes one space, blanks at both ends go, and "..." follows even
    // when nothing was cut: "spaties eromheen" has 16 characters and still gets it. In the last
    // row each é takes two bytes in UTF-8, so a cut at thirty bytes would stop two characters too
    // early.
    const struct {
        const char* text;
        const char* subject;
    } cases[] = {
        {"Bel terug\nover offerte", "Bel terug over offerte..."},
        {"Bel terug\r\nover offerte", "Bel terug over offerte..."},
        {"  spaties eromheen  ", "spaties eromheen..."},
        {"0123456789012345678901234567890123456789", "012345678901234567890123456789..."},
        // thirty characters, not thirty bytes
        {"één twee drie vier vijf zes zeven acht", "één twee drie vier vijf zes ze..."},
    };
    for (const auto& c : cases) EXPECT_EQ(subjectFromText(c.text), c.subject) << c.text;
}

TEST(NoteStoreRule, TheSettingDecidesWhetherASubjectIsMade) {
    // The rule changes the map it is given: with the setting on, the missing subject is written
    // into "onderwerp" before the store. An empty result means that the store may go on.
    ValuesMap made{{"onderwerp", Value()}, {"notitie", std::string("Bel terug\nover offerte")}};
    EXPECT_FALSE(noteStoreRules(made, true));
    EXPECT_EQ(made["onderwerp"].asText(), "Bel terug over offerte...");

    ValuesMap refused{{"onderwerp", Value()}, {"notitie", std::string("Bel terug\nover offerte")}};
    const auto refusal = noteStoreRules(refused, false);
    // The refusal is read through the optional below, so the test has to stop here when there is
    // none.
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, "Please enter a subject");
    EXPECT_EQ(refusal->title, "Invalid subject");
    // A refusal must leave the values as they were; the subject stays None although there was text
    // to make one from.
    EXPECT_TRUE(refused["onderwerp"].isNone());
}

TEST(NoteStoreRule, ABlankSubjectIsRefusedAndATypedOneKept) {
    // A subject of spaces counts as no subject. The setting is on, but with a note text of None
    // nothing can be made, so the store is refused all the same.
    ValuesMap blank{{"onderwerp", std::string("   ")}, {"notitie", Value()}};
    EXPECT_TRUE(noteStoreRules(blank, true)) << "no text to make a subject from";
    // A subject that was typed wins over the note text, even with the setting on.
    ValuesMap typed{{"onderwerp", std::string("Offerte")}, {"notitie", std::string("iets anders")}};
    EXPECT_FALSE(noteStoreRules(typed, true));
    EXPECT_EQ(typed["onderwerp"].asText(), "Offerte");
}

// ---- the filter dialog's check ---------------------------------------------------

TEST(NoteFilterDates, AFromDateAfterTheTillDateIsRefused) {
    const DateParts march1{"2024", "3", "1"}, march31{"2024", "3", "31"};
    const auto refusal = checkNoteFilterDates(march31, march1);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, "\"From date\" later then \"to date\" ");
    EXPECT_EQ(refusal->title, "Wrong date");
    EXPECT_FALSE(checkNoteFilterDates(march1, march31));
    // The same day on both sides is a valid range of one day. With a bound missing there is
    // nothing to compare, so that passes too.
    EXPECT_FALSE(checkNoteFilterDates(march1, march1));
    EXPECT_FALSE(checkNoteFilterDates(march31, std::nullopt));
    EXPECT_FALSE(checkNoteFilterDates(std::nullopt, std::nullopt));
}

TEST(NoteFilterDates, TextsAreSplitAndChecked) {
    // The parts stay text with their leading zeros, "02" and not "2". An empty text is no date at
    // all and gives nullopt, while a text that cannot be a date throws.
    EXPECT_EQ(datePartsFromText("2024/02/29"), (DateParts{"2024", "02", "29"}));
    EXPECT_EQ(datePartsFromText(""), std::nullopt);
    // 2023 is not a leap year, so the parts look right but the day does not exist; the line above
    // accepts the same day in 2024.
    EXPECT_THROW(datePartsFromText("2023/02/29"), vexa::ValueError);
    EXPECT_THROW(datePartsFromText("gisteren"), vexa::ValueError);
    // The conditions check their parts too: month 13 is given here directly, without passing
    // through the splitting of a text.
    EXPECT_THROW(noteFilterConditions(kFilterAlle, DateParts{"2024", "13", "1"}, std::nullopt), vexa::ValueError);
}

// ---- the filter on a database -------------------------------------------------------

class NoteFilterTest : public tessivo::test::RelationSuite<NoteFilterTest> {
protected:
    // A null due date is stored as None, which is how a note without a due date looks to the
    // filter.
    std::int64_t note(const char* subject, const char* status, const char* due) {
        ValuesMap values{{"onderwerp", std::string(subject)}, {"status", std::string(status)}};
        values["datum_af"] = due ? Value(std::string(due)) : Value();
        return add("Notitie", values);
    }
    std::set<std::string> shown(const NoteFilterConditions& filter) {
        vexa::persistence::ConditionList conditions;
        // Conditions that the filter leaves unset are skipped. With none set the list stays empty
        // and getIdList gives the notes unfiltered, as the case "all" below expects.
        for (const auto& c : {filter.status, filter.from, filter.till})
            if (c) conditions.push_back(c);
        // A set makes the result independent of the order in which ids come back, but two notes
        // with the same subject would count as one, so each test gives its notes different
        // subjects.
        std::set<std::string> subjects;
        vexa::persistence::Table& notes = database().getTableByName("Notitie");
        for (std::int64_t id : notes.getIdList(conditions)) subjects.insert(notes.getObjectById(id)->get("onderwerp").asText());
        return subjects;
    }
};

TEST_F(NoteFilterTest, StatusAndDueDateBoundsIncludeTheirOwnDay) {
    // Two notes lie on the bounds of March, one just before and one just after, so a bound that is
    // off by a day changes the result. "geen" may appear only where neither bound is set.
    note("feb28", "Onafgerond", "2024/02/28");
    note("mar01", "Onafgerond", "2024/03/01");
    note("mar15", "Mee bezig", "2024/03/15");
    note("mar31", "Afgerond", "2024/03/31");
    note("apr01", "Onafgerond", "2024/04/01");
    note("geen", "Onafgerond", nullptr);
    const DateParts march1{"2024", "3", "1"}, march31{"2024", "3", "31"};
    // For "till march 1" the 28 February and 1 March notes pass, and "geen" does not although it
    // has no date that is too late. "a year end" puts the bounds on 31 December and on 28 February
    // of a leap year, where a shift by one day would cross into another year or reach the 29th.
    const struct {
        const char* label;
        const char* key;
        OptionalDate from, till;
        std::set<std::string> expected;
    } cases[] = {
        {"all", kFilterAlle, {}, {}, {"feb28", "mar01", "mar15", "mar31", "apr01", "geen"}},
        {"march", kFilterAlle, march1, march31, {"mar01", "mar15", "mar31"}},
        {"from march", kFilterAlle, march1, {}, {"mar01", "mar15", "mar31", "apr01"}},
        {"till march 1", kFilterAlle, {}, march1, {"feb28", "mar01"}},
        {"unfinished in march", kOnafgerond, march1, march31, {"mar01"}},
        {"finished", kAfgerond, {}, {}, {"mar31"}},
        {"pending", kMeeBezig, {}, {}, {"mar15"}},
        {"all but finished", kFilterAlleBehalveAfgerond, {}, {}, {"feb28", "mar01", "mar15", "apr01", "geen"}},
        {"a year end", kFilterAlle, DateParts{"2023", "12", "31"}, DateParts{"2024", "2", "28"}, {"feb28"}},
    };
    for (const auto& c : cases) EXPECT_EQ(shown(noteFilterConditions(c.key, c.from, c.till)), c.expected) << c.label;
}

TEST_F(NoteFilterTest, NotesOfTodayAreUnfinishedAndDueTodayOrEarlier) {
    // The day is handed in rather than read from the clock, so the result never depends on when
    // the test runs. tm_year counts from 1900 and tm_mon from zero, which makes this 29 February
    // 2024, with 1 March as the day after.
    std::tm today{};
    today.tm_year = 2024 - 1900;
    today.tm_mon = 1;  // February, in a leap year
    today.tm_mday = 29;
    note("overdue", "Onafgerond", "2024/01/10");
    note("today", "Onafgerond", "2024/02/29");
    note("tomorrow", "Onafgerond", "2024/03/01");
    note("finished today", "Afgerond", "2024/02/29");
    note("pending today", "Mee bezig", "2024/02/29");
    note("no due date", "Onafgerond", nullptr);
    // The overdue note stays in the list, while the pending one due today is left out: only the
    // status "Onafgerond" counts.
    EXPECT_EQ(shown(notesOfToday(today)), (std::set<std::string>{"overdue", "today"}));
}

TEST_F(NoteFilterTest, AFinishedNoteShowsTheCataloguesStatus) {
    const std::int64_t id = note("bellen", "Onafgerond", "2024/03/01");
    // The language is switched only around finishNote and put back at once, because it is not part
    // of the fixture and would otherwise remain Dutch for what runs next.
    vexa::setActiveLanguage(vexa::Language::Dutch);
    finishNote(database().getTableByName("Notitie"), id);
    vexa::setActiveLanguage(vexa::Language::English);
    EXPECT_EQ(read("Notitie", id, "status").asText(), "Afgerond");
    EXPECT_EQ(read("Notitie", id, "onderwerp").asText(), "bellen") << "only the status changes";
    // The stored status has to be the very text that the filter looks for, or a finished note
    // would drop out of the finished list.
    EXPECT_EQ(shown(noteFilterConditions(kAfgerond, {}, {})), (std::set<std::string>{"bellen"}));
}

TEST_F(NoteFilterTest, FinishingUnderTheEnglishCatalogueStillStoresTheStatusTheFilterKnows) {
    // Starts from another status and without a due date, so finishing depends on neither.
    const std::int64_t id = note("bellen", "Mee bezig", nullptr);
    finishNote(database().getTableByName("Notitie"), id);
    // The status is data and not display text: it is stored as the Dutch word under the English
    // catalogue too.
    EXPECT_EQ(read("Notitie", id, "status").asText(), "Afgerond");
}

}  // namespace
