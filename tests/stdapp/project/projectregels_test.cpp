// The project rules against a real database with the shipped schema: the
// project number from Volgnummer_Project and the unique-name setting, the
// hours rule, which card a participant opens, and what a deleted project
// takes with it.
#include <gtest/gtest.h>

#include <vector>

#include "stdapp/project/projectregels.h"
#include "support/relation_fixture.h"

namespace {

using namespace stdapp::project;
using vexa::Value;
using vexa::persistence::ValuesMap;

// Works on a real database: the tests hand column values to store(), which runs the rules on them
// and, when nothing is refused, writes the record to Project. A later store() in the same test
// therefore meets the names, numbers and counter that the earlier ones left, and several tests
// depend on that order.
class ProjectRules : public tessivo::test::RelationSuite<ProjectRules> {
protected:
    void SetUp() override {
        RelationSuite::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the loop below would go on to a database that may not be there.
        if (HasFatalFailure()) return;
        // Tables that point to a project come before Project itself, so no record is left pointing
        // to a removed project on the way. Emptying Volgnummer_Project too makes the numbering
        // start again at 1 for each test.
        for (const char* t : {"Uren", "Project_Koppeling", "Notitie", "Correspondentie", "Project", "Volgnummer_Project"}) {
            vexa::persistence::Table& table = database().getTableByName(t);
            for (std::int64_t id : table.getIdList()) table.removeObjectById(id);
        }
    }
    // Without a second argument volgnummer stays none, which is what makes the rules take a number
    // from the counter. A number passed here counts as typed by the user.
    ValuesMap project(const char* name, Value volgnummer = Value()) {
        return newValues("Project", {{"naam", std::string(name)}, {"volgnummer", volgnummer}});
    }
    // The values are taken by reference because the rules fill in volgnummer and projectnummer,
    // and the tests read them back afterwards. With `own` the existing record of that id is
    // updated, without it a new one is added. An empty result means accepted; after a refusal
    // nothing is written to Project.
    std::optional<ProjectRefusal> store(ValuesMap& values, bool unique = false,
                                        std::optional<std::int64_t> own = std::nullopt) {
        ProjectStoreContext context{&database(), unique, own};
        auto refusal = projectStoreRules(values, context);
        if (!refusal) {
            if (own) {
                auto record = database().getTableByName("Project").getObjectById(*own);
                for (const auto& [column, value] : values) record->set(column, value);
                database().getTableByName("Project").updateObject(*record);
            } else {
                add("Project", values);
            }
        }
        return refusal;
    }
    // Returns the number of every counter row, not just the first. Comparing with {2} thus also
    // proves there is a single row, and an empty list means that no counter row was made.
    std::vector<std::int64_t> counterValues() {
        vexa::persistence::Table& counter = database().getTableByName("Volgnummer_Project");
        std::vector<std::int64_t> values;
        for (std::int64_t id : counter.getIdList()) values.push_back(read("Volgnummer_Project", id, "nummer").asInt());
        return values;
    }
};

TEST_F(ProjectRules, TheFirstProjectGetsNumberOneAndTheCounterHoldsTwo) {
    ValuesMap first = project("Nieuwbouw");
    // No counter row exists yet, so the rules hand out 1 and leave 2 as the next number. The empty
    // projectnummer is filled with the same number as text.
    ASSERT_FALSE(store(first));
    EXPECT_EQ(first["volgnummer"].asInt(), 1);
    EXPECT_EQ(first["projectnummer"].asText(), "1");
    EXPECT_EQ(counterValues(), std::vector<std::int64_t>{2});

    // Here volgnummer is none but projectnummer is typed: the sequence number 2 still comes from
    // the counter, while the text is left as it is.
    ValuesMap second = project("Verbouw");
    second["projectnummer"] = std::string("P-2024");
    ASSERT_FALSE(store(second));
    EXPECT_EQ(second["volgnummer"].asInt(), 2);
    EXPECT_EQ(second["projectnummer"].asText(), "P-2024") << "a typed project number stays";
}

TEST_F(ProjectRules, ATypedSequenceNumberLeavesTheCounterAlone) {
    ValuesMap typed = project("Nieuwbouw", std::int64_t{40});
    ASSERT_FALSE(store(typed));
    EXPECT_EQ(typed["volgnummer"].asInt(), 40);
    // The typed 40 neither creates a counter row nor moves the numbering on to 41.
    EXPECT_TRUE(counterValues().empty());
}

TEST_F(ProjectRules, ANumberAlreadyHandedOutIsRefused) {
    // Typing 1 leaves the counter untouched, so the next project without a number is offered 1 as
    // well and clashes with this one.
    ValuesMap typed = project("Oud", std::int64_t{1});
    ASSERT_FALSE(store(typed));
    ValuesMap next = project("Nieuw");
    const auto refusal = store(next);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->refusal.message,
              "Cannot save card:\n\nSequence number already excists: '1' \nPlease set unique project sequence number.");
    EXPECT_EQ(refusal->refusal.title, "Cannot save card");
    // The refused number must not remain in the caller's values, where a second attempt would take
    // it for a typed one.
    EXPECT_TRUE(next["volgnummer"].isNone());
}

TEST_F(ProjectRules, ANameIsRequiredAndUniqueOnlyWithTheSetting) {
    // Two spaces count as an empty name. The counter check below shows that this refusal comes
    // without using up a number.
    ValuesMap nameless = project("  ");
    const auto refusal = store(nameless);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->refusal.message, "Obligated field(s) not filled in: 'naam'");
    EXPECT_EQ(refusal->focus, "naam");
    EXPECT_TRUE(counterValues().empty()) << "a refused project takes no number";

    // The first is stored with the setting on, as no other project has the name. The twin passes
    // with the setting off, and the third is refused once it is on again.
    ValuesMap first = project("Nieuwbouw"), twin = project("Nieuwbouw");
    ASSERT_FALSE(store(first, true));
    EXPECT_FALSE(store(twin, false)) << "setting off: both stored";
    ValuesMap third = project("Nieuwbouw");
    const auto duplicate = store(third, true);
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(duplicate->refusal.message, "Cannot save card:\n\nDuplicate project name: 'Nieuwbouw'");
}

TEST_F(ProjectRules, EditingAProjectDoesNotClashWithItself) {
    ValuesMap first = project("Nieuwbouw");
    ASSERT_FALSE(store(first, true));
    const std::int64_t id = database().getTableByName("Project").getIdList().front();
    ValuesMap again = database().getTableByName("Project").getObjectById(id)->getValues();
    EXPECT_FALSE(store(again, true, id));
    // Clearing both numbers sends the edit down the path for an unfilled number. The test asks
    // only that it is accepted, not which number results.
    again["volgnummer"] = Value();
    again["projectnummer"] = Value();
    EXPECT_FALSE(store(again, true, id)) << "its own number is not a clash";
}

TEST(HoursRule, ActivityAndHoursAreRequired) {
    // A null message marks a row that must be accepted. The blank row shows that an activity of
    // spaces counts as missing.
    const struct {
        const char* label;
        Value activiteit, uren;
        const char* message;
        const char* focus;
    } cases[] = {
        {"complete", std::string("Tekenwerk"), 2.5, nullptr, nullptr},
        {"no activity", Value(), 2.5, "Please enter an activity", "activiteit"},
        {"blank activity", std::string("  "), 2.5, "Please enter an activity", "activiteit"},
        {"no hours", std::string("Tekenwerk"), Value(), "Please enter hours", "uren"},
    };
    for (const auto& c : cases) {
        const auto refusal = hoursStoreRules({{"activiteit", c.activiteit}, {"uren", c.uren}});
        if (!c.message) {
            EXPECT_FALSE(refusal) << c.label;
            // An accepted row has no refusal to look into, and reading an empty optional is
            // undefined.
            continue;
        }
        ASSERT_TRUE(refusal) << c.label;
        EXPECT_EQ(refusal->refusal.message, c.message) << c.label;
        EXPECT_EQ(refusal->focus, c.focus) << c.label;
    }
}

TEST(ParticipantCard, TheLinksAndTheSettingChooseTheCard) {
    // The card follows from which columns are filled and from the setting; no database is
    // involved, so 7 need not be the id of a record.
    const Value some = std::int64_t{7};
    const struct {
        // The setting decides only when all three links are filled. With organisation and person
        // but no position, "Persoonkaart" still gives the organisation's card.
        const char* label;
        Value organisation, person, position;
        const char* setting;
        ParticipantCard expected;
    } cases[] = {
        {"organisation", some, Value(), Value(), "Functiekaart", ParticipantCard::Instantie},
        {"person", Value(), some, Value(), "Functiekaart", ParticipantCard::Persoon},
        {"organisation and person", some, some, Value(), "Persoonkaart", ParticipantCard::Instantie},
        {"all three, person card", some, some, some, "Persoonkaart", ParticipantCard::Persoon},
        {"all three, position card", some, some, some, "Functiekaart", ParticipantCard::Functie},
        {"all three, organisation card", some, some, some, "Organisatiekaart", ParticipantCard::Instantie},
        {"nothing", Value(), Value(), Value(), "", ParticipantCard::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(participantCard({{"id_instantie", c.organisation}, {"id_persoon", c.person}, {"id_functie", c.position}},
                                  c.setting),
                  c.expected)
            << c.label;
}

TEST_F(ProjectRules, DeletingOnlyTheHoursKeepsTheParticipants) {
    ValuesMap values = project("Nieuwbouw");
    ASSERT_FALSE(store(values));
    const std::int64_t id = database().getTableByName("Project").getIdList().front();
    const std::int64_t other = add("Project", {{"naam", std::string("Ander")}});
    const std::int64_t organisation = add("Instantie", {{"naam", std::string("Jansen BV")}});
    add("Project_Koppeling", {{"id_project", id}, {"id_instantie", organisation}});
    add("Uren", {{"id_project", id}, {"activiteit", std::string("a")}, {"uren", 1.0}});
    add("Uren", {{"id_project", id}, {"activiteit", std::string("b")}, {"uren", 2.0}});
    const std::int64_t kept = add("Uren", {{"id_project", other}, {"activiteit", std::string("c")}, {"uren", 3.0}});

    const ProjectLinkCounts counts = countProjectLinks(database(), id);
    EXPECT_EQ(counts.participants, 1);
    EXPECT_EQ(counts.notes, 0);
    EXPECT_EQ(counts.hours, 2);
    // Kinds without records stay in the list with a zero, in a fixed order.
    EXPECT_EQ(projectLinkChoices(counts),
              (std::vector<std::string>{"1 Participants", "0 Notes", "0 Correspondences", "2 Hours"}));

    std::vector<std::int64_t> documents;
    // The callback is meant for correspondence, so with only Hours chosen it must not be called
    // and `documents` stays empty.
    deleteProjectLinks(database(), id, {ProjectLink::Hours},
                       [&](std::int64_t correspondence) { documents.push_back(correspondence); });
    const ProjectLinkCounts after = countProjectLinks(database(), id);
    EXPECT_EQ(after.hours, 0);
    EXPECT_EQ(after.participants, 1);
    EXPECT_EQ(read("Uren", kept, "activiteit").asText(), "c") << "another project's hours stay";
    EXPECT_TRUE(documents.empty());
}

TEST_F(ProjectRules, CorrespondenceDocumentsGoBeforeTheirRecords) {
    const std::int64_t id = add("Project", {{"naam", std::string("Nieuwbouw")}});
    const std::int64_t letter = add("Correspondentie", {{"id_project", id}, {"betreft", std::string("Offerte")}});
    std::vector<std::int64_t> documents;
    deleteProjectLinks(database(), id, {ProjectLink::Correspondence}, [&](std::int64_t correspondence) {
        documents.push_back(correspondence);
        // the record is still there when its document is removed
        EXPECT_EQ(read("Correspondentie", correspondence, "betreft").asText(), "Offerte");
    });
    // This also proves that the callback ran, exactly once; otherwise the check inside it could
    // pass by not being reached.
    EXPECT_EQ(documents, std::vector<std::int64_t>{letter});
    EXPECT_EQ(countProjectLinks(database(), id).correspondence, 0);
}

}  // namespace
