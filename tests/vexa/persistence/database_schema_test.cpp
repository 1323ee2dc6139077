// Schema synchronisation against the test server: what a fresh database
// gets, what a second start leaves alone, how tables follow added, removed
// and changed columns, indexes, change triggers and the table registry.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/database_fixture.h"
#include "support/testenv.h"
#include "vexa/core/errors.h"
#include "vexa/core/paths.h"
#include "vexa/persistence/schemasync.h"
#include "vexa/persistence/sessions.h"

namespace {

using namespace vexa;
using namespace vexa::persistence;
using tessivo::test::DatabaseTest;
using tessivo::test::schemaXml;
using tessivo::test::upperName;

// Persoon refers to Land, so one description covers relations and referees as well as plain
// columns. Its columns also map to different stored types: text for achternaam, integer for both
// id_land and actief. The single blank in achternaam's external name is deliberate and is checked
// below.
const std::string kLandAndPersoon = schemaXml(
    "<table name=\"Land\">"
    "  <column name=\"landnaam\" type=\"dbtypes.StringType(60)\" externalname=\"Land\"/>"
    "</table>"
    "<table name=\"Persoon\">"
    "  <column name=\"achternaam\" type=\"dbtypes.stringType\" externalname=\" \"/>"
    "  <column name=\"id_land\" type=\"dbtypes.RelationType('Land', ['landnaam'])\"/>"
    "  <column name=\"actief\" type=\"dbtypes.boolType\"/>"
    "</table>");

// Adds nothing to DatabaseTest; it gives these tests their group name. In the tests, open() makes
// the Database without synchronising it, while openInitialized() also runs initialize(). Catalogue
// names are compared in upper case because Firebird folds unquoted identifiers.
class SchemaSynchronisation : public DatabaseTest {};

// Calls the two setup steps directly instead of initialize(), so no described table or program
// version gets in the way of the exact lists below.
TEST_F(SchemaSynchronisation, FreshDatabaseGetsDomainsSystemTablesSessionTriggerAndSingleRows) {
    Database& db = open();
    // A step that created or inserted blindly would fail in the second round or leave two rows in
    // the single-row tables.
    for (int round = 0; round < 2; ++round) {  // the second round finds everything
        db.schema()._ensureDomainsExist();
        db.schema()._ensureSystemTablesExist();
    }
    // The system flag may be null for user objects, hence the COALESCE. Firebird also makes an
    // RDB$ domain for each column declared with a plain type, and those are filtered out.
    EXPECT_EQ(names("SELECT RDB$FIELD_NAME FROM RDB$FIELDS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                    "AND RDB$FIELD_NAME NOT STARTING WITH 'RDB$'"),
              (std::set<std::string>{"STRING", "TEXT", "MEMO"}));
    EXPECT_EQ(scalar("SELECT RDB$FIELD_LENGTH FROM RDB$FIELDS WHERE RDB$FIELD_NAME = 'STRING'"), Value(60));
    EXPECT_EQ(scalar("SELECT RDB$FIELD_LENGTH FROM RDB$FIELDS WHERE RDB$FIELD_NAME = 'TEXT'"), Value(255));
    EXPECT_EQ(userTables(),
              (std::set<std::string>{"VEXA_DATABASEINFO", "VEXA_TABLES", "VEXA_COLUMNS", "VEXA_ENUMCHOICES",
                                     "VEXA_LOGGEDIN", "VEXA_UPDATEINFO", "VEXA_PRIVILEGES_RULE",
                                     "VEXA_PRIVILEGES_USER", "VEXA_PRIVILEGES_GROUP",
                                     "VEXA_PRIVILEGES_GROUP_HAS_USER", "VEXA_PRIVILEGES_USER_HAS_RULE",
                                     "VEXA_PRIVILEGES_GROUP_HAS_RULE", "VEXA_ALTERATIONS"}));
    EXPECT_EQ(columnsOf("VEXA_TABLES"), (std::vector<std::string>{"NAME", "ID", "LASTVERSION", "PURGEDVERSION"}));
    // Firebird keeps sequences in its generator table, so this query finds what CREATE SEQUENCE
    // made.
    EXPECT_EQ(names("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"),
              (std::set<std::string>{"VEXA_LOGGEDIN_ID"}));
    EXPECT_EQ(columnsOf("VEXA_DATABASEINFO"),
              (std::vector<std::string>{"VERSION", "FIRSTSTARTUP", "LASTLOGIN", "CR_DIRECTORY", "CR_MD5KEY", "PRIVILEGES_PASSWORD"}));
    EXPECT_EQ(names("SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"),
              (std::set<std::string>{"VEXA_LOGGEDIN_AI"}));
    // Looks for the event alone, so the rest of the trigger body may change without breaking this
    // check.
    EXPECT_NE(triggerSource("VEXA_LOGGEDIN_AI").find("POST_EVENT 'kick'"), std::string::npos);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM vexa_databaseinfo"), Value(1));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM vexa_updateinfo"), Value(1));
    // The row exists but holds an empty version: initialize() has not run, and a later test shows
    // that it fills in the program version.
    EXPECT_EQ(db.getDatabaseInfo("version"), std::optional<std::string>(""));
    // The two columns come back in different forms, the installer file as bytes and its version as
    // text, even when both are empty.
    EXPECT_EQ(db.getUpdateInfo({"installerfile", "installerversion"}), (ValueList{Bytes{}, ""}));
}

// A database made before the version counter, the purged version and the
// session sequence existed gets them, and its versions go on above the highest it holds.
TEST_F(SchemaSynchronisation, AnOlderDatabaseGetsTheVersionCounterAndTheSessionSequence) {
    // The same description serves both starts, so the differences found by the second start come
    // from the statements in between.
    const std::string item = schemaXml("<table name=\"Item\"><column name=\"naam\" type=\"dbtypes.stringType\"/></table>");
    Database& first = openInitialized(item);
    first.addRecord("Item", {{"naam", Bytes{"a"}}});
    // The database is closed before the structure is changed by hand, since Firebird can refuse to
    // alter objects another connection is using.
    closeAll();
    execute("DROP SEQUENCE vexa_loggedin_id");
    execute("ALTER TABLE vexa_tables DROP lastversion");
    execute("ALTER TABLE vexa_tables DROP purgedversion");
    // With the counter column gone, the records are the one place left to learn which versions
    // were handed out. The value 41 is far above what one insert produces, so a counter restarted
    // from zero would show.
    execute("UPDATE Item SET version = 41");

    Database& db = openInitialized(item);
    EXPECT_EQ(columnsOf("VEXA_TABLES"), (std::vector<std::string>{"NAME", "ID", "LASTVERSION", "PURGEDVERSION"}));
    // The id follows record 1, giving 2. The version follows the highest one in the table, 41 + 1
    // = 42; a lower one would repeat versions already handed out.
    EXPECT_EQ(db.addRecord("Item", {{"naam", Bytes{"b"}}}), (AddAnswer{2, 42}));
    // The new sequence starts over, so the first login is answered with 1.
    EXPECT_EQ(db.sessions().loginUser("Gast", "", "PC1", "t", {"Item", "naam", "naam"}), std::optional<std::int64_t>(1));
}

TEST_F(SchemaSynchronisation, InitializeCreatesDescribedTablesWithMetaColumnsAndZeroCounters) {
    Database& db = openInitialized(kLandAndPersoon);
    // The five meta columns come first, then the described columns in the order of the
    // description.
    EXPECT_EQ(columnsOf("PERSOON"), (std::vector<std::string>{"ID", "VERSION", "DELETED", "MUTEX", "LOCKEDBY",
                                                               "ACHTERNAAM", "ID_LAND", "ACTIEF"}));
    // Table names are stored here as data, so they keep the case of the description, unlike
    // catalogue names. Text read directly from the server arrives as Bytes.
    EXPECT_EQ(rows("SELECT name, id FROM vexa_tables ORDER BY name"),
              (std::vector<ValueList>{{Bytes{"Land"}, 0}, {Bytes{"Persoon"}, 0}}));
    // The stored type name is the SQL type, not the class, so a relation and a boolean both read
    // as integer.
    EXPECT_EQ(rows("SELECT columnname, columntype FROM vexa_columns WHERE tablename = 'Persoon' ORDER BY columnname"),
              (std::vector<ValueList>{{Bytes{"achternaam"}, Bytes{"text"}},
                                      {Bytes{"actief"}, Bytes{"integer"}},
                                      {Bytes{"id_land"}, Bytes{"integer"}}}));
    EXPECT_EQ(db.getDatabaseInfo("version"), std::optional<std::string>(kProgramVersion));

    // The registry with relations, referees, external names and codes.
    Table& persoon = db.getTableByName("Persoon");
    // Table objects are compared by address below, so the maps must point at the registry's own
    // objects and not at copies.
    Table& land = db.getTableByName("Land");
    EXPECT_EQ(persoon.getColumnNames(), (std::vector<std::string>{"achternaam", "id_land", "actief"}));
    // The class is still known here, although the database records just integer for this column.
    EXPECT_EQ(persoon.getColumnType("actief")->className(), "BoolType");
    EXPECT_EQ(persoon.getRelationTableMap(), (std::map<std::string, Table*>{{"id_land", &land}}));
    // The same relation seen from the other side: each referee is the referring column paired with
    // its table.
    EXPECT_EQ(land.getReferees(), (std::vector<Table::Referee>{{"id_land", &persoon}}));
    EXPECT_EQ(land.getExternalColumnName("landnaam"), "Land");
    EXPECT_EQ(persoon.getExternalColumnName("achternaam"), "achternaam");  // a blank name counts as none
    EXPECT_EQ(db.getTablenameToTableMap(), (std::map<std::string, Table*>{{"Land", &land}, {"Persoon", &persoon}}));
    // Codes are numbered in description order and written as eight binary digits: Land is 1, so
    // 00000001, and Persoon is 2, so 00000010. The trigger events follow from these digits.
    EXPECT_EQ(db.getTableCode("Land"), "00000001");
    EXPECT_EQ(db.getCodeToTableNameMap().at("00000010"), "Persoon");
    // Lookup is case sensitive, although Firebird itself would treat persoon and Persoon as one
    // unquoted name.
    EXPECT_THROW(db.getTableByName("persoon"), InvalidTableError);
}

TEST_F(SchemaSynchronisation, SecondStartCreatesNothingAndRecreatesTheTriggers) {
    {
        // The reference lives in its own block so that it cannot be used after closeAll(). The
        // record gives Land a counter that is no longer zero, which a second start could wrongly
        // reset.
        Database& first = openInitialized(kLandAndPersoon);
        first.addRecord("Land", {{"landnaam", Bytes{"Nederland"}}});
    }
    closeAll();
    // These snapshots are taken between the two starts and compared with the state after the
    // second one.
    const auto tables = userTables();
    const auto indexes = userIndexes();
    const auto counters = rows("SELECT name, id FROM vexa_tables ORDER BY name");
    const auto columns = rows("SELECT tablename, columnname, columntype FROM vexa_columns ORDER BY 1, 2");
    // Another workstation's trigger with other codes: replaced by this one's.
    execute("ALTER TRIGGER Land_ai AS BEGIN POST_EVENT '3'; END");

    Database& second = openInitialized(kLandAndPersoon);
    EXPECT_EQ(userTables(), tables);
    EXPECT_EQ(userIndexes(), indexes);
    EXPECT_EQ(rows("SELECT name, id FROM vexa_tables ORDER BY name"), counters);
    EXPECT_EQ(rows("SELECT tablename, columnname, columntype FROM vexa_columns ORDER BY 1, 2"), columns);
    // Land has code 00000001, whose one digit 1 stands at position 7 counted from zero on the
    // left, so event 3 has to give way to event 7.
    EXPECT_EQ(triggerSource("LAND_AI"), "AS BEGIN POST_EVENT '7'; END");
    EXPECT_EQ(second.getRecord("Land", 1), (ValuesMap{{"landnaam", Bytes{"Nederland"}}}));
    // A rebuild leaves a TEMP_ copy behind, so its absence shows that no table was rebuilt. The
    // snapshot may be used here because it was just found equal to the current list.
    EXPECT_FALSE(std::any_of(tables.begin(), tables.end(), [](const std::string& t) { return t.starts_with("TEMP_"); }));
}

TEST_F(SchemaSynchronisation, AddedColumnsRebuildTheTableKeepingValuesAndFillingTypeDefaults) {
    const std::string before = schemaXml(
        "<table name=\"Item\">"
        "  <column name=\"naam\" type=\"dbtypes.stringType\"/>"
        "  <column name=\"aantal\" type=\"dbtypes.intType\"/>"
        "</table>");
    // klaar is put between the two old columns, so values carried over by position instead of by
    // name would land in the wrong column.
    const std::string after = schemaXml(
        "<table name=\"Item\">"
        "  <column name=\"naam\" type=\"dbtypes.stringType\"/>"
        "  <column name=\"klaar\" type=\"dbtypes.boolType\"/>"
        "  <column name=\"aantal\" type=\"dbtypes.intType\"/>"
        "  <column name=\"soort\" type=\"dbtypes.EnumType(['klein', 'groot'], 'groot')\"/>"
        "  <column name=\"notitie\" type=\"dbtypes.memoType\"/>"
        "  <column name=\"bedrag\" type=\"dbtypes.currencyType\"/>"
        "</table>");
    {
        Database& db = openInitialized(before);
        db.setWorkstation("alice", "PC1");
        db.addRecord("Item", {{"naam", Bytes{"een"}}, {"aantal", 1}});
        // The null must survive the rebuild as null, which tells carried values apart from
        // defaults for new columns.
        db.addRecord("Item", {{"naam", Bytes{"twee"}}, {"aantal", Value()}});
        db.addRecord("Item", {{"naam", Bytes{"drie"}}, {"aantal", 3}});
        // Removal marks the record and keeps its row, so the rebuild has to carry this one too.
        db.removeRecord("Item", 2);
        // The lock is not released, so record 3 enters the rebuild with its lock columns in use.
        // Without the lock the comparison of mutex and lockedby would prove little, hence the
        // ASSERT.
        ASSERT_TRUE(db.lockRecord("Item", 3).acquired);
    }
    // Read before closing, while the lock is held. Equality later means that neither closing nor
    // the rebuild touched the meta columns.
    const auto metaBefore = rows("SELECT id, version, deleted, mutex, lockedby FROM Item ORDER BY id");
    closeAll();

    Database& db = openInitialized(after);
    EXPECT_EQ(rows("SELECT id, version, deleted, mutex, lockedby FROM Item ORDER BY id"), metaBefore);
    // New columns get the default of their type: 0 for the boolean, the declared default groot for
    // the choice, null for memo and currency. The old null in aantal stays null.
    EXPECT_EQ(rows("SELECT naam, aantal, klaar, soort, notitie, bedrag FROM Item ORDER BY id"),
              (std::vector<ValueList>{{Bytes{"een"}, 1, 0, Bytes{"groot"}, Value(), Value()},
                                      {Bytes{"twee"}, Value(), 0, Bytes{"groot"}, Value(), Value()},
                                      {Bytes{"drie"}, 3, 0, Bytes{"groot"}, Value(), Value()}}));
    // klaar stands in its described place and not at the end, as it would after a plain ALTER
    // TABLE ADD.
    EXPECT_EQ(columnsOf("ITEM"), (std::vector<std::string>{"ID", "VERSION", "DELETED", "MUTEX", "LOCKEDBY", "NAAM",
                                                            "KLAAR", "AANTAL", "SOORT", "NOTITIE", "BEDRAG"}));
    EXPECT_EQ(rows("SELECT columnname, columntype FROM vexa_columns WHERE tablename = 'Item' ORDER BY columnname"),
              (std::vector<ValueList>{{Bytes{"aantal"}, Bytes{"integer"}},
                                      {Bytes{"bedrag"}, Bytes{"decimal(18,4)"}},
                                      {Bytes{"klaar"}, Bytes{"integer"}},
                                      {Bytes{"naam"}, Bytes{"text"}},
                                      {Bytes{"notitie"}, Bytes{"memo"}},
                                      {Bytes{"soort"}, Bytes{"text"}}}));
    // The copy stays; ids go on after the carried records.
    EXPECT_TRUE(userTables().contains("TEMP_ITEM"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM temp_Item"), Value(3));
    // Three records were carried, so the id is 4. Three inserts and one removal used versions 1 to
    // 4, so this insert gets 5; taking the lock used none.
    EXPECT_EQ(db.addRecord("Item", {{"naam", Bytes{"vier"}}, {"klaar", 1}, {"aantal", 4}, {"soort", Bytes{"klein"}},
                                    {"notitie", Value()}, {"bedrag", 2.5}}),
              (AddAnswer{4, 5}));
    // The indexes and the trigger came back with the new table.
    EXPECT_TRUE(userIndexes().contains(upperName(vexa::persistence::SchemaSync::_generateIndexName("Item", {"version"}))));
    EXPECT_EQ(triggerSource("ITEM_AI"), "AS BEGIN POST_EVENT '7'; END");
}

TEST_F(SchemaSynchronisation, RemovedColumnLosesItsValues) {
    const std::string both = schemaXml(
        "<table name=\"Item\"><column name=\"a\" type=\"dbtypes.stringType\"/>"
        "<column name=\"b\" type=\"dbtypes.stringType\"/></table>");
    const std::string onlyA = schemaXml("<table name=\"Item\"><column name=\"a\" type=\"dbtypes.stringType\"/></table>");
    openInitialized(both).addRecord("Item", {{"a", Bytes{"A"}}, {"b", Bytes{"B"}}});
    closeAll();

    // The dropped column is missing from the record as well as from the table, because getRecord
    // answers the described columns without the meta columns.
    EXPECT_EQ(openInitialized(onlyA).getRecord("Item", 1), (ValuesMap{{"a", Bytes{"A"}}}));
    EXPECT_EQ(columnsOf("ITEM"), (std::vector<std::string>{"ID", "VERSION", "DELETED", "MUTEX", "LOCKEDBY", "A"}));
    EXPECT_EQ(rows("SELECT columnname FROM vexa_columns WHERE tablename = 'Item'"), (std::vector<ValueList>{{Bytes{"a"}}}));
    // Until the next alteration the copy still holds the dropped values.
    EXPECT_EQ(scalar("SELECT b FROM temp_Item WHERE id = 1"), Value(Bytes{"B"}));
    closeAll();

    // Describing b again gives a new, empty column; the old value is not fetched back from the
    // copy of the previous alteration.
    EXPECT_EQ(openInitialized(both).getRecord("Item", 1), (ValuesMap{{"a", Bytes{"A"}}, {"b", Value()}}));
    // One row, not two: the second alteration replaced the earlier copy instead of adding to it.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM temp_Item"), Value(1));
}

TEST_F(SchemaSynchronisation, ChangedColumnTypeStopsWithTheColumnNames) {
    openInitialized(schemaXml("<table name=\"Item\"><column name=\"a\" type=\"dbtypes.stringType\"/>"
                              "<column name=\"b\" type=\"dbtypes.intType\"/>"
                              "<column name=\"c\" type=\"dbtypes.stringType\"/></table>"))
        .addRecord("Item", {{"a", Bytes{"x"}}, {"b", 1}, {"c", Bytes{"y"}}});
    closeAll();
    // Opened without initialising, so that the error arises in the call inside the try block.
    // Columns a and c change type, b stays the same and d is new.
    Database& db = open(schemaXml("<table name=\"Item\"><column name=\"a\" type=\"dbtypes.memoType\"/>"
                                  "<column name=\"b\" type=\"dbtypes.intType\"/>"
                                  "<column name=\"c\" type=\"dbtypes.currencyType\"/>"
                                  "<column name=\"d\" type=\"dbtypes.intType\"/></table>"));
    try {
        db.initialize();
        // FAIL leaves the test here, so a missing error is not followed by misleading checks of
        // the table.
        FAIL() << "no InvalidTableError";
    } catch (const InvalidTableError& e) {
        // Both changed columns are named in one message. The unchanged b and the added d are not
        // in it.
        EXPECT_STREQ(e.what(), "types changed: a, c");
    }
    // Column d is missing too: a type change stops the whole alteration of the table, including
    // additions that would have been possible on their own.
    EXPECT_EQ(columnsOf("ITEM"),
              (std::vector<std::string>{"ID", "VERSION", "DELETED", "MUTEX", "LOCKEDBY", "A", "B", "C"}));
    EXPECT_FALSE(userTables().contains("TEMP_ITEM"));
}

TEST_F(SchemaSynchronisation, TableWithTwoRelationsGetsThreeIndexes) {
    const std::string xml = schemaXml(
        "<table name=\"Persoon\"><column name=\"naam\" type=\"dbtypes.stringType\"/></table>"
        "<table name=\"Instantie\"><column name=\"naam\" type=\"dbtypes.stringType\"/></table>"
        "<table name=\"Functie\">"
        "  <column name=\"id_persoon\" type=\"dbtypes.RelationType('Persoon', ['naam'])\"/>"
        "  <column name=\"id_instantie\" type=\"dbtypes.RelationType('Instantie', ['naam'])\"/>"
        "</table>");
    openInitialized(xml);
    // The index Firebird makes for a primary key has an RDB$ name and is left out, so the indexes
    // made by the synchronisation remain.
    const auto indexes = names("SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'FUNCTIE' "
                               "AND RDB$INDEX_NAME NOT STARTING WITH 'RDB$'");
    const std::string onVersion = upperName(vexa::persistence::SchemaSync::_generateIndexName("Functie", {"version"}));
    const std::string onPersoon = upperName(vexa::persistence::SchemaSync::_generateIndexName("Functie", {"id_persoon"}));
    const std::string onInstantie = upperName(vexa::persistence::SchemaSync::_generateIndexName("Functie", {"id_instantie"}));
    EXPECT_EQ(indexes, (std::set<std::string>{onVersion, onPersoon, onInstantie}));
    // Descending on the version, ascending on the relations.
    EXPECT_EQ(scalar("SELECT RDB$INDEX_TYPE FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?", {onVersion}), Value(1));
    EXPECT_EQ(scalar("SELECT COALESCE(RDB$INDEX_TYPE, 0) FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?", {onPersoon}),
              Value(0));
    // Persoon and Instantie: the version index only.
    EXPECT_EQ(userIndexes().size(), 5u);
}

TEST_F(SchemaSynchronisation, AColumnDescribedWithAnIndexGetsOneAscending) {
    const std::string xml = schemaXml(
        "<table name=\"Persoon\"><column name=\"naam\" type=\"dbtypes.stringType\" index=\"true\"/>"
        "<column name=\"volgnummer\" type=\"dbtypes.intType\" index=\"true\"/>"
        "<column name=\"plaats\" type=\"dbtypes.stringType\" index=\"false\"/></table>");
    openInitialized(xml);
    const auto indexes = names("SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'PERSOON' "
                               "AND RDB$INDEX_NAME NOT STARTING WITH 'RDB$'");
    using vexa::persistence::SchemaSync;
    const std::string onNaam = upperName(SchemaSync::_generateIndexName("Persoon", {"naam"}));
    const std::string onNummer = upperName(SchemaSync::_generateIndexName("Persoon", {"volgnummer"}));
    // Comparing the whole set also shows that index="false" on plaats gives no index, and that the
    // version index is there without being described.
    EXPECT_EQ(indexes, (std::set<std::string>{upperName(SchemaSync::_generateIndexName("Persoon", {"version"})),
                                              onNaam, onNummer}));
    EXPECT_EQ(scalar("SELECT COALESCE(RDB$INDEX_TYPE, 0) FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?", {onNaam}),
              Value(0));
}

TEST_F(SchemaSynchronisation, TriggersPostTheEventsOfTheTableCodes) {
    std::string tables;
    // Five tables are needed to reach a code with two separate ones: T5 is 5, written 00000101.
    for (int i = 1; i <= 5; ++i)
        tables += "<table name=\"T" + std::to_string(i) + "\"><column name=\"a\" type=\"dbtypes.intType\"/></table>";
    openInitialized(schemaXml(tables));
    // An event number is the position of a digit 1 in the code, counted from zero on the left. T1
    // is 00000001 and posts 7, T2 is 00000010 and posts 6, T5 is 00000101 and posts 5 and 7.
    EXPECT_EQ(triggerSource("T1_AI"), "AS BEGIN POST_EVENT '7'; END");
    EXPECT_EQ(triggerSource("T2_AI"), "AS BEGIN POST_EVENT '6'; END");
    EXPECT_EQ(triggerSource("T5_AI"), "AS BEGIN POST_EVENT '5'; POST_EVENT '7'; END");
}

TEST_F(SchemaSynchronisation, UnknownRelationTableStopsBeforeAnythingChanges) {
    // Opening succeeds; the missing Persoon is noticed by initialize().
    Database& db = open(schemaXml("<table name=\"Functie\">"
                                  "<column name=\"id_persoon\" type=\"dbtypes.RelationType('Persoon', ['naam'])\"/>"
                                  "</table>"));
    EXPECT_THROW(db.initialize(), DescriptionError);
    // Not even the system tables exist, so the relations are checked before the first change to
    // the database.
    EXPECT_TRUE(userTables().empty());
}

TEST_F(SchemaSynchronisation, TableRestoredFromItsCopyAfterAnInterruptedAlteration) {
    const std::string v1 = schemaXml("<table name=\"Item\"><column name=\"a\" type=\"dbtypes.stringType\"/></table>");
    const std::string v2 = schemaXml("<table name=\"Item\"><column name=\"a\" type=\"dbtypes.stringType\"/>"
                                     "<column name=\"b\" type=\"dbtypes.intType\"/></table>");
    openInitialized(v1).addRecord("Item", {{"a", Bytes{"kept"}}});
    closeAll();
    // What an alteration leaves when it stops right after dropping the table.
    execute("CREATE TABLE temp_Item (id integer not null primary key, version integer, deleted integer, "
            "mutex integer, lockedby STRING, a TEXT)");
    // The copy takes the meta columns along with the value. The registry tables still list Item,
    // as they would after a real interruption.
    execute("INSERT INTO temp_Item SELECT id, version, deleted, mutex, lockedby, a FROM Item");
    execute("DROP TABLE Item");

    // Starting with v2 makes one start do both jobs: bring the table back from the copy and then
    // add column b.
    Database& db = openInitialized(v2);
    EXPECT_EQ(db.getRecord("Item", 1), (ValuesMap{{"a", Bytes{"kept"}}, {"b", Value()}}));
    // The restored record holds id 1, so numbering goes on with 2.
    EXPECT_EQ(db.addRecord("Item", {{"a", Bytes{"next"}}, {"b", 2}}).id, 2);
}

TEST_F(SchemaSynchronisation, TableWithoutColumnRecordsKeepsItsValues) {
    // The CREATE TABLE below uses the STRING and TEXT domains, so they must exist first. Nothing
    // else is set up, which leaves the table unknown to the registry.
    open().schema()._ensureDomainsExist();
    closeAll();
    execute("CREATE TABLE Item (id integer not null primary key, version integer, deleted integer, mutex integer, "
            "lockedby STRING, naam TEXT)");
    // Id 7 in a table of one row tells a counter based on the highest id from one based on the
    // number of rows.
    execute("INSERT INTO Item VALUES (7, 1, 0, 0, '', 'bestaand')");

    Database& db = openInitialized(schemaXml("<table name=\"Item\"><column name=\"naam\" type=\"dbtypes.stringType\"/>"
                                             "<column name=\"klaar\" type=\"dbtypes.boolType\"/></table>"));
    // naam is kept although no column record mentions it, and klaar gets the boolean default 0.
    EXPECT_EQ(db.getRecord("Item", 7), (ValuesMap{{"naam", Bytes{"bestaand"}}, {"klaar", 0}}));
    // The id counter goes on after the highest id.
    EXPECT_EQ(db.addRecord("Item", {{"naam", Bytes{"nieuw"}}, {"klaar", 1}}).id, 8);
}

// The repository's own description must synchronise cleanly, twice.
TEST_F(SchemaSynchronisation, ShippedSchemaDescriptionSynchronises) {
    // The macro is a string literal, joined by the compiler to the path that follows it.
    const std::filesystem::path file = TESSIVO_SOURCE_DIR "/xml/database.xml";
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    const std::string xml = tessivo::test::readFile(file);

    Database& db = openInitialized(xml);
    const std::size_t count = db.getTables().size();
    // A loose lower limit: the description may grow, but a reading that loses most of its tables
    // is noticed.
    EXPECT_GT(count, 20u);
    const auto tables = userTables();
    closeAll();
    Database& again = openInitialized(xml);
    EXPECT_EQ(again.getTables().size(), count);
    // Besides new tables, this would reveal a table wrongly taken for changed, since its rebuild
    // would add a TEMP_ copy.
    EXPECT_EQ(userTables(), tables);
    // Every relation found its table, and every table is empty and counted.
    for (Table* t : again.getTables()) {
        // A relation column without a resolved table would make the two counts differ; the table
        // name is printed with the failure.
        EXPECT_EQ(t->getRelationColumnNames().size(), t->getRelationTables().size()) << t->getName();
        EXPECT_TRUE(again.isTableEmpty(t->getName())) << t->getName();
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM vexa_tables"), Value(static_cast<std::int64_t>(count)));
}

}  // namespace

namespace {

// Uses no fixture, because the version is asked of the server and not of a database.
TEST(ServerVersionQuery, TheTestServerIsSupported) {
    // Declared outside the try block because the checks after it need the server. Incomplete test
    // settings fail the test instead of skipping it.
    tessivo::test::TestServer server;
    try {
        server = tessivo::test::TestServer::fromEnvironment();
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
    const std::string version = vexa::persistence::getFirebirdVersion(server.host, server.password);
    EXPECT_TRUE(vexa::persistence::serverVersionIsSupported(version)) << version;
    // A refused login must surface as the database library's error and not as an odd version text.
    EXPECT_THROW(vexa::persistence::getFirebirdVersion(server.host, server.password + "-wrong"), vexa::fb::Error);
}

}  // namespace
