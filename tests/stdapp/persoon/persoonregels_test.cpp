// The person rules: names, salutations and address lines as tables of
// cases; the store and delete rules against a real database with the
// shipped schema, questions answered through a scripted dialog seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include <pugixml.hpp>

#include "stdapp/persoon/persoonregels.h"
#include "stdapp/persoon/volgnummerpersoon.h"
#include "support/atonce.h"
#include "support/testdatabase.h"
#include "support/testworkstation.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/persistence/conditions.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace {

using namespace stdapp::persoon;
using vexa::Value;
using vexa::gui::Button;
using vexa::persistence::Condition;
using vexa::persistence::Database;
using vexa::persistence::Table;

// In-memory country for the derivation tests that need no database. Both positions take their
// ordinary order here, street before house number and postcode before town; the address test flips
// them on a copy. The database tests do not use this value: they read the Land row that SetUp
// adds, so a changed salutation has to be changed in both places.
PersoonLand nederland() {
    PersoonLand l;
    l.land.landnaam = "Nederland";
    l.land.tel_landnummer = "+31";
    l.land.postcodeformat = "9999 AA";
    l.land.adresaanhef_mannelijk = "De heer";
    l.land.adresaanhef_vrouwelijk = "Mevrouw";
    l.aanhef_formeel_mannelijk = "Geachte heer";
    l.aanhef_formeel_vrouwelijk = "Geachte mevrouw";
    l.aanhef_informeel_mannelijk = "Beste";
    l.aanhef_informeel_vrouwelijk = "Beste";
    l.positie_huisnummer = "Achter straatnaam";
    l.positie_postcode = "Voor plaatsnaam";
    l.afsluiting = "Met vriendelijke groet,";
    return l;
}

// Puts only the named columns in the map, each as text. A column that is left out is absent rather
// than empty, so these tables also check that the rules cope with missing keys. Cards for the
// store rules go through newCard instead, which supplies the other columns.
ValuesMap person(std::initializer_list<std::pair<const char*, const char*>> fields) {
    ValuesMap v;
    for (const auto& [column, value] : fields) v[column] = Value(value);
    return v;
}

// ---- initials ------------------------------------------------------------

TEST(InitialsFromFirstName, Cases) {
    // Each word gives its first character in upper case and a full stop, and extra spaces before,
    // between or after words add nothing. The last case guards against taking a first byte: É is
    // more than one byte in UTF-8 and has to come out whole.
    const struct {
        const char* voornaam;
        const char* expected;
    } cases[] = {
        {"Jan pieter", "J.P."}, {"jan", "J."}, {"  Jan   Pieter  ", "J.P."}, {"", ""}, {"Émile", "É."},
    };
    for (const auto& c : cases) EXPECT_EQ(initialsFromFirstName(c.voornaam), c.expected) << c.voornaam;
}

// The result is an instruction to the card: a string is to be filled in, nullopt means leave the
// field as it is. Initials already present win over the first name, and a blank first name gives
// nullopt rather than an empty string.
TEST(OnLeaveVoornaam, FillsOnlyAnEmptyInitialsField) {
    EXPECT_EQ(onLeaveVoornaam(person({{"voornaam", "Jan pieter"}})), "J.P.");
    EXPECT_EQ(onLeaveVoornaam(person({{"voornaam", "Jan"}, {"voorletters", "X."}})), std::nullopt);
    EXPECT_EQ(onLeaveVoornaam(person({{"voornaam", "  "}})), std::nullopt);
}

// ---- names ---------------------------------------------------------------

TEST(DeriveNames, Cases) {
    // The expected names are filled by position, and they are all text, so reordering the members
    // of Namen would still compile but compare the wrong ones. The search name is the first name,
    // " - " and the formal name with its salutation: "Jan" and "De heer J. van Dijk" give "Jan -
    // De heer J. van Dijk". Without a first name the dash goes too. Without a surname the first
    // name stands in for the formal name, hence "Piet - Piet".
    const struct {
        const char* label;
        ValuesMap values;
        // False turns "j.p." into "J.P."; true keeps the initials as they were entered. The two
        // cases with "j.p." differ in this flag and in the gender.
        bool initialenAlsGetypt;
        Namen expected;
    } cases[] = {
        {"a man with a particle",
         person({{"voornaam", "Jan"}, {"tussenvoegsel", "van"}, {"achternaam", "Dijk"}, {"voorletters", "J."},
                 {"geslacht", "Man"}}),
         false,
         {"Jan", "Dijk", "Jan van Dijk", "De heer Jan van Dijk", "J. van Dijk", "De heer J. van Dijk",
          "Jan - De heer J. van Dijk"}},
        {"a woman",
         person({{"voornaam", "Anna"}, {"tussenvoegsel", "de"}, {"achternaam", "Boer"}, {"voorletters", "A."},
                 {"geslacht", "Vrouw"}}),
         false,
         {"Anna", "Boer", "Anna de Boer", "Mevrouw Anna de Boer", "A. de Boer", "Mevrouw A. de Boer",
          "Anna - Mevrouw A. de Boer"}},
        {"names in lower case are capitalised, mixed case stays",
         person({{"voornaam", "jan"}, {"achternaam", "de vries"}, {"geslacht", "Onbekend"}}),
         false,
         {"Jan", "De vries", "Jan De vries", "Jan De vries", "De vries", "De vries", "Jan - De vries"}},
        {"initials in upper case", person({{"achternaam", "Dijk"}, {"voorletters", "j.p."}, {"geslacht", "Man"}}), false,
         {"", "Dijk", "Dijk", "De heer Dijk", "J.P. Dijk", "De heer J.P. Dijk", "De heer J.P. Dijk"}},
        {"initials as typed with the setting",
         person({{"achternaam", "Dijk"}, {"voorletters", "j.p."}, {"geslacht", "Onbekend"}}), true,
         {"", "Dijk", "Dijk", "Dijk", "j.p. Dijk", "j.p. Dijk", "j.p. Dijk"}},
        {"only a first name", person({{"voornaam", "Piet"}, {"geslacht", "Onbekend"}}), false,
         {"Piet", "", "Piet", "Piet", "Piet", "Piet", "Piet - Piet"}},
    };
    for (const auto& c : cases) {
        const auto n = deriveNames(c.values, nederland(), c.initialenAlsGetypt);
        // Fatal, because the lines below dereference the result. A failing case therefore ends the
        // whole table, while the EXPECT lines let the other cases run on.
        ASSERT_TRUE(n) << c.label;
        EXPECT_EQ(n->voornaam, c.expected.voornaam) << c.label;
        EXPECT_EQ(n->achternaam, c.expected.achternaam) << c.label;
        EXPECT_EQ(n->informeel, c.expected.informeel) << c.label;
        EXPECT_EQ(n->informeelMetAanhef, c.expected.informeelMetAanhef) << c.label;
        EXPECT_EQ(n->formeel, c.expected.formeel) << c.label;
        EXPECT_EQ(n->formeelMetAanhef, c.expected.formeelMetAanhef) << c.label;
        EXPECT_EQ(n->zoeknaam, c.expected.zoeknaam) << c.label;
    }
    // A first name or a surname is required. A first name of spaces counts as empty, and initials
    // alone do not make a name, so there is no result at all. The store rules turn the same
    // situation into a refusal.
    EXPECT_FALSE(deriveNames(person({{"voornaam", " "}, {"voorletters", "J."}}), nederland(), false));
}

TEST(DeriveSalutations, Cases) {
    // The salutation for an unknown gender is emptied explicitly, so the case does not depend on
    // the default that PersoonLand gives it.
    PersoonLand zonder = nederland();
    zonder.aanhef_formeel_onbekend = "";
    // The formal line capitalises the particle because no first name precedes it: "van" and "Dijk"
    // become "Van Dijk", where the full name keeps "Jan van Dijk". The last case fixes what is
    // left when parts are missing: an empty salutation still leaves the space before the name, and
    // an informal line without a first name is just the comma.
    const struct {
        const char* label;
        ValuesMap values;
        PersoonLand land;
        const char* formeel;
        const char* informeel;
    } cases[] = {
        {"a man", person({{"voornaam", "Jan"}, {"tussenvoegsel", "van"}, {"achternaam", "Dijk"}, {"geslacht", "Man"}}),
         nederland(), "Geachte heer Van Dijk,", "Beste Jan,"},
        {"a woman", person({{"voornaam", "Anna"}, {"tussenvoegsel", "de"}, {"achternaam", "Boer"}, {"geslacht", "Vrouw"}}),
         nederland(), "Geachte mevrouw De Boer,", "Beste Anna,"},
        {"unknown gender without a salutation starts with a space",
         person({{"achternaam", "Dijk"}, {"geslacht", "Onbekend"}}), zonder, " Dijk,", ","},
    };
    for (const auto& c : cases) {
        const Aanhef a = deriveSalutations(c.values, c.land);
        EXPECT_EQ(a.formeel, c.formeel) << c.label;
        EXPECT_EQ(a.informeel, c.informeel) << c.label;
    }
}

TEST(DeriveAddressLines, Cases) {
    // Both positions are reversed together, so one case covers the house number before the street
    // and the town before the postcode.
    PersoonLand voor = nederland();
    voor.positie_huisnummer = "Voor straatnaam";
    voor.positie_postcode = "Achter plaatsnaam";
    // Postcode and town are separated by two spaces in either order. The block joins only the
    // lines that have text, so a missing street leaves no blank first line. The second street line
    // appears in the block, between street and town, but not in the single address line.
    const struct {
        const char* label;
        ValuesMap values;
        PersoonLand land;
        Adresregels expected;
    } cases[] = {
        {"street first, postcode first",
         person({{"straatnaam", "Dorpsstraat"}, {"huisnummer", "12"}, {"postcode", "1234 AB"}, {"woonplaats", "ERGENS"}}),
         nederland(), {"Dorpsstraat 12", "1234 AB  ERGENS", "Dorpsstraat 12\n1234 AB  ERGENS"}},
        {"house number first, town first",
         person({{"straatnaam", "Dorpsstraat"}, {"huisnummer", "12"}, {"postcode", "1234"}, {"woonplaats", "Gent"},
                 {"straatnaam2", "Achterom"}}),
         voor, {"12 Dorpsstraat", "Gent  1234", "12 Dorpsstraat\nAchterom\nGent  1234"}},
        {"only postcode and town", person({{"postcode", "1234 AB"}, {"woonplaats", "ERGENS"}}), nederland(),
         {"", "1234 AB  ERGENS", "1234 AB  ERGENS"}},
        {"nothing", person({}), nederland(), {"", "", ""}},
    };
    for (const auto& c : cases) {
        const Adresregels r = deriveAddressLines(c.values, c.land);
        EXPECT_EQ(r.adres, c.expected.adres) << c.label;
        EXPECT_EQ(r.postcodeWoonplaats, c.expected.postcodeWoonplaats) << c.label;
        EXPECT_EQ(r.adresblok, c.expected.adresblok) << c.label;
    }
}

// Both "True" and "Ja" switch a setting on, and "False" leaves its column out. The vectors are
// compared in order: the initials come first although their setting is written last. The postcode
// setting yields two columns, since a postcode is only compared together with its house number.
TEST(DuplicateColumns, FollowTheSettings) {
    EXPECT_TRUE(duplicateColumns({}).empty());
    EXPECT_EQ(duplicateColumns({{"person_fname", "True"}, {"person_lname", "True"}}),
              (std::vector<std::string>{"voornaam", "achternaam"}));
    EXPECT_EQ(duplicateColumns({{"person_pcode", "Ja"}, {"person_email", "False"}, {"person_sofi", "True"},
                                {"person_iletters", "True"}}),
              (std::vector<std::string>{"initialen", "postcode", "huisnummer", "sofinummer"}));
}

// ---- against the database ------------------------------------------------

class PersoonDatabaseTest : public tessivo::test::DatabaseSuite<PersoonDatabaseTest> {
protected:
    // Hides the base's static function of the same name, so the base has to be called by hand, and
    // first. The schema is parsed once for the suite and kept in a static member, because a
    // pugixml node is only a handle into its document and workstation() passes such a node to each
    // Database.
    static void SetUpTestSuite() {
        DatabaseSuite::SetUpTestSuite();
        schema_ = std::make_unique<pugi::xml_document>();
        schema_->load_file(TESSIVO_SOURCE_DIR "/xml/database.xml");
    }
    // The workstations go first, so that their Database objects are gone before the base suite
    // takes down what they were opened on.
    static void TearDownTestSuite() {
        workstations_.clear();
        DatabaseSuite::TearDownTestSuite();
    }

    // The databases outlive a single test, so every test starts by emptying the tables it may
    // touch. Rows that refer to a person go before Persoon itself, and Land goes after it.
    // Emptying Volgnummer_Persoon restarts the numbering, which is why the tests can expect 1 as
    // the first number taken.
    void SetUp() override {
        DatabaseSuite::SetUp();
        // A fatal assertion in the base only returns from the base's SetUp, so it has to be
        // checked here before the database is used.
        if (HasFatalFailure()) return;
        for (const char* t : {"Kenmerk_Koppeling", "Correspondentie", "Document", "Notitie", "Functie", "Medewerker",
                              "Instantie", "Persoon", "Land", "Volgnummer_Persoon"}) {
            Table& table = database().getTableByName(t);
            for (std::int64_t id : table.getIdList()) table.removeObjectById(id);
        }
        // The only country in the table, and the one the store rules should find as the default.
        // Its id is kept so that a test can compare id_land with it. It has salutations for a man
        // but no letter salutations for a woman, which is enough for the person stored here.
        landId_ = add("Land", {{"landnaam", "Nederland"},
                               {"landnaam_officieel", "Nederland"},
                               {"tel_landnummer", "+31"},
                               {"postcodeformat", "9999 AA"},
                               {"adresaanhef_mannelijk", "De heer"},
                               {"adresaanhef_vrouwelijk", "Mevrouw"},
                               {"aanhef_formeel_mannelijk", "Geachte heer"},
                               {"aanhef_informeel_mannelijk", "Beste"},
                               {"afsluiting", "Met vriendelijke groet,"}});
    }

    // The suite's workstations, made once: the first is the test's own.
    static Database& workstation(std::size_t i) {
        // Opens workstations until index i exists, all on the suite's one database. The vector
        // holds pointers, so a reference returned earlier stays valid when the vector grows. The
        // growing itself is not guarded: a test with threads must ask for its workstations before
        // it starts them.
        while (workstations_.size() <= i) {
            auto db = std::make_unique<Database>(schema_->document_element().first_child(), PersoonDatabaseTest::db().server().host,
                                                 PersoonDatabaseTest::db().path(), PersoonDatabaseTest::db().password());
            // Initialised before it enters the list, so an exception here leaves no half-opened
            // workstation for the next test to pick up.
            db->initialize();
            workstations_.push_back(std::move(db));
        }
        return *workstations_[i];
    }
    static Database& database() { return workstation(0); }

    // The default argument is evaluated at each call, so it opens the first workstation when
    // needed. Returns the id of the new row.
    static std::int64_t add(const std::string& tableName, const ValuesMap& values, Database& on = database()) {
        return tessivo::test::addRecord(on.getTableByName(tableName), values);
    }

    // A context that asks nothing by default: without settings there is no duplicate check. The
    // number comes from the real counter in the database, and the fixed stamp lets the creation
    // and change dates be compared exactly.
    StoreContext context(Settings settings = {}) {
        StoreContext c;
        c.database = &database();
        // Lower case on purpose: the row is called "Nederland", so the lookup has to ignore case.
        c.companyCountry = "nederland";
        c.settings = std::move(settings);
        c.takeSequenceNumber = [] { return takeVolgnummerPersoon(database()); };
        c.stamp = "2024/03/07 09:05:02";
        return c;
    }

    // A new person's card values: every column at its default, then `fields`.
    static ValuesMap newCard(const ValuesMap& fields) {
        return tessivo::test::withDefaults(database().getTableByName("Persoon"), fields);
    }

    // The number the next store will take, or 0 when there is no counter row because no number was
    // ever taken. After one store that took 1 this gives 2.
    static std::int64_t counter() {
        Table& t = database().getTableByName("Volgnummer_Persoon");
        const auto ids = t.getIdList({}, "id", true);
        if (ids.empty()) return 0;
        // Drops the cached record so that the number is read from the database again, not from an
        // object loaded before the counter moved.
        t.removeFromCache(ids.front());
        return t.getObjectById(ids.front())->get("nummer").asInt();
    }

    // The order of these two matters: the scoped seam refers to the answers, so they must be
    // constructed before it and destroyed after it.
    vexa::gui::ScriptedDialogSeam answers_;
    vexa::gui::ScopedDialogSeam seam_{answers_};
    std::int64_t landId_ = 0;

    static inline std::unique_ptr<pugi::xml_document> schema_;
    static inline std::vector<std::unique_ptr<Database>> workstations_;
};

const ValuesMap kJanVanDijk{{"voornaam", Value("Jan")},   {"tussenvoegsel", Value("van")},
                            {"achternaam", Value("Dijk")}, {"voorletters", Value("J.")},
                            {"geslacht", Value("Man")},    {"straatnaam", Value("Dorpsstraat")},
                            {"huisnummer", Value("12")},   {"postcode", Value("1234ab")},
                            {"woonplaats", Value("Ergens")}, {"telefoon", Value("020 1234567")},
                            {"website", Value("www.")}};

TEST_F(PersoonDatabaseTest, StoreDerivesEveryField) {
    ValuesMap v = newCard(kJanVanDijk);
    ASSERT_TRUE(storeRules(v, context()).accepted);
    // With a default country, a name and no duplicate settings there is nothing to ask.
    EXPECT_TRUE(answers_.asked().empty());
    // The derived fields build on the tidied ones, so the order of the steps shows here. The
    // kixcode is the formatted postcode without its space followed by the house number, "1234 AB"
    // and "12" giving "1234AB12", and the address block already has the town in capitals.
    const std::map<std::string, std::string> expected{
        {"naam_volledig_informeel", "Jan van Dijk"},
        {"naam_volledig_informeel_c", "De heer Jan van Dijk"},
        {"naam_volledig_formeel", "J. van Dijk"},
        {"naam_volledig_formeel_c", "De heer J. van Dijk"},
        {"zoeknaam", "Jan - De heer J. van Dijk"},
        {"brief_aanhef", "Geachte heer Van Dijk,"},
        {"brief_aanhef_inf", "Beste Jan,"},
        {"brief_afsluiting", "Met vriendelijke groet,"},
        {"adres", "Dorpsstraat 12"},
        {"postcode", "1234 AB"},
        {"woonplaats", "ERGENS"},
        {"postcode_woonplaats", "1234 AB  ERGENS"},
        {"adresblok", "Dorpsstraat 12\n1234 AB  ERGENS"},
        {"kixcode", "1234AB12"},
        {"telefoon", "020 1234567"},
        {"website", ""},
        {"datum_aangemaakt", "2024/03/07 09:05:02"},
        {"datum_gewijzigd", "2024/03/07 09:05:02"},
    };
    for (const auto& [column, value] : expected) EXPECT_EQ(text(v, column), value) << column;
    EXPECT_EQ(v["id_land"], Value(landId_));
    EXPECT_EQ(v["volgnummer"], Value(1));
    // The counter holds the next number, not the last one given: the card took 1 and left 2.
    EXPECT_EQ(counter(), 2);
    // The values are storable as they are.
    EXPECT_NO_THROW(database().getTableByName("Persoon").addObject(v));
}

TEST_F(PersoonDatabaseTest, CountryRefusals) {
    const struct {
        const char* label;
        const char* companyCountry;
        const char* message;
    } cases[] = {
        {"no company country", "", "Please enter country"},
        {"no Land of that name", "Belgie", "Please enter country, no default available"},
    };
    for (const auto& c : cases) {
        // Each case gets its own seam, so asked() starts empty and a message from the previous
        // case cannot be counted.
        vexa::gui::ScriptedDialogSeam seam;
        vexa::gui::ScopedDialogSeam scoped(seam);
        StoreContext ctx = context();
        ctx.companyCountry = c.companyCountry;
        ValuesMap v = newCard(kJanVanDijk);
        const StoreOutcome out = storeRules(v, ctx);
        EXPECT_FALSE(out.accepted) << c.label;
        ASSERT_EQ(seam.asked().size(), 1u) << c.label;
        EXPECT_EQ(seam.asked()[0].message, c.message) << c.label;
        EXPECT_EQ(seam.asked()[0].title, "Invalid country") << c.label;
        EXPECT_TRUE(v["id_land"].isNone()) << c.label;
    }
    // The country is settled before a number is taken, so a refusal leaves no gap in the
    // numbering. The counter row does not even exist yet.
    EXPECT_EQ(counter(), 0) << "a refused store takes no number";
}

// Initials without a first name or surname are refused, and the outcome names the field that
// should get the focus. The rules work on the caller's map directly, so what ran before the
// refusal stays: the town is in capitals, while the names are still empty and no number was taken.
TEST_F(PersoonDatabaseTest, NoNameRefusesAfterTheEarlierSteps) {
    ValuesMap v = newCard({{"voorletters", Value("J.")}, {"woonplaats", Value("ergens")}});
    const StoreOutcome out = storeRules(v, context());
    EXPECT_FALSE(out.accepted);
    EXPECT_EQ(out.focus, "achternaam");
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].message, "Please enter first and/or lastname");
    EXPECT_EQ(answers_.asked()[0].title, "Invalid name");
    EXPECT_EQ(text(v, "woonplaats"), "ERGENS") << "steps before the refusal keep their changes";
    EXPECT_EQ(text(v, "naam_volledig_informeel"), "");
    EXPECT_TRUE(v["volgnummer"].isNone());
    EXPECT_EQ(counter(), 0);
}

TEST_F(PersoonDatabaseTest, DuplicateCheckPerSetting) {
    ValuesMap existing = newCard(kJanVanDijk);
    existing["email"] = Value("jan@example.nl");
    existing["initialen"] = Value("JvD");
    existing["sofinummer"] = Value("123456789");
    // The row is added without the store rules, so nothing formats the postcode; it is written
    // here in its stored form.
    existing["postcode"] = Value("1234 AB");
    const std::int64_t existingId = database().getTableByName("Persoon").addObject(existing)->getId();
    Table& persoon = database().getTableByName("Persoon");

    // All compared columns must match on the same person: the right postcode with house number 14
    // is no duplicate of number 12. Case is ignored, and "D?jk*" finds "Dijk" because ? and * work
    // as wildcards. A column that is empty on the card drops out of both the comparison and the
    // text, so a card with only a surname is compared on that alone even with the e-mail setting
    // on.
    const struct {
        const char* label;
        Settings settings;
        ValuesMap card;
        bool duplicate;
        const char* columnText;
    } cases[] = {
        {"no setting: no check", {}, kJanVanDijk, false, ""},
        {"first and last name", {{"person_fname", "True"}, {"person_lname", "True"}},
         person({{"voornaam", "JAN"}, {"achternaam", "dijk"}}), true, "voornaam  + achternaam "},
        {"last name differs", {{"person_lname", "True"}}, person({{"achternaam", "Dijkstra"}}), false, "achternaam "},
        {"wildcards", {{"person_lname", "True"}}, person({{"achternaam", "D?jk*"}}), true, "achternaam "},
        {"initials", {{"person_iletters", "True"}}, person({{"initialen", "jvd"}}), true, "initialen "},
        {"postcode and house number", {{"person_pcode", "True"}},
         person({{"postcode", "1234 AB"}, {"huisnummer", "12"}}), true, "postcode  + huisnummer "},
        {"postcode with another house number", {{"person_pcode", "True"}},
         person({{"postcode", "1234 AB"}, {"huisnummer", "14"}}), false, "postcode  + huisnummer "},
        {"e-mail", {{"person_email", "True"}}, person({{"email", "JAN@example.nl"}}), true, "email "},
        {"citizen number", {{"person_sofi", "True"}}, person({{"sofinummer", "123456789"}}), true, "sofinummer "},
        {"empty fields are not compared", {{"person_lname", "True"}, {"person_email", "True"}},
         person({{"achternaam", "Dijk"}}), true, "achternaam "},
        {"nothing to compare", {{"person_email", "True"}}, person({}), false, ""},
    };
    for (const auto& c : cases) {
        // nullopt stands for a card that is not stored yet, so no person is left out of the
        // search. The column text is checked for every case, since it names what was compared even
        // when nothing was found.
        const Duplicates d = checkDuplicates(persoon, c.card, c.settings, std::nullopt);
        EXPECT_EQ(!d.ids.empty(), c.duplicate) << c.label;
        EXPECT_EQ(d.columnText, c.columnText) << c.label;
    }
    // Editing the existing person itself finds no duplicate.
    EXPECT_TRUE(checkDuplicates(persoon, kJanVanDijk, {{"person_lname", "True"}}, existingId).ids.empty());
}

TEST_F(PersoonDatabaseTest, DuplicateQuestionDecidesTheStore) {
    ValuesMap first = newCard(kJanVanDijk);
    ASSERT_TRUE(storeRules(first, context()).accepted);
    database().getTableByName("Persoon").addObject(first);
    // Two settings, three columns, as the question's text shows. The card has "1234ab" and the
    // stored person "1234 AB", and these have to count as the same postcode.
    const Settings settings{{"person_lname", "True"}, {"person_pcode", "True"}};

    // The answer must be queued before the store, which asks its question while it runs.
    answers_.answerNext(Button::No);
    ValuesMap second = newCard(kJanVanDijk);
    EXPECT_FALSE(storeRules(second, context(settings)).accepted);
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].title, "Not unique fields");
    EXPECT_EQ(answers_.asked()[0].message,
              "The following fields or combination of fields is not unique:\nachternaam  + postcode  + huisnummer \n "
              "Are u sure u want to save?");
    EXPECT_TRUE(second["volgnummer"].isNone()) << "refused before the number was taken";

    answers_.answerNext(Button::Yes);
    ValuesMap third = newCard(kJanVanDijk);
    EXPECT_TRUE(storeRules(third, context(settings)).accepted);
    // The first person took 1 and the refused card took nothing, so this one gets 2.
    EXPECT_EQ(third["volgnummer"], Value(2));

    // Without dialogs there is no question.
    StoreContext quiet = context(settings);
    // A duplicate does not block a store without dialogs; it is accepted as if the answer were
    // yes. The count stays at two, the No and the Yes above.
    quiet.interactive = false;
    ValuesMap fourth = newCard(kJanVanDijk);
    EXPECT_TRUE(storeRules(fourth, quiet).accepted);
    EXPECT_EQ(answers_.asked().size(), 2u);
}

TEST_F(PersoonDatabaseTest, SequenceNumbers) {
    ValuesMap typed = newCard(kJanVanDijk);
    typed["volgnummer"] = Value(500);
    ASSERT_TRUE(storeRules(typed, context()).accepted);
    EXPECT_EQ(typed["volgnummer"], Value(500));
    EXPECT_EQ(counter(), 0) << "a typed number leaves the counter alone";

    // Another person already holds the counter's number.
    database().getTableByName("Persoon").addObject(typed);
    // The counter now points at 500, the number the typed person holds. The next card takes it and
    // is refused, even though no duplicate setting is on.
    add("Volgnummer_Persoon", {{"nummer", Value(500)}});
    ValuesMap clash = newCard(kJanVanDijk);
    EXPECT_FALSE(storeRules(clash, context()).accepted);
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].message,
              "Cannot save card:\n\nSequence number already excists: '500' \nPlease set unique person sequence number.");
    EXPECT_EQ(answers_.asked()[0].title, "Cannot save card");
}

TEST_F(PersoonDatabaseTest, TwoWorkstationsTakeDifferentNumbers) {
    // Opened before the threads start, because workstation() may extend the shared vector. The
    // first workstation already exists from SetUp.
    workstation(1);
    // One list per thread, so the threads share nothing but the database.
    std::vector<std::int64_t> taken[2];
    tessivo::test::runAtOnce([&](int which) {
        for (int i = 0; i < 5; ++i) taken[which].push_back(takeVolgnummerPersoon(workstation(which)));
    });
    std::set<std::int64_t> all;
    for (const auto& list : taken) all.insert(list.begin(), list.end());
    // Ten different values mean no number was given twice, and a range from 1 to 10 means none was
    // lost. The single row checked below matters because both start without a counter: they must
    // not each create their own.
    EXPECT_EQ(all.size(), 10u);
    EXPECT_EQ(*all.begin(), 1);
    EXPECT_EQ(*all.rbegin(), 10);
    EXPECT_EQ(database().getTableByName("Volgnummer_Persoon").getIdList().size(), 1u);
}

// ---- delete --------------------------------------------------------------

TEST_F(PersoonDatabaseTest, DeleteRefusesAnEmployeeAfterLockingThePositions) {
    const std::int64_t id = add("Persoon", {{"achternaam", Value("Dijk")}});
    const std::int64_t functie = add("Functie", {{"id_persoon", Value(id)}});
    add("Medewerker", {{"inlognaam", Value("jan")}, {"id_persoon", Value(id)}});
    add("Notitie", {{"id_persoon", Value(id)}});
    // Filled with the positions that were locked, also when the delete is refused, so the caller
    // knows which locks it has to release.
    std::vector<std::int64_t> locked;
    EXPECT_FALSE(deleteRules(database(), id, locked));
    EXPECT_EQ(locked, std::vector<std::int64_t>{functie});
    ASSERT_EQ(answers_.asked().size(), 1u) << "notes are not asked about";
    EXPECT_EQ(answers_.asked()[0].message, "You cannot delete this person. He/she is an employee.");
    // The refusal comes before any linked record is touched.
    EXPECT_EQ(database().getTableByName("Notitie").getIdList().size(), 1u);
}

TEST_F(PersoonDatabaseTest, DeleteRefusedWhileAPositionIsEdited) {
    const std::int64_t id = add("Persoon", {{"achternaam", Value("Dijk")}});
    const std::int64_t functie = add("Functie", {{"id_persoon", Value(id)}});
    // The second workstation plays another user with the position open. Without this lock the test
    // would prove nothing, hence the ASSERT.
    ASSERT_TRUE(workstation(1).getTableByName("Functie").lockRecord(functie).acquired);
    std::vector<std::int64_t> locked;
    EXPECT_FALSE(deleteRules(database(), id, locked));
    // Released before the assertions below, since a failing ASSERT returns at once and would leave
    // the lock held.
    workstation(1).getTableByName("Functie").releaseRecord(functie);
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].message, "You can't delete a Person while a linked Function is in editmode");
}

TEST_F(PersoonDatabaseTest, DeleteOffersNotesAndCorrespondence) {
    // Both answers allow the delete; they only decide what happens to the notes and letters. Each
    // round makes its own person and its own linked records.
    for (Button answer : {Button::No, Button::Yes}) {
        const std::int64_t id = add("Persoon", {{"achternaam", Value("Dijk")}});
        const std::int64_t note = add("Notitie", {{"id_persoon", Value(id)}});
        const std::int64_t doc = add("Document", {});
        const std::int64_t letter = add("Correspondentie", {{"id_persoon", Value(id)}, {"id_document", Value(doc)}});
        add("Functie", {{"id_persoon", Value(id)}});
        add("Kenmerk_Koppeling", {{"id_persoon", Value(id)}});
        vexa::gui::ScriptedDialogSeam seam({answer, answer});
        vexa::gui::ScopedDialogSeam scoped(seam);
        std::vector<std::int64_t> locked;
        EXPECT_TRUE(deleteRules(database(), id, locked));
        // The locks on the positions are given back before afterDelete removes those rows.
        for (std::int64_t f : locked) database().getTableByName("Functie").releaseRecord(f);
        const bool gone = answer == Button::Yes;
        // Looks for one id instead of counting rows, because the records kept in the No round are
        // still there during the Yes round.
        auto exists = [&](const char* table, std::int64_t rid) {
            const auto ids = database().getTableByName(table).getIdList();
            return std::find(ids.begin(), ids.end(), rid) != ids.end();
        };
        EXPECT_EQ(exists("Notitie", note), !gone);
        EXPECT_EQ(exists("Correspondentie", letter), !gone);
        // A letter's document goes or stays together with the letter.
        EXPECT_EQ(exists("Document", doc), !gone);
        EXPECT_EQ(seam.asked().size(), gone ? 3u : 2u);  // the notes' confirmation on Yes

        // Positions and feature links are removed whatever was answered; no question covers them.
        afterDelete(database(), id);
        for (const char* t : {"Functie", "Kenmerk_Koppeling"})
            EXPECT_TRUE(database().getTableByName(t).getIdList({Condition::equals(t, "id_persoon", id)}).empty()) << t;
    }
}

}  // namespace
