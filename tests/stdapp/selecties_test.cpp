// What the cards' selections and mass e-mail work out, on the shipped
// schema: records linked through a junction table, the linked records of a
// list, the records without links, the name of a new selection, and the
// addresses the e-mail commands use.
#include <gtest/gtest.h>

#include "stdapp/selecties.h"
#include "support/relation_fixture.h"

namespace {

using namespace stdapp::selectie;
using vexa::Value;
using Ids = std::vector<std::int64_t>;

// The helpers each add one record with just the columns these tests need. Those that return an id
// let a test compare lists of ids with the records it made.
class Selecties : public tessivo::test::RelationSuite<Selecties> {
protected:
    // An empty address is stored as none instead of empty text, so that the record looks like one
    // where the field was not filled in. The organisation and position helpers do the same.
    static std::int64_t person(const std::string& name, const std::string& email = "") {
        return add("Persoon", {{"achternaam", Value(name)}, {"email", email.empty() ? Value() : Value(email)}});
    }
    static std::int64_t organisation(const std::string& name, const std::string& email = "") {
        return add("Instantie", {{"naam", Value(name)}, {"email", email.empty() ? Value() : Value(email)}});
    }
    static std::int64_t position(std::int64_t persoon, std::int64_t instantie, const std::string& functie,
                                 const std::string& email = "") {
        return add("Functie", {{"id_persoon", Value(persoon)},
                               {"id_instantie", Value(instantie)},
                               {"functie", Value(functie)},
                               {"email", email.empty() ? Value() : Value(email)}});
    }
    static std::int64_t characteristic(const std::string& name) { return add("Kenmerk", {{"naam", Value(name)}}); }
    // Nothing here prevents a double link: two calls with the same arguments add two junction
    // rows.
    static void link(std::int64_t kenmerk, std::int64_t persoon) {
        add("Kenmerk_Koppeling", {{"id_kenmerk", Value(kenmerk)}, {"id_persoon", Value(persoon)}});
    }
};

TEST_F(Selecties, ThroughAJunctionEachLinkedRecordOnceAndOnlyExistingOnes) {
    const auto klant = characteristic("Klant");
    const auto leverancier = characteristic("Leverancier");
    const auto a = person("Aalders"), b = person("Bakker"), c = person("Claassen"), gone = person("Weg");
    link(klant, b);
    link(klant, a);
    link(klant, b);  // twice
    link(leverancier, c);
    link(klant, gone);
    // Removed only after it was linked. Whatever becomes of the junction row, the id must not come
    // back in the result.
    database().getTableByName("Persoon").removeObjectById(gone);

    // The order is that of the first link, not of name or id: b was linked before a, though a was
    // made first. The second link to b adds nothing, and c hangs on another characteristic.
    EXPECT_EQ(idsThroughJunction(database(), "Persoon", "Kenmerk_Koppeling", "id_persoon", "id_kenmerk", klant),
              (Ids{b, a}));
    EXPECT_EQ(idsThroughJunction(database(), "Persoon", "Kenmerk_Koppeling", "id_persoon", "id_kenmerk", 999999),
              Ids{});
}

TEST_F(Selecties, LinkedRecordsComeGroupedInTheOrderOfTheGivenRecords) {
    const auto jan = person("Jansen"), piet = person("Pieters"), los = person("Los");
    const auto acme = organisation("Acme");
    const auto p1 = position(jan, acme, "Directeur");
    const auto p2 = position(piet, acme, "Inkoper");
    const auto p3 = position(jan, acme, "Adviseur");
    auto& functie = database().getTableByName("Functie");
    // The order within one person's group depends on the table's first column, so the test asks
    // the table for it with that same sort column.
    const Ids janGroup = functie.getIdList({vexa::persistence::Condition::equals("Functie", "id_persoon", jan)},
                                           functie.getColumnNames().front());
    ASSERT_EQ(janGroup.size(), 2u);
    // For {piet, jan, los, jan} this gives p2, Jansen's two positions, nothing for los, and
    // Jansen's two again: five ids. A person given twice is repeated here, unlike in
    // idsThroughJunction.
    Ids expected{p2};
    expected.insert(expected.end(), janGroup.begin(), janGroup.end());
    expected.insert(expected.end(), janGroup.begin(), janGroup.end());
    EXPECT_EQ(linkedIds(functie, "id_persoon", {piet, jan, los, jan}), expected);
    // Checks the group itself, as the expected list above was built from the table's own answer.
    EXPECT_TRUE((janGroup == Ids{p1, p3}) || (janGroup == Ids{p3, p1}));

    EXPECT_EQ(idsWithoutLinks(functie, "id_persoon", {jan, los, piet}), Ids{los});
}

TEST(SelectionNames, TheFirstFreeNumberFromOne) {
    EXPECT_EQ(firstFreeSelectionName("Selectie", {}), "Selectie 1");
    EXPECT_EQ(firstFreeSelectionName("Selectie", {"Selectie 1", "Selectie 2"}), "Selectie 3");
    // Gaps are filled: 2 is taken but 1 is free, so 1 is used.
    EXPECT_EQ(firstFreeSelectionName("Selectie", {"Selectie 2", "Klanten"}), "Selectie 1");
    // Only names with the same base count, so "Selectie 1" does not block "Selection 1".
    EXPECT_EQ(firstFreeSelectionName("Selection", {"Selectie 1"}), "Selection 1");
}

TEST(AddressLists, OneToTwoThousandAndNineCharacters) {
    const struct {
        std::size_t characters;
        bool fits;
    } cases[] = {{0, false}, {1, true}, {2009, true}, {2010, false}};
    for (const auto& c : cases) EXPECT_EQ(emailAddressListFits(std::string(c.characters, 'a')), c.fits) << c.characters;
    // Characters, not bytes: 2009 two-byte letters fit.
    std::string accents;
    // Each letter takes two bytes, making 4018 bytes for 2009 characters; a limit on bytes would
    // refuse this.
    for (int i = 0; i < 2009; ++i) accents += "\xC3\xA9";
    EXPECT_TRUE(emailAddressListFits(accents));
}

TEST_F(Selecties, TheAddressListHoldsTheFilledAddressesEachFollowedByASeparator) {
    const auto a = person("Aalders", "a@example.nl"), b = person("Bakker"), c = person("Claassen", " c@example.nl ");
    auto& persons = database().getTableByName("Persoon");
    // The ids set the order. Spaces around an address are cut off, while b without an address and
    // the unknown id 999999 leave no empty entry.
    EXPECT_EQ(emailAddressList(persons, {c, b, a, 999999}), "c@example.nl; a@example.nl; ");
    EXPECT_EQ(emailAddressList(persons, {b}), "");
    EXPECT_FALSE(emailAddressListFits(emailAddressList(persons, {b})));
}

TEST_F(Selecties, APositionWithoutAddressTakesItsOrganisationsOrPersonsByTheSetting) {
    const auto withBoth = position(person("Jansen", "jan@thuis.nl"), organisation("Acme", "info@acme.nl"), "Inkoper");
    const auto personOnly = position(person("Pieters", "piet@thuis.nl"), organisation("Beta"), "Verkoper");
    const auto own = position(person("Claassen", "c@thuis.nl"), organisation("Gamma", "info@gamma.nl"), "Baas",
                              "c@gamma.nl");
    const auto none = position(person("Dekker"), organisation("Delta"), "Monteur");
    auto& functie = database().getTableByName("Functie");
    const struct {
        std::int64_t position;
        const char* setting;
        const char* expected;
    } cases[] = {
        {withBoth, "Functie - Instantie - Persoon", "info@acme.nl"},
        {withBoth, "Functie - Persoon - Instantie", "jan@thuis.nl"},
        {withBoth, "", "info@acme.nl"},
        {personOnly, "Functie - Instantie - Persoon", "piet@thuis.nl"},
        {own, "Functie - Persoon - Instantie", "c@gamma.nl"},
        {none, "Functie - Instantie - Persoon", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(positionEmailAddress(database(), *functie.getObjectById(c.position), c.setting), c.expected)
            << c.position << " " << c.setting;
}

}  // namespace
