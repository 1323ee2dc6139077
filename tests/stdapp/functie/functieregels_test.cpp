// The position rules: the display text and its refresh after a change of
// name (seen by a second workstation), both links required, the telephone
// format of the organisation's mail country, the duplicate question and
// the prefill fields; against a real database with the shipped schema.
#include <gtest/gtest.h>

#include "stdapp/functie/functieregels.h"
#include "support/relation_fixture.h"
#include "vexa/persistence/conditions.h"

namespace {

using namespace stdapp::functie;
using stdapp::persoon::text;
using vexa::Value;
using vexa::gui::Button;
using vexa::persistence::Condition;

// The text is the organisation's official name, or its short name when the official one is empty,
// then " - " and the person. An empty part doesn't drop the separator: two empty names with "Jan
// van Dijk" give " - Jan van Dijk", leading space included.
TEST(FunctieDisplayText, Cases) {
    const struct {
        const char* officieel;
        const char* naam;
        const char* persoon;
        const char* expected;
    } cases[] = {
        {"Jansen BV", "Jansen", "Jan van Dijk", "Jansen BV - Jan van Dijk"},
        {"", "Jansen", "Jan van Dijk", "Jansen - Jan van Dijk"},
        {"", "", "Jan van Dijk", " - Jan van Dijk"},
        {"Jansen BV", "", "", "Jansen BV - "},
    };
    for (const auto& c : cases) EXPECT_EQ(instantiePersoon(c.officieel, c.naam, c.persoon), c.expected) << c.expected;
}

TEST(FunctieFields, PrefillsLeftUntouchedAreEmptied) {
    // A mobile number that holds nothing beyond the prefilled "06", even with spaces around it,
    // counts as untouched and is emptied. One digit group more and the text is kept as typed.
    EXPECT_EQ(onLeaveMobiel(" 06 "), "");
    EXPECT_EQ(onLeaveMobiel("06 12345678"), "06 12345678");
    // The prefill for an address is the domain with its @. With nothing typed in front of it, it
    // isn't an address and must not reach the record.
    EXPECT_EQ(onLeaveEmail("@jansen.nl"), "");
    EXPECT_EQ(onLeaveEmail("piet@jansen.nl"), "piet@jansen.nl");
    EXPECT_EQ(mailDomain("info@jansen.nl"), "@jansen.nl");
    EXPECT_EQ(mailDomain("geen adres"), "");
}

// Gives each test one organisation and one person that a position can link. The rules take a map
// of column values and a StoreContext, and the helpers below build both, so a test states only
// what differs from a valid position.
class FunctieDatabaseTest : public tessivo::test::RelationSuite<FunctieDatabaseTest> {
protected:
    void SetUp() override {
        RelationSuite::SetUp();
        // A fatal failure in the base SetUp returns only from that function. Without this check
        // the records below would be added to a database that isn't ready.
        if (HasFatalFailure()) return;
        // The country comes first because the organisation takes its id as mail country. Its +32
        // differs from the company country set in context(), so a telephone number shows which of
        // the two countries was used.
        belgie_ = add("Land", {{"landnaam", Value("Belgie")}, {"tel_landnummer", Value("+32")}});
        instantie_ = add("Instantie", {{"naam", Value("Jansen")},
                                       {"naam_officieel", Value("Jansen BV")},
                                       {"id_post_land", Value(belgie_)}});
        persoon_ = add("Persoon", {{"voornaam", Value("Jan")}, {"naam_volledig_informeel", Value("Jan van Dijk")}});
    }

    // With no settings given the duplicate question is off. The context has no ownId, so the
    // values count as a new position until a test sets one.
    StoreContext context(stdapp::persoon::Settings settings = {}) {
        StoreContext c;
        c.database = &database();
        c.companyCountry = "Nederland";
        c.settings = std::move(settings);
        // A fixed stamp lets the creation date be compared literally.
        c.stamp = "2024/03/07 09:05:02";
        return c;
    }
    // The given fields are laid over a position that already has both links, so passing an empty
    // Value for id_persoon takes that link away again, and passing another id replaces it.
    ValuesMap card(const ValuesMap& fields) {
        ValuesMap v = newValues("Functie", {{"id_instantie", Value(instantie_)}, {"id_persoon", Value(persoon_)}});
        for (const auto& [column, value] : fields) v[column] = value;
        return v;
    }

    std::int64_t belgie_ = 0;
    std::int64_t instantie_ = 0;
    std::int64_t persoon_ = 0;
};

TEST_F(FunctieDatabaseTest, StoreNeedsBothLinks) {
    const struct {
        const char* label;
        const char* missing;
        const char* message;
        const char* title;
    } cases[] = {
        {"no organisation", "id_instantie", "Please enter company", "Invalid company"},
        {"no person", "id_persoon", "Please select person", "Invalid person"},
    };
    for (const auto& c : cases) {
        // Each case gets its own seam, so the count of one message below isn't disturbed by the
        // case before it.
        vexa::gui::ScriptedDialogSeam seam;
        vexa::gui::ScopedDialogSeam scoped(seam);
        ValuesMap v = card({{c.missing, Value()}});
        const StoreOutcome out = storeRules(v, context());
        EXPECT_FALSE(out.accepted) << c.label;
        EXPECT_EQ(out.focus, c.missing) << c.label;
        ASSERT_EQ(seam.asked().size(), 1u) << c.label;
        EXPECT_EQ(seam.asked()[0].message, c.message) << c.label;
        EXPECT_EQ(seam.asked()[0].title, c.title) << c.label;
        // A refused store must leave the display text unset: the link checks come before the
        // values are derived.
        EXPECT_TRUE(v["instantie_Persoon"].isNone()) << c.label;
    }
}

TEST_F(FunctieDatabaseTest, StoreDerivesTheDisplayTextAndTelephoneFormat) {
    ValuesMap v = card({{"telefoon", Value("02 123 45 67")}, {"mobiel", Value("")}});
    ASSERT_TRUE(storeRules(v, context()).accepted);
    EXPECT_EQ(text(v, "instantie_Persoon"), "Jansen BV - Jan van Dijk");
    // The zero in "02" is dropped behind the country number, which turns "02 123 45 67" into "+32
    // 2 123 45 67".
    EXPECT_EQ(text(v, "telefoon"), "+32 2 123 45 67") << "the organisation's mail country";
    EXPECT_EQ(text(v, "datum_aangemaakt"), "2024/03/07 09:05:02");
    // storeRules only prepares the map; addObject writes it. This shows that the shipped table
    // accepts the derived values.
    EXPECT_NO_THROW(database().getTableByName("Functie").addObject(v));

    // An organisation without an official name gives its short name.
    const std::int64_t kort = add("Instantie", {{"naam", Value("Kort")}});
    ValuesMap w = card({{"id_instantie", Value(kort)}});
    ASSERT_TRUE(storeRules(w, context()).accepted);
    EXPECT_EQ(text(w, "instantie_Persoon"), "Kort - Jan van Dijk");
}

TEST_F(FunctieDatabaseTest, OnePositionPerPersonAndOrganisation) {
    // The question is asked only when this setting holds the text "True".
    const stdapp::persoon::Settings once{{"function_company_person", "True"}};
    ValuesMap first = card({});
    ASSERT_TRUE(storeRules(first, context(once)).accepted);
    // The record has to be written here, since the later checks look for a position with the same
    // two links in the database.
    const std::int64_t firstId = database().getTableByName("Functie").addObject(first)->getId();

    // Editing the existing position itself finds no duplicate.
    StoreContext editing = context(once);
    // With its own id in the context the position is left out of the search. Otherwise every later
    // edit of it would find itself as a duplicate.
    editing.ownId = firstId;
    EXPECT_TRUE(storeRules(first, editing).accepted);
    EXPECT_TRUE(answers_.asked().empty());

    // Without the setting, no question.
    ValuesMap free = card({});
    EXPECT_TRUE(storeRules(free, context()).accepted);

    // The answer is queued first because the question is asked, and answered, inside storeRules.
    answers_.answerNext(Button::No);
    ValuesMap second = card({});
    const StoreOutcome out = storeRules(second, context(once));
    EXPECT_FALSE(out.accepted);
    EXPECT_EQ(out.duplicateFields, (std::vector<std::string>{"id_instantie", "id_persoon"}));
    // One question in total also proves that the store without the setting asked nothing, although
    // its links were already taken.
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].message,
              "The following fields or combination of fields is not unique:\nid_instantie, id_persoon\n Are u sure u "
              "want to save?");
    EXPECT_EQ(answers_.asked()[0].title, "Not unique fields");

    // The same values pass once the user says Yes, so the rule warns about a duplicate and doesn't
    // forbid it.
    answers_.answerNext(Button::Yes);
    EXPECT_TRUE(storeRules(second, context(once)).accepted);
}

TEST_F(FunctieDatabaseTest, DisplayTextsFollowRenamesOnEveryWorkstation) {
    ValuesMap v = card({});
    ASSERT_TRUE(storeRules(v, context()).accepted);
    const std::int64_t functie = database().getTableByName("Functie").addObject(v)->getId();
    // This text is written by hand in the form the rules would give, so a later rewrite of it can
    // only come from a changed name.
    const std::int64_t other = add("Functie", {{"id_instantie", Value(instantie_)},
                                               {"id_persoon", Value(add("Persoon", {{"naam_volledig_informeel",
                                                                                     Value("Piet")}}))},
                                               {"instantie_Persoon", Value("Jansen BV - Piet")}});
    // The second workstation has read the position before the rename.
    ASSERT_EQ(read("Functie", functie, "instantie_Persoon", workstation(1)), Value("Jansen BV - Jan van Dijk"));

    vexa::persistence::Table& persoon = database().getTableByName("Persoon");
    auto record = persoon.getObjectById(persoon_);
    record->set("naam_volledig_informeel", Value("Jan de Vries"));
    // Changing the person through the table leaves the position's stored text as it was. It
    // follows only when updatePersoonInstantie is called.
    persoon.updateObject(*record);
    // The condition picks the positions to look at and the result counts those rewritten: here
    // one, as the other position belongs to another person.
    EXPECT_EQ(updatePersoonInstantie(database(), {Condition::equals("Functie", "id_persoon", persoon_)}), 1);
    EXPECT_EQ(read("Functie", functie, "instantie_Persoon", workstation(1)), Value("Jansen BV - Jan de Vries"));
    EXPECT_EQ(read("Functie", other, "instantie_Persoon"), Value("Jansen BV - Piet")) << "another person's position";

    vexa::persistence::Table& instantie = database().getTableByName("Instantie");
    auto org = instantie.getObjectById(instantie_);
    // Without an official name the text falls back to the short one, so "Jansen BV - Piet" becomes
    // "Jansen - Piet". Both positions link this organisation, hence the count of two.
    org->set("naam_officieel", Value());
    instantie.updateObject(*org);
    EXPECT_EQ(updatePersoonInstantie(database(), {Condition::equals("Functie", "id_instantie", instantie_)}), 2);
    EXPECT_EQ(read("Functie", functie, "instantie_Persoon", workstation(1)), Value("Jansen - Jan de Vries"));
    EXPECT_EQ(read("Functie", other, "instantie_Persoon", workstation(1)), Value("Jansen - Piet"));
    // Nothing changed: nothing written.
    EXPECT_EQ(updatePersoonInstantie(database(), {Condition::equals("Functie", "id_instantie", instantie_)}), 0);
}

TEST_F(FunctieDatabaseTest, DeleteOffersNotesAndKeepsCharacteristicLinks) {
    const std::int64_t functie = add("Functie", {{"id_instantie", Value(instantie_)}, {"id_persoon", Value(persoon_)}});
    add("Notitie", {{"id_functie", Value(functie)}});
    add("Kenmerk_Koppeling", {{"id_functie", Value(functie)}});
    // One answer is enough for two messages: the first asks, the second only reports that the
    // notes are gone.
    answers_.answerNext(Button::Yes);
    deleteRules(database(), functie);
    ASSERT_EQ(answers_.asked().size(), 2u);
    EXPECT_EQ(answers_.asked()[0].message, "Do you wish to delete all notes from this function?");
    EXPECT_EQ(answers_.asked()[1].message, "The notes of this position are deleted");
    EXPECT_TRUE(database().getTableByName("Notitie").getIdList().empty());
    // The link to the characteristic stays even though it names this position; only the notes are
    // offered for deletion.
    EXPECT_EQ(database().getTableByName("Kenmerk_Koppeling").getIdList().size(), 1u);
}

}  // namespace
