// Generated test data: the same count gives the same data, and every value
// is valid for its column in the shipped schema description.
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include <pugixml.hpp>

#include "stdapp/testdata/testdatagenerator.h"
#include "vexa/persistence/typeparser.h"

using namespace stdapp::testdata;

namespace {

// Column types of every table of the shipped description.
std::map<std::string, std::map<std::string, std::shared_ptr<const vexa::persistence::Type>>> shippedSchema() {
    pugi::xml_document doc;
    // Only an EXPECT is possible in a function that returns a value. If loading fails the map
    // stays empty, and the table check in expectValidFor then stops each use of it.
    EXPECT_TRUE(doc.load_file(TESSIVO_SOURCE_DIR "/xml/database.xml"));
    std::map<std::string, std::map<std::string, std::shared_ptr<const vexa::persistence::Type>>> schema;
    for (pugi::xml_node table : doc.document_element().child("database").children())
        for (pugi::xml_node column : table.children())
            schema[table.attribute("name").value()][column.attribute("name").value()] =
                vexa::persistence::parseType(column.attribute("type").value());
    return schema;
}

// Returns void because the ASSERT macros need that. A failed ASSERT leaves this function but not
// the test that called it.
void expectValidFor(const Values& values, const std::string& table) {
    // Parsed once and kept, since one test alone calls this function a thousand times.
    static const auto schema = shippedSchema();
    ASSERT_TRUE(schema.count(table)) << table;
    const auto& columns = schema.at(table);
    for (const auto& [name, value] : values) {
        auto column = columns.find(name);
        // Stops before the end iterator would be dereferenced on the next line, and names the
        // column that the schema does not have.
        ASSERT_NE(column, columns.end()) << table << "." << name;
        EXPECT_TRUE(column->second->isValid(value)) << table << "." << name << " = " << value.repr();
    }
}

}  // namespace

TEST(TestDataGenerator, SameCountSameData) {
    // Two generators with the same count and one with a count that is one higher, to show that the
    // count decides the data.
    TestDataGenerator a(50), b(50), c(51);
    Values pa = a.person(1), pb = b.person(1), pc = c.person(1);
    EXPECT_EQ(pa, pb);
    EXPECT_NE(pa, pc);
}

TEST(TestDataGenerator, EveryValueFitsItsColumn) {
    TestDataGenerator g(200);
    // Values are drawn anew in every round, so 200 rounds show far more of the possible values
    // than one record would.
    for (int i = 0; i < 200; ++i) {
        Values p = g.person(1);
        expectValidFor(p, "Persoon");
        Values o = g.organisation(1);
        expectValidFor(o, "Instantie");
        expectValidFor(g.position(i + 1, p["naam_volledig_informeel"].asText(), i + 1, o["naam"].asText()), "Functie");
        // The note and the correspondence each get -1 for one of their two ids, so the values made
        // for that case must fit their columns as well.
        expectValidFor(g.note(i + 1, -1), "Notitie");
        expectValidFor(g.correspondence(-1, i + 1, o["naam"].asText()), "Correspondentie");
    }
}

TEST(TestDataGenerator, DutchPostcodesAndTelephoneNumbers) {
    TestDataGenerator g(10);
    const std::regex postcode("^[1-9][0-9]{3} [A-Z]{2}$");
    // An area code of three or four digits that starts with 0, a hyphen, and a subscriber number
    // that does not start with 0 or 1.
    const std::regex phone("^0[0-9]{2,3}-[2-9][0-9]+$");
    for (const Town& town : TestDataGenerator::towns()) {
        std::string code = g.postcode(town);
        EXPECT_TRUE(std::regex_match(code, postcode)) << code;
        // The first four characters are the digits. The letters start at position 5, after the
        // space.
        int digits = std::stoi(code.substr(0, 4));
        EXPECT_GE(digits, town.postcodeFrom);
        EXPECT_LE(digits, town.postcodeTo);
        std::string letters = code.substr(5);
        // Dutch postcodes do not use these three letter pairs.
        EXPECT_TRUE(letters != "SA" && letters != "SD" && letters != "SS") << code;
        std::string number = g.telephone(town);
        EXPECT_TRUE(std::regex_match(number, phone)) << number;
        std::string digitsOnly;
        for (char c : number)
            if (c != '-') digitsOnly += c;
        // Ten digits in all, so an area code of three digits takes seven more and one of four
        // digits takes six.
        EXPECT_EQ(digitsOnly.size(), 10u) << number;
    }
}

TEST(TestDataGenerator, PlanGrowsWithTheCount) {
    EXPECT_EQ(FillPlan::forCount(0).total(), 0);
    FillPlan p = FillPlan::forCount(10000);
    EXPECT_EQ(p.persons, 10000);
    EXPECT_GT(p.organisations, 0);
    EXPECT_LE(p.positions, p.persons);
}
