// The schema and workstation that the exchange tests share: countries and
// persons with a name, a birth date, an e-mail address and a note, a model
// on the persons, and collections held by it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/database_fixture.h"
#include "vexa/model/collection.h"
#include "vexa/model/model.h"
#include "vexa/persistence/table.h"

namespace tessivo::test {

// Describes three tables and gives each test one workstation, "alice" on PC1, that works on them.
// SetUp opens the Database from this schema, looks up the person and country tables and builds the
// model on the persons. Tests fill the tables with addCountry() and addPerson(), then pass
// collection() to the code under test. Everything rests on the Database that DatabaseTest owns, so
// it is released before that class closes it.
inline const std::string kExchangeSchema = schemaXml(
    "<table name=\"Land\">"
    "  <column name=\"landnaam\" type=\"dbtypes.stringType\"/>"
    "</table>"
    "<table name=\"Persoon\">"
    "  <column name=\"naam\" type=\"dbtypes.stringType\"/>"
    "  <column name=\"geboortedatum\" type=\"dbtypes.dateType\"/>"
    "  <column name=\"email\" type=\"dbtypes.StringType(100)\"/>"
    "  <column name=\"opmerking\" type=\"dbtypes.memoType\"/>"
    "  <column name=\"id_land\" type=\"dbtypes.RelationType('Land', ['landnaam'])\"/>"
    "</table>"
    "<table name=\"Bedrijfsgegevens\">"
    "  <column name=\"naam\" type=\"dbtypes.stringType\"/>"
    "  <column name=\"land\" type=\"dbtypes.stringType\"/>"
    "</table>");

class ExchangeTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // Without a test database there is nothing to open, and the base failure alone does not
        // stop this function.
        if (HasFatalFailure()) return;
        db = &openInitialized(kExchangeSchema);
        db->setWorkstation("alice", "PC1");
        persons = &db->getTableByName("Persoon");
        countries = &db->getTableByName("Land");
        model = std::make_unique<vexa::model::Model>(*persons);
    }
    // Collections were built on the model and the model on a table of the Database, so they go in
    // that order, before the base class destroys the Database.
    void TearDown() override {
        collections.clear();
        model.reset();
        DatabaseTest::TearDown();
    }
    std::int64_t addCountry(const std::string& name) { return countries->addObject({{"landnaam", name}})->id(); }
    // An empty email or opmerking is stored as an empty Value, not as a zero-length string. `land`
    // takes the id that addCountry() returns.
    std::int64_t addPerson(const std::string& naam, const std::string& email = {}, vexa::Value land = {},
                           vexa::Value datum = {}, const std::string& opmerking = {}) {
        return persons
            ->addObject({{"naam", naam},
                         {"geboortedatum", datum},
                         {"email", email.empty() ? vexa::Value() : vexa::Value(email)},
                         {"opmerking", opmerking.empty() ? vexa::Value() : vexa::Value(opmerking)},
                         {"id_land", land}})
            ->id();
    }
    // A collection of all persons sorted by name.
    vexa::model::Collection& collection() {
        auto c = std::make_shared<vexa::model::Collection>(*model, vexa::persistence::ConditionList{}, "naam");
        // The size is read before the push below, so names run "c0", "c1" and so on without
        // repeating within a test.
        model->addCollection("c" + std::to_string(collections.size()), c);
        // This shared pointer keeps the returned reference valid until TearDown.
        collections.push_back(c);
        return *c;
    }

    vexa::persistence::Database* db = nullptr;
    vexa::persistence::Table* persons = nullptr;
    vexa::persistence::Table* countries = nullptr;
    std::unique_ptr<vexa::model::Model> model;
    std::vector<std::shared_ptr<vexa::model::Collection>> collections;
};

}  // namespace tessivo::test
