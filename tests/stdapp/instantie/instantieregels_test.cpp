// The organisation rules: names, the two addresses with their countries,
// the duplicate check, the sequence number and the delete, against a real
// database with the shipped schema; questions answered through a scripted
// dialog seam.
#include <gtest/gtest.h>

#include <algorithm>

#include "stdapp/instantie/instantieregels.h"
#include "stdapp/instantie/volgnummerinstantie.h"
#include "support/relation_fixture.h"
#include "vexa/persistence/conditions.h"

namespace {

using namespace stdapp::instantie;
using stdapp::persoon::text;
using vexa::Value;
using vexa::gui::Button;
using vexa::persistence::Condition;

// vulNaam copies the filled name into the empty one, whichever of the two that is, and returns
// whether it copied. With both filled nothing is overwritten, and with both empty there is nothing
// to copy.
TEST(InstantieFields, NamesFillEachOther) {
    const struct {
        const char* naam;
        const char* officieel;
        bool copied;
        const char* naamAfter;
        const char* officieelAfter;
    } cases[] = {
        {"Jansen", "", true, "Jansen", "Jansen"},
        {"", "Jansen BV", true, "Jansen BV", "Jansen BV"},
        {"Jansen", "Jansen BV", false, "Jansen", "Jansen BV"},
        {"", "", false, "", ""},
    };
    for (const auto& c : cases) {
        ValuesMap v;
        // An empty text in the table leaves the column out of the map altogether, so these cases
        // cover a missing name rather than a stored empty one.
        if (*c.naam) v["naam"] = Value(c.naam);
        if (*c.officieel) v["naam_officieel"] = Value(c.officieel);
        EXPECT_EQ(vulNaam(v), c.copied) << c.naam << "/" << c.officieel;
        EXPECT_EQ(text(v, "naam"), c.naamAfter);
        EXPECT_EQ(text(v, "naam_officieel"), c.officieelAfter);
    }
}

TEST(InstantieFields, WebsiteKvkAndPostOfficeBox) {
    // A website is suggested for an info@ address in any case, from the part after the @. A
    // personal address such as piet@ gives nothing, and neither does info@ without a domain.
    EXPECT_EQ(suggestWebsite("info@jansen.nl"), "www.jansen.nl");
    EXPECT_EQ(suggestWebsite("INFO@jansen.nl"), "www.jansen.nl");
    EXPECT_EQ(suggestWebsite("piet@jansen.nl"), std::nullopt);
    EXPECT_EQ(suggestWebsite("info@"), std::nullopt);
    // Seven digits get a leading zero to make eight; a number that already has eight stays as it
    // is.
    EXPECT_EQ(kvkNumber("1234567"), "01234567");
    EXPECT_EQ(kvkNumber("12345678"), "12345678");
    // The whole street name has to be the word for a box, apart from case and surrounding blanks:
    // "postfach " counts, while "Postbusweg" only begins with such a word and is an ordinary
    // street.
    for (const char* box : {"PB", "Postbus", "postfach "}) EXPECT_TRUE(isPostOfficeBox(box)) << box;
    for (const char* street : {"Postbusweg", "Dorpsstraat", ""}) EXPECT_FALSE(isPostOfficeBox(street)) << street;
}

TEST(InstantieFields, DuplicateColumnsFollowTheSettings) {
    EXPECT_TRUE(duplicateColumns({}).empty());
    // "Ja" switches a check on just as "True" does, and "False" leaves the e-mail column out. The
    // setting company_pcode_number stands for two columns, postcode and house number. The result
    // has its own order: company_nameformal is listed last here but its column comes second.
    EXPECT_EQ(duplicateColumns({{"company_name", "True"}, {"company_pcode_number", "True"}, {"company_kvk", "True"},
                                {"company_email", "False"}, {"company_nameformal", "Ja"}}),
              (std::vector<std::string>{"naam", "naam_officieel", "post_postcode", "post_huisnummer", "kvknummer"}));
}

// Gives each test two countries with opposite address layouts, and a store context that a test can
// adjust before it calls storeRules.
class InstantieDatabaseTest : public tessivo::test::RelationSuite<InstantieDatabaseTest> {
protected:
    void SetUp() override {
        RelationSuite::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it is checked here
        // before the database is used.
        if (HasFatalFailure()) return;
        nederland_ = add("Land", {{"landnaam", Value("Nederland")},
                                  {"landnaam_officieel", Value("Nederland")},
                                  {"tel_landnummer", Value("+31")},
                                  {"postcodeformat", Value("9999 AA")}});
        // The Belgian layout puts the house number before the street and the postcode after the
        // town, which gives "7 Grote Markt" and "BRUSSEL  1000". The Dutch record sets neither
        // position and gets the order street, number, postcode, town.
        belgie_ = add("Land", {{"landnaam", Value("Belgie")},
                               {"landnaam_officieel", Value("België")},
                               {"tel_landnummer", Value("+32")},
                               {"postcodeformat", Value("9999")},
                               {"positie_huisnummer", Value("Voor straatnaam")},
                               {"positie_postcode", Value("Achter plaatsnaam")}});
    }

    // With the default empty settings no duplicate check takes place, so tests may store the same
    // name more than once. The stamp is fixed so that datum_aangemaakt can be compared exactly.
    StoreContext context(stdapp::persoon::Settings settings = {}) {
        StoreContext c;
        c.database = &database();
        // Written in lower case on purpose of the lookup: the Land record is called "Nederland"
        // and must still be found as the default mail country.
        c.companyCountry = "nederland";
        c.settings = std::move(settings);
        // The number is taken when storeRules calls this function, not when the context is made,
        // so a refused store can leave the counter untouched.
        c.takeSequenceNumber = [] { return takeVolgnummerInstantie(database()); };
        c.stamp = "2024/03/07 09:05:02";
        return c;
    }
    static ValuesMap card(const ValuesMap& fields) { return newValues("Instantie", fields); }

    std::int64_t nederland_ = 0;
    std::int64_t belgie_ = 0;
};

// Typed the way a user might, without the standard form: storing turns "1234ab" into "1234 AB" and
// "Ergens" into "ERGENS". It holds no name, so a test that expects acceptance has to add one.
const ValuesMap kPostadres{{"post_straatnaam", Value("Dorpsstraat")},
                           {"post_huisnummer", Value("12a")},
                           {"post_postcode", Value("1234ab")},
                           {"post_woonplaats", Value("Ergens")}};

TEST_F(InstantieDatabaseTest, StoreDerivesBothAddresses) {
    struct Case {
        const char* label;
        ValuesMap fields;
        std::map<std::string, std::string> expected;
        bool bezoekLandIsPost;  // else none, or Belgium when typed
    };
    ValuesMap withVisit = kPostadres;
    withVisit.insert({{"naam_officieel", Value("Jansen BV")},
                      {"bezoek_straatnaam", Value("Kerkplein")},
                      {"bezoek_huisnummer", Value("3")},
                      {"bezoek_postcode", Value("4321cd")},
                      {"bezoek_woonplaats", Value("Elders")},
                      {"telefoon", Value("020 1234567")},
                      {"website", Value("www.")}});
    ValuesMap mailOnly = kPostadres;
    mailOnly["naam"] = Value("Jansen");
    ValuesMap visitOnlyTown{{"naam", Value("Jansen")}, {"bezoek_woonplaats", Value("Elders")}};

    // The kixcode joins the postcode without its blank, the house number and, after an X, the
    // addition: "1234 AB" with "12a" becomes "1234AB12Xa", and "4321 CD" with "3" becomes
    // "4321CD3". An address block drops its empty parts, so a town alone gives the single line
    // "ELDERS".
    const Case cases[] = {
        {"a visiting address without its own country lies in the mail country",
         withVisit,
         {{"naam", "Jansen BV"},
          {"post_adres", "Dorpsstraat 12a"},
          {"post_postcode", "1234 AB"},
          {"post_woonplaats", "ERGENS"},
          {"post_postcode_woonplaats", "1234 AB  ERGENS"},
          {"post_adresblok", "Dorpsstraat 12a\n1234 AB  ERGENS"},
          {"post_kixcode", "1234AB12Xa"},
          {"bezoek_adres", "Kerkplein 3"},
          {"bezoek_postcode", "4321 CD"},
          {"bezoek_adresblok", "Kerkplein 3\n4321 CD  ELDERS"},
          {"bezoek_kixcode", "4321CD3"},
          {"website", ""},
          {"datum_aangemaakt", "2024/03/07 09:05:02"}},
         true},
        {"without a visiting address its country and lines stay empty",
         mailOnly,
         {{"naam_officieel", "Jansen"},
          {"post_adresblok", "Dorpsstraat 12a\n1234 AB  ERGENS"},
          {"bezoek_adres", ""},
          {"bezoek_postcode_woonplaats", ""},
          {"bezoek_adresblok", ""},
          {"bezoek_kixcode", ""}},
         false},
        {"a town alone is a visiting address",
         visitOnlyTown,
         {{"bezoek_woonplaats", "ELDERS"}, {"bezoek_adresblok", "ELDERS"}},
         true},
    };
    for (const Case& c : cases) {
        ValuesMap v = card(c.fields);
        // storeRules changes the map in place, so the derived columns are read from v afterwards.
        // A refusal ends the whole test, as the later checks would mean nothing.
        ASSERT_TRUE(storeRules(v, context()).accepted) << c.label;
        for (const auto& [column, value] : c.expected) EXPECT_EQ(text(v, column), value) << c.label << ": " << column;
        EXPECT_EQ(v["id_post_land"], Value(nederland_)) << c.label;
        // The visiting country is filled in only when there is some visiting address; otherwise it
        // has to stay none, not the mail country.
        EXPECT_EQ(v["id_bezoek_land"], c.bezoekLandIsPost ? Value(nederland_) : Value()) << c.label;
        // The rules only prepare the values. Adding them shows that the real schema accepts what
        // was derived.
        EXPECT_NO_THROW(database().getTableByName("Instantie").addObject(v)) << c.label;
    }
    // None of the three cases may put a question or message to the user, although two of them
    // store the same name.
    EXPECT_TRUE(answers_.asked().empty());
}

TEST_F(InstantieDatabaseTest, EachAddressFollowsItsOwnCountry) {
    // A Belgian visiting address of an organisation with a Dutch mail address.
    ValuesMap v = card(kPostadres);
    v["naam"] = Value("Jansen");
    v["id_bezoek_land"] = Value(belgie_);
    v["bezoek_straatnaam"] = Value("Grote Markt");
    v["bezoek_huisnummer"] = Value("7");
    v["bezoek_postcode"] = Value("1000");
    v["bezoek_woonplaats"] = Value("Brussel");
    v["telefoon"] = Value("020 1234567");
    StoreContext c = context();
    // The mail country is set explicitly below, so this default does not replace it. It serves the
    // telephone number: the mail country differs from the company's, so "020 1234567" loses its
    // leading 0 and gets +31 in front.
    c.companyCountry = "Belgie";  // the Dutch telephone number gets its prefix
    v["id_post_land"] = Value(nederland_);
    ASSERT_TRUE(storeRules(v, c).accepted);
    EXPECT_EQ(text(v, "post_postcode"), "1234 AB");
    EXPECT_EQ(text(v, "post_adresblok"), "Dorpsstraat 12a\n1234 AB  ERGENS");
    EXPECT_EQ(text(v, "bezoek_postcode"), "1000");
    EXPECT_EQ(text(v, "bezoek_adresblok"), "7 Grote Markt\nBRUSSEL  1000");
    EXPECT_EQ(v["id_bezoek_land"], Value(belgie_));
    EXPECT_EQ(text(v, "telefoon"), "+31 20 1234567") << "telephone numbers follow the mail country";
}

// Each case breaks one requirement and checks the single message, its title and the field that
// gets the focus. An empty company country and one without a Land record give different messages.
TEST_F(InstantieDatabaseTest, Refusals) {
    const struct {
        const char* label;
        ValuesMap fields;
        const char* companyCountry;
        const char* message;
        const char* title;
        const char* focus;
    } cases[] = {
        {"no name", kPostadres, "Nederland", "Please enter company name", "Invalid name", "naam"},
        {"no company country", {{"naam", Value("Jansen")}}, "", "Please enter mail country", "Invalid country",
         "id_post_land"},
        {"no Land of that name", {{"naam", Value("Jansen")}}, "Frankrijk",
         "Please enter mail country, no default available", "Invalid country", "id_post_land"},
    };
    for (const auto& c : cases) {
        // A fresh seam for each case starts with an empty list of questions, so exactly one
        // message can be expected every time.
        vexa::gui::ScriptedDialogSeam seam;
        vexa::gui::ScopedDialogSeam scoped(seam);
        StoreContext ctx = context();
        ctx.companyCountry = c.companyCountry;
        ValuesMap v = card(c.fields);
        const StoreOutcome out = storeRules(v, ctx);
        EXPECT_FALSE(out.accepted) << c.label;
        EXPECT_EQ(out.focus, c.focus) << c.label;
        ASSERT_EQ(seam.asked().size(), 1u) << c.label;
        EXPECT_EQ(seam.asked()[0].message, c.message) << c.label;
        EXPECT_EQ(seam.asked()[0].title, c.title) << c.label;
        // The sequence number must still be none, because it is taken only after the name and the
        // country have been accepted.
        EXPECT_TRUE(v["volgnummer"].isNone()) << c.label;
    }
    EXPECT_TRUE(database().getTableByName("Volgnummer_Instantie").getIdList().empty())
        << "a refused store takes no number";
}

TEST_F(InstantieDatabaseTest, DuplicateCheck) {
    ValuesMap existing = card(kPostadres);
    existing["naam"] = Value("Jansen");
    existing["email"] = Value("info@jansen.nl");
    existing["kvknummer"] = Value("01234567");
    // Storing through the rules matters for the cases below: it copies "Jansen" into
    // naam_officieel, which is why "Jansen BV" is no duplicate there, and it formats the postcode
    // as "1234 AB".
    ASSERT_TRUE(storeRules(existing, context()).accepted);
    const std::int64_t existingId = database().getTableByName("Instantie").addObject(existing)->getId();
    vexa::persistence::Table& instantie = database().getTableByName("Instantie");

    // columnText names the columns that were compared, each followed by a blank, even when nothing
    // was found, as with the official name. In the visiting address case the mail columns are
    // empty, so nothing is compared and the text stays empty. The e-mail case shows that * in the
    // card's value matches any rest.
    const struct {
        const char* label;
        stdapp::persoon::Settings settings;
        ValuesMap card;
        bool duplicate;
        const char* columnText;
    } cases[] = {
        {"no setting: no check", {}, existing, false, ""},
        {"short name, any case", {{"company_name", "True"}}, {{"naam", Value("JANSEN")}}, true, "naam "},
        {"official name", {{"company_nameformal", "True"}}, {{"naam_officieel", Value("Jansen BV")}}, false,
         "naam_officieel "},
        {"mail postcode and house number", {{"company_pcode_number", "True"}},
         {{"post_postcode", Value("1234 AB")}, {"post_huisnummer", Value("12a")}}, true,
         "post_postcode  + post_huisnummer "},
        {"visiting postcode is not compared", {{"company_pcode_number", "True"}},
         {{"bezoek_postcode", Value("1234 AB")}, {"bezoek_huisnummer", Value("12a")}}, false, ""},
        {"e-mail with a wildcard", {{"company_email", "True"}}, {{"email", Value("info@*")}}, true, "email "},
        {"trade register number", {{"company_kvk", "True"}}, {{"kvknummer", Value("01234567")}}, true,
         "kvknummer "},
    };
    for (const auto& c : cases) {
        // No id of its own is passed, as for a new card, so the stored organisation counts as a
        // possible duplicate.
        const auto d = checkDuplicates(instantie, c.card, c.settings, std::nullopt);
        EXPECT_EQ(!d.ids.empty(), c.duplicate) << c.label;
        EXPECT_EQ(d.columnText, c.columnText) << c.label;
    }
    // The same values with the id of the stored record must find nothing, or an existing
    // organisation could not be saved again without the question.
    EXPECT_TRUE(checkDuplicates(instantie, existing, {{"company_name", "True"}}, existingId).ids.empty())
        << "editing the organisation itself finds no duplicate";

    // The question decides the store.
    answers_.answerNext(Button::No);
    ValuesMap second = card({{"naam", Value("Jansen")}});
    EXPECT_FALSE(storeRules(second, context({{"company_name", "True"}})).accepted);
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].message,
              "The following fields or combination of fields is not unique:\nnaam \n Are u sure u want to save?");
    answers_.answerNext(Button::Yes);
    // The same map is offered again after the refusal, and the answer Yes alone makes the
    // difference.
    EXPECT_TRUE(storeRules(second, context({{"company_name", "True"}})).accepted);
}

TEST_F(InstantieDatabaseTest, SequenceNumbers) {
    ValuesMap first = card({{"naam", Value("Jansen")}});
    ASSERT_TRUE(storeRules(first, context()).accepted);
    EXPECT_EQ(first["volgnummer"], Value(1));
    // The rules hand out the number but do not write the organisation; it has to be in the table
    // before a later store can clash with it.
    database().getTableByName("Instantie").addObject(first);

    ValuesMap typed = card({{"naam", Value("Pietersen")}, {"volgnummer", Value(2)}});
    // A typed number is kept without moving the counter on, which is what sets up the clash below:
    // the next number handed out is 2 again.
    ASSERT_TRUE(storeRules(typed, context()).accepted);
    EXPECT_EQ(typed["volgnummer"], Value(2)) << "a typed number stays";
    database().getTableByName("Instantie").addObject(typed);

    // The counter stands at 2, which the typed one holds.
    ValuesMap clash = card({{"naam", Value("Klaassen")}});
    EXPECT_FALSE(storeRules(clash, context()).accepted);
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].message,
              "Cannot save card:\n\nSequence number already excists: '2' \nPlease set unique instance sequence number.");
    EXPECT_TRUE(database().getTableByName("Volgnummer_Persoon").getIdList().empty())
        << "organisations use their own counter";
}

TEST_F(InstantieDatabaseTest, DeleteKeepsTheEmployeesPersonCards) {
    const std::int64_t id = add("Instantie", {{"naam", Value("Jansen")}});
    const std::int64_t persoon = add("Persoon", {{"achternaam", Value("Dijk")}});
    const std::int64_t functie = add("Functie", {{"id_persoon", Value(persoon)}, {"id_instantie", Value(id)}});
    add("Kenmerk_Koppeling", {{"id_instantie", Value(id)}});
    const std::int64_t note = add("Notitie", {{"id_instantie", Value(id)}});

    // A position edited on another workstation refuses the delete.
    ASSERT_TRUE(workstation(1).getTableByName("Functie").lockRecord(functie).acquired);
    std::vector<std::int64_t> locked;
    EXPECT_FALSE(deleteRules(database(), id, locked));
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].message, "You can't delete a Company while a linked Function is in editmode");
    // Without this release the second attempt would be refused as well.
    workstation(1).getTableByName("Functie").releaseRecord(functie);

    // One scripted answer is enough: it goes to the question about the notes, and the message
    // after it only reports that they are deleted.
    answers_.answerNext(Button::Yes);
    // Emptied so that the comparison below sees just the positions locked by the second attempt.
    locked.clear();
    EXPECT_TRUE(deleteRules(database(), id, locked));
    // deleteRules returns the ids of the positions it has locked, and the caller has to release
    // them when the delete is finished.
    EXPECT_EQ(locked, std::vector<std::int64_t>{functie});
    EXPECT_EQ(answers_.asked()[1].message, "Do you wish to delete all notes from this company?");
    EXPECT_EQ(answers_.asked()[2].message, "The notes of this company are deleted");
    EXPECT_TRUE(database().getTableByName("Notitie").getIdList().empty());
    (void)note;

    // The order of a delete: deleteRules first, then the organisation's own record, then
    // afterDelete for what refers to it, and the locks last, so that the positions stay locked
    // until they are gone.
    database().getTableByName("Instantie").removeObjectById(id);
    afterDelete(database(), id);
    for (std::int64_t f : locked) database().getTableByName("Functie").releaseRecord(f);
    for (const char* t : {"Functie", "Kenmerk_Koppeling"})
        EXPECT_TRUE(database().getTableByName(t).getIdList({Condition::equals(t, "id_instantie", id)}).empty()) << t;
    // The position linked the person to the organisation, so the person card must survive the
    // removal of that position.
    const auto persons = database().getTableByName("Persoon").getIdList();
    EXPECT_NE(std::find(persons.begin(), persons.end(), persoon), persons.end());
}

// The records are added one by one, so that each new result can be put down to the record just
// added.
TEST_F(InstantieDatabaseTest, StartRecordIsTheMakersOwnOrganisation) {
    EXPECT_EQ(startRecord(database()), std::nullopt) << "no organisation at all";
    add("Instantie", {{"naam", Value("Jansen")}, {"naam_officieel", Value("Jansen B.V.")}});
    EXPECT_EQ(startRecord(database()), std::nullopt) << "no name contains it";
    const std::int64_t officieel = add("Instantie", {{"naam", Value("QS")}, {"naam_officieel", Value("QUENNICK Software B.V.")}});
    EXPECT_EQ(startRecord(database()), officieel) << "the official name, in any case";
    add("Instantie", {{"naam", Value("quennick zuid")}});
    // Added after the other match but expected as the result: its short name starts with a B and
    // so sorts before the one with q, which shows that neither the id nor the order of adding
    // decides.
    const std::int64_t eerste = add("Instantie", {{"naam", Value("Bureau Quennick")}});
    // The short name wins over the official one; the first in the order of `naam`.
    EXPECT_EQ(startRecord(database()), eerste);
}

}  // namespace
