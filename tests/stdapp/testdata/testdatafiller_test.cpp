// Filling a database with generated test data through its tables.
#include <gtest/gtest.h>

#include "support/database_fixture.h"
#include "stdapp/registration.h"
#include "stdapp/testdata/testdatafiller.h"
#include "stdapp/testdata/testdatagenerator.h"
#include "support/testenv.h"
#include "vexa/app/appregistry.h"
#include "vexa/persistence/conditions.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

using namespace stdapp::testdata;
using vexa::persistence::Condition;

namespace {

// Fills a database made from the shipped description with generated records and compares its
// tables with the fill plan. fillTestData reports its progress to a callback, whose return value
// decides whether it goes on. The last test reaches the fill by another way, through the function
// that the application's registration leaves in the AppRegistry.
class TestDataFill : public tessivo::test::DatabaseTest {
protected:
    vexa::persistence::Database& shipped() {
        return openInitialized(tessivo::test::readFile(TESSIVO_SOURCE_DIR "/xml/database.xml"));
    }
};

}  // namespace

TEST_F(TestDataFill, WritesThePlanWithLinkedRecords) {
    vexa::persistence::Database& db = shipped();
    int calls = 0;
    FillResult r = fillTestData(db, 30, [&](int done, int total, const std::string&) {
        ++calls;
        // The total is known from the first call, and the count of finished records may reach it
        // but not pass it.
        EXPECT_LE(done, total);
        return true;
    });
    const FillPlan plan = FillPlan::forCount(30);
    EXPECT_EQ(r.written, plan.total());
    EXPECT_EQ(r.failed, 0);
    // One progress call for each planned record, with no extra call at the start or the end.
    EXPECT_EQ(calls, plan.total());
    EXPECT_EQ(db.getTableSize("Persoon"), plan.persons);
    EXPECT_EQ(db.getTableSize("Instantie"), plan.organisations);
    EXPECT_EQ(db.getTableSize("Functie"), plan.positions);
    EXPECT_EQ(db.getTableSize("Notitie"), plan.notes);
    EXPECT_EQ(db.getTableSize("Correspondentie"), plan.correspondence);
    EXPECT_EQ(db.getTableSize("Land"), 1);

    // Every position links a stored person and organisation.
    auto& positions = db.getTableByName("Functie");
    for (std::int64_t id : positions.getIdList()) {
        auto position = positions.getObjectById(id);
        // The link is followed by asking for the record itself, so an id that points to no stored
        // person fails here.
        EXPECT_NO_THROW(db.getRecord("Persoon", position->getValues().at("id_persoon").asInt()));
        EXPECT_NO_THROW(db.getRecord("Instantie", position->getValues().at("id_instantie").asInt()));
    }
    // Searchable like any record.
    EXPECT_FALSE(db.getTableByName("Persoon").getIdList({Condition::like("Persoon", "woonplaats", "a")}).empty());
}

TEST_F(TestDataFill, StopsWhenTheProgressSaysSo) {
    vexa::persistence::Database& db = shipped();
    // The calls with done 1 to 4 let the fill go on and the call with 5 stops it. The callback
    // runs after a record is written, so the fifth one counts and stays in the database.
    FillResult r = fillTestData(db, 30, [](int done, int, const std::string&) { return done < 5; });
    EXPECT_TRUE(r.aborted);
    EXPECT_EQ(r.written, 5);
    // Persons are written before the other kinds, so all five records are in this table.
    EXPECT_EQ(db.getTableSize("Persoon"), 5);
}

TEST_F(TestDataFill, TheApplicationsRegistrationMakesItTheFillGenerator) {
    vexa::app::AppRegistry registry;
    EXPECT_FALSE(registry.testDataGenerator());
    stdapp::registerApplication(registry);
    // An ASSERT, because the function is called below and must not be empty there.
    ASSERT_TRUE(registry.testDataGenerator());
    vexa::persistence::Database& db = shipped();
    registry.testDataGenerator()(db, 30, [](int, int, const std::string&) { return true; });
    EXPECT_EQ(db.getTableSize("Persoon"), FillPlan::forCount(30).persons);
}
