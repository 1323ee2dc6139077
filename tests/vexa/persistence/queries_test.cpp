// Id queries against the test server: the condition kinds on real data,
// sorting with its id tie-break, sorting through a relation (LEFT JOIN on
// the deleted mark), conditions on joined tables, the test of one record,
// reverse-delete mode, and the name checks that keep conditions, sort
// columns and joins from putting anything into the SQL text.
//
// One database for the whole suite, filled once; the tests only read it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "support/database_fixture.h"
#include "vexa/core/errors.h"
#include "vexa/persistence/conditions.h"

namespace {

using namespace vexa;
using namespace vexa::persistence;
using tessivo::test::ReverseDeleteMode;
using tessivo::test::schemaXml;
using Ids = std::vector<std::int64_t>;

const std::string kSchema = schemaXml(
    "<table name=\"Land\">"
    "  <column name=\"landnaam\" type=\"dbtypes.stringType\"/>"
    "</table>"
    "<table name=\"Persoon\">"
    "  <column name=\"achternaam\" type=\"dbtypes.stringType\"/>"
    "  <column name=\"actief\" type=\"dbtypes.boolType\"/>"
    "  <column name=\"geboren\" type=\"dbtypes.dateType\"/>"
    "  <column name=\"id_land\" type=\"dbtypes.RelationType('Land', ['landnaam'])\"/>"
    "  <column name=\"id_partner\" type=\"dbtypes.RelationType('Persoon', ['achternaam'])\"/>"
    "</table>"
    "<table name=\"Functie\">"
    "  <column name=\"functie\" type=\"dbtypes.stringType\"/>"
    "  <column name=\"id_persoon\" type=\"dbtypes.RelationType('Persoon', ['achternaam'])\"/>"
    "</table>");

Ids sorted(Ids ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

class Queries : public ::testing::Test {
public:
    // The data, by id:
    //   Land     1 Nederland, 2 Belgie, 3 Aruba (removed)
    //   Persoon  1 Jansen, 2 de Jong-Janssens, 3 Jan, 4 Johan, 5 "" (stored
    //            empty), 6 Bakker, 7 Bakker, 8 Zwart (removed); 1 and 2 are
    //            partners
    //   Functie  1 -> Bakker 6, 2 -> none, 3 -> Jansen 1, 4 -> none,
    //            5 -> Zwart 8 (removed person), 6 -> de Jong-Janssens 2,
    //            7 -> Zwart 8 (removed itself)
    static void SetUpTestSuite() {
        try {
            server_ = std::make_unique<tessivo::test::TestDatabase>("Queries");
            document_.load_string(kSchema.c_str());
            db_ = std::make_unique<Database>(document_.document_element().first_child(), server_->server().host,
                                             server_->path(), server_->password());
            db_->initialize();
            fill();
        } catch (const std::exception& e) {
            error_ = e.what();
        }
    }
    static void TearDownTestSuite() {
        db_.reset();
        server_.reset();
    }

protected:
    void SetUp() override { ASSERT_TRUE(db_) << "no test database: " << error_; }

    static Database& db() { return *db_; }
    static Ids ids(const std::string& table, const ConditionList& conditions, const std::string& sort = {},
                   bool ascending = true, const std::vector<JoinPair>& joins = {}) {
        return db_->getIdList(table, conditions, sort, ascending, joins);
    }

private:
    static void fill() {
        Table& land = db_->getTableByName("Land");
        Table& persoon = db_->getTableByName("Persoon");
        Table& functie = db_->getTableByName("Functie");
        for (const char* naam : {"Nederland", "Belgie", "Aruba"}) land.addObject({{"landnaam", naam}});
        land.removeObjectById(3);
        struct P {
            const char* naam;
            bool actief;
            Value geboren;
            Value land;
        };
        const P persons[] = {{"Jansen", true, "1970/01/01", 1},  {"de Jong-Janssens", false, "1980/05/05", 2},
                             {"Jan", true, Value(), Value()},    {"Johan", false, "1960/12/31", 3},
                             {"", true, Value(), 1},             {"Bakker", true, "1990/02/02", 2},
                             {"Bakker", false, "1990/02/02", 1}, {"Zwart", true, Value(), 1}};
        for (const P& p : persons)
            persoon.addObject({{"achternaam", p.naam}, {"actief", p.actief}, {"geboren", p.geboren},
                               {"id_land", p.land}, {"id_partner", Value()}});
        persoon.removeObjectById(8);
        for (auto [id, partner] : {std::pair{1, 2}, std::pair{2, 1}}) {
            auto object = persoon.getObjectById(id);
            object->set("id_partner", partner);
            persoon.updateObject(*object);
        }
        const std::pair<const char*, Value> positions[] = {{"Directeur", 6}, {"Secretaris", Value()},
                                                           {"Monteur", 1},   {"Stagiair", Value()},
                                                           {"Chef", 8},      {"Koerier", 2},
                                                           {"Oud", 8}};
        for (const auto& [name, person] : positions) functie.addObject({{"functie", name}, {"id_persoon", person}});
        functie.removeObjectById(7);
    }

    static inline std::unique_ptr<tessivo::test::TestDatabase> server_;
    static inline pugi::xml_document document_;
    static inline std::unique_ptr<Database> db_;
    static inline std::string error_;
};

TEST_F(Queries, NoConditionsGiveEveryRecordInTheCurrentMode) {
    EXPECT_EQ(sorted(ids("Persoon", {})), (Ids{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(sorted(ids("Land", {})), (Ids{1, 2}));
}

TEST_F(Queries, EachConditionKindOnRealData) {
    struct Case {
        const char* what;
        ConditionPtr condition;
        Ids expected;
    };
    const Case cases[] = {
        // case-insensitive substring, anywhere in the text
        {"like jan", Condition::like("Persoon", "achternaam", "jan"), {1, 2, 3}},
        // a case-insensitive pattern over the whole text: "*" any run of
        // characters (Jansen ends in n too), "?" exactly one
        {"wildcardEquals j*n", Condition::wildcardEquals("Persoon", "achternaam", "j*n"), {1, 3, 4}},
        {"wildcardEquals j?n", Condition::wildcardEquals("Persoon", "achternaam", "j?n"), {3}},
        {"wildcardEquals jan", Condition::wildcardEquals("Persoon", "achternaam", "jan"), {3}},
        {"wildcardEquals *jan*", Condition::wildcardEquals("Persoon", "achternaam", "*jan*"), {1, 2, 3}},
        // an empty column contains nothing, but the server's comparison with
        // no value leaves it out of the negations too
        {"notLike jan", Condition::notLike("Persoon", "achternaam", "jan"), {4, 6, 7}},
        {"equals Bakker", Condition::equals("Persoon", "achternaam", "Bakker"), {6, 7}},
        {"notEquals Bakker", Condition::notEquals("Persoon", "achternaam", "Bakker"), {1, 2, 3, 4}},
        // a text stored empty is no value
        {"isEmpty", Condition::isEmpty("Persoon", "achternaam"), {5}},
        {"isNotEmpty", Condition::isNotEmpty("Persoon", "achternaam"), {1, 2, 3, 4, 6, 7}},
        // true compares with the stored 1
        {"equals true", Condition::equals("Persoon", "actief", true), {1, 3, 5, 6}},
        {"equals false", Condition::equals("Persoon", "actief", false), {2, 4, 7}},
        // dates compare as day numbers
        {"greaterThan date", Condition::greaterThan("Persoon", "geboren", "1975/1/1"), {2, 6, 7}},
        {"lessThan date", Condition::lessThan("Persoon", "geboren", "1970/01/02"), {1, 4}},
        {"relation equals", Condition::equals("Persoon", "id_land", 1), {1, 5, 7}},
        {"relation isEmpty", Condition::isEmpty("Persoon", "id_land"), {3}},
        {"id", Condition::greaterThan("Persoon", "id", 5), {6, 7}},
        // the empty text: every text contains it, only the empty text matches it
        {"like empty", Condition::like("Persoon", "achternaam", ""), {1, 2, 3, 4, 5, 6, 7}},
        {"notLike empty", Condition::notLike("Persoon", "achternaam", ""), {}},
        {"wildcardEquals empty", Condition::wildcardEquals("Persoon", "achternaam", ""), {5}},
        // a value that looks like SQL is only a value
        {"quote", Condition::equals("Persoon", "achternaam", "x' OR '1'='1"), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(sorted(ids("Persoon", {c.condition})), c.expected) << c.what;
}

TEST_F(Queries, ConditionsAreJoinedByAnd) {
    EXPECT_EQ(sorted(ids("Persoon", {Condition::like("Persoon", "achternaam", "jan"),
                                     Condition::equals("Persoon", "actief", true)})),
              (Ids{1, 3}));
}

TEST_F(Queries, SortingBreaksTiesByIdInTheSameDirection) {
    // Texts sort by their bytes; the empty one (no value) first when
    // ascending, last when descending.
    EXPECT_EQ(ids("Persoon", {}, "achternaam", true), (Ids{5, 6, 7, 3, 1, 4, 2}));
    EXPECT_EQ(ids("Persoon", {}, "achternaam", false), (Ids{2, 4, 1, 3, 7, 6, 5}));
    EXPECT_EQ(ids("Persoon", {Condition::equals("Persoon", "achternaam", "Bakker")}, "achternaam", false),
              (Ids{7, 6}));
    EXPECT_EQ(ids("Persoon", {}, "id", false), (Ids{7, 6, 5, 4, 3, 2, 1}));
}

TEST_F(Queries, SortingThroughARelationKeepsRecordsWithoutReference) {
    // 2 and 4 have no person, 5 a removed one: empty sort values, id order.
    EXPECT_EQ(ids("Functie", {}, "id_persoon.achternaam"), (Ids{2, 4, 5, 1, 3, 6}));
    EXPECT_EQ(ids("Functie", {}, "id_persoon.achternaam", false), (Ids{6, 3, 1, 5, 4, 2}));
    // Person 4 points at a removed country, 3 at none.
    EXPECT_EQ(ids("Persoon", {}, "id_land.landnaam"), (Ids{3, 4, 2, 6, 1, 5, 7}));
    // A relation of a table to itself is joined under a name of its own.
    EXPECT_EQ(ids("Persoon", {}, "id_partner.achternaam"), (Ids{3, 4, 5, 6, 7, 2, 1}));
}

TEST_F(Queries, ConditionsOnAJoinedTable) {
    const std::vector<JoinPair> join{{"Functie.id_persoon", "Persoon.id"}};
    const ConditionList jan{Condition::like("Persoon", "achternaam", "jan")};
    EXPECT_EQ(sorted(ids("Functie", jan, {}, true, join)), (Ids{3, 6}));
    // The sort through the same relation reuses the join.
    EXPECT_EQ(ids("Functie", jan, "id_persoon.achternaam", false, join), (Ids{6, 3}));
    // Joined twice by the same pair counts once; a second hop is allowed.
    const std::vector<JoinPair> twoHops{{"Functie.id_persoon", "Persoon.id"},
                                        {"Functie.id_persoon", "Persoon.id"},
                                        {"Persoon.id_land", "Land.id"}};
    EXPECT_EQ(sorted(ids("Functie", {Condition::equals("Land", "landnaam", "Belgie")}, {}, true, twoHops)),
              (Ids{1, 6}));
}

TEST_F(Queries, NamesAreCheckedBeforeTheServerSeesThem) {
    struct Case {
        const char* what;
        std::function<void()> query;
        bool invalidTable;  // InvalidTableError, else ValueError
    };
    const auto like = [](const char* table, const char* column) { return Condition::like(table, column, "x"); };
    const Case cases[] = {
        {"unknown table", [&] { ids("Nope", {}); }, true},
        {"condition on unknown table", [&] { ids("Persoon", {like("Nope", "x")}); }, true},
        {"unknown column", [&] { ids("Persoon", {like("Persoon", "naam")}); }, false},
        {"meta column", [&] { ids("Persoon", {Condition::equals("Persoon", "deleted", 1)}); }, false},
        {"SQL in a column name", [&] { ids("Persoon", {like("Persoon", "achternaam = '' OR 1=1 --")}); }, false},
        {"table not joined", [&] { ids("Functie", {like("Persoon", "achternaam")}); }, false},
        {"unknown sort column", [&] { ids("Persoon", {}, "naam"); }, false},
        {"SQL as sort column", [&] { ids("Persoon", {}, "achternaam; DROP TABLE Land"); }, false},
        {"sort path through a plain column", [&] { ids("Persoon", {}, "achternaam.x"); }, false},
        {"sort path to an unknown column", [&] { ids("Functie", {}, "id_persoon.naam"); }, false},
        {"two-level sort path", [&] { ids("Functie", {}, "id_persoon.id_land.landnaam"); }, false},
        {"join from an unjoined table", [&] { ids("Functie", {}, {}, true, {{"Persoon.id_land", "Land.id"}}); }, false},
        {"join to the wrong table", [&] { ids("Functie", {}, {}, true, {{"Functie.id_persoon", "Land.id"}}); }, false},
        {"join not to the id", [&] { ids("Functie", {}, {}, true, {{"Functie.id_persoon", "Persoon.actief"}}); }, false},
        {"join of a plain column", [&] { ids("Functie", {}, {}, true, {{"Functie.functie", "Persoon.id"}}); }, false},
        {"join of the table itself", [&] { ids("Persoon", {}, {}, true, {{"Persoon.id_partner", "Persoon.id"}}); }, false},
    };
    for (const Case& c : cases) {
        if (c.invalidTable)
            EXPECT_THROW(c.query(), InvalidTableError) << c.what;
        else
            EXPECT_THROW(c.query(), ValueError) << c.what;
    }
    // The tables are still there.
    EXPECT_EQ(sorted(ids("Land", {})), (Ids{1, 2}));
}

TEST_F(Queries, InvalidValuesFailWithTheTypesError) {
    EXPECT_THROW(ids("Persoon", {Condition::equals("Persoon", "id_land", "1")}), TypeError);
    EXPECT_THROW(ids("Persoon", {Condition::equals("Persoon", "geboren", "2008/02/30")}), ValueError);
    EXPECT_THROW(ids("Persoon", {Condition::equals("Persoon", "actief", 1)}), TypeError);
    // A substring test needs a text column.
    EXPECT_THROW(ids("Persoon", {Condition::like("Persoon", "id_land", 1)}), TypeError);
}

TEST_F(Queries, ParametersAreTheConvertedValues) {
    EXPECT_EQ(db().getSqlValueFromCondition(*Condition::equals("Persoon", "actief", true)), Value(1));
    EXPECT_EQ(db().getSqlValueFromCondition(*Condition::equals("Persoon", "geboren", "2008/01/18")), Value(733059));
    EXPECT_EQ(db().getSqlValueFromCondition(*Condition::like("Persoon", "achternaam", "j*n?")),
              Value(Bytes{"j%n_"}));
    EXPECT_EQ(db().getSqlValueFromCondition(*Condition::isEmpty("Persoon", "achternaam", "x")), Value());
}

TEST_F(Queries, CheckingOneRecord) {
    const ConditionList jan{Condition::like("Persoon", "achternaam", "jan")};
    EXPECT_TRUE(db().checkRecordWithConditions("Persoon", 1, jan));
    EXPECT_FALSE(db().checkRecordWithConditions("Persoon", 4, jan));
    EXPECT_TRUE(db().checkRecordWithConditions("Persoon", 4, {}));
    // Removed, or never there.
    EXPECT_FALSE(db().checkRecordWithConditions("Persoon", 8, {}));
    EXPECT_FALSE(db().checkRecordWithConditions("Persoon", 99, {}));
    // Nothing is joined here.
    EXPECT_THROW(db().checkRecordWithConditions("Functie", 1, jan), ValueError);
    // Through the table.
    Table& persoon = db().getTableByName("Persoon");
    EXPECT_TRUE(persoon.checkObjectWithConditions(3, {Condition::wildcardEquals("Persoon", "achternaam", "J*")}));
    EXPECT_EQ(persoon.getIdList({Condition::equals("Persoon", "actief", false)}, "achternaam"), (Ids{7, 4, 2}));
    EXPECT_EQ(persoon.getSize(), 7);
    EXPECT_FALSE(persoon.isEmpty());
}

TEST_F(Queries, ReverseDeleteModeQueriesTheRemovedRecords) {
    ReverseDeleteMode reverse;
    EXPECT_EQ(ids("Persoon", {}), (Ids{8}));
    EXPECT_EQ(ids("Land", {}, "landnaam"), (Ids{3}));
    // The joined table is looked at in the same mode: the removed position
    // 7 points at the removed person 8.
    EXPECT_EQ(ids("Functie", {Condition::like("Persoon", "achternaam", "zw")}, "id_persoon.achternaam", true,
                  {{"Functie.id_persoon", "Persoon.id"}}),
              (Ids{7}));
    EXPECT_TRUE(db().checkRecordWithConditions("Persoon", 8, {Condition::equals("Persoon", "achternaam", "Zwart")}));
    EXPECT_FALSE(db().checkRecordWithConditions("Persoon", 1, {}));
    EXPECT_EQ(db().getTableByName("Persoon").getSize(), 1);
}

TEST_F(Queries, TheStatementBindsEveryValue) {
    const SqlQuery q = db().idListQuery("Functie", {Condition::like("Persoon", "achternaam", "jan")},
                                        "id_persoon.achternaam", false, {{"Functie.id_persoon", "Persoon.id"}});
    EXPECT_EQ(q.sql,
              "SELECT Functie.id FROM Functie LEFT JOIN Persoon ON Persoon.deleted = ? AND Functie.id_persoon = "
              "Persoon.id WHERE Persoon.achternaam CONTAINING ? AND Functie.deleted = ? "
              "ORDER BY Persoon.achternaam DESC, Functie.id DESC");
    EXPECT_EQ(q.params, (ValueList{0, Bytes{"jan"}, 0}));
}

}  // namespace
