// Reading the schema description, and the names and codes that schema
// synchronisation derives, without a database.
#include <gtest/gtest.h>

#include "vexa/core/errors.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/schemadescription.h"
#include "vexa/persistence/schemasync.h"

namespace {

using namespace vexa;
using namespace vexa::persistence;

// Wraps the given table elements in the two outer elements and hands the inner one, the database
// element, to the reader. `doc` is destroyed on return, so the result must not refer to its nodes.
// EXPECT_TRUE does not stop the call: text that is not well-formed is reported and then still
// read.
std::vector<TableDescription> read(const std::string& tables) {
    pugi::xml_document doc;
    const std::string xml = "<vexa><database>" + tables + "</database></vexa>";
    EXPECT_TRUE(doc.load_string(xml.c_str()));
    return readSchemaDescription(doc.document_element().first_child());
}

// Names are pasted in unescaped. A single quote, as in P'x below, is fine inside the double-quoted
// attribute, but a double quote, `<` or `&` would break the XML before the name check is reached.
std::string table(const std::string& name, const std::string& columns) {
    return "<table name=\"" + name + "\">" + columns + "</table>";
}

// `extra` is pasted in as further attributes, so a caller writes name and quotes itself, as in
// index="true". The type may hold single quotes, which relation and enum arguments need.
std::string column(const std::string& name, const std::string& type = "dbtypes.stringType",
                   const std::string& extra = "") {
    return "<column name=\"" + name + "\" type=\"" + type + "\" " + extra + "/>";
}

TEST(SchemaDescription, ReadsTablesColumnsTypesAndExternalNames) {
    // The first table is written out by hand because the helpers cannot produce its XML comment or
    // its `kolom` element. The comment must not count as a table, and `kolom` must be read as a
    // column.
    const auto tables =
        read("<!-- a comment --><table name=\"Land\"><kolom name=\"landnaam\" type=\"dbtypes.StringType(60)\" "
             "externalname=\"Land\"/></table>" +
             table("Persoon", column("naam", "dbtypes.stringType", "externalname=\"  \"") +
                                  column("id_land", "dbtypes.RelationType('Land', ['landnaam'])")));
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].name, "Land");
    EXPECT_EQ(tables[0].columns[0].externalName, "Land");
    EXPECT_EQ(tables[1].columns[0].externalName, "");  // blank counts as absent
    // The class name comes without the dbtypes prefix and without the arguments.
    EXPECT_EQ(tables[1].columns[1].type->className(), "RelationType");
}

TEST(SchemaDescription, AColumnMayAskForAnIndex) {
    // Covers the two accepted values and the missing attribute, which means no index.
    const auto tables = read(table("Persoon", column("naam", "dbtypes.stringType", "index=\"true\"") +
                                                  column("plaats", "dbtypes.stringType", "index=\"false\"") +
                                                  column("straat")));
    // An assertion that ends the test, since the checks below index up to the third column.
    ASSERT_EQ(tables.at(0).columns.size(), 3u);
    EXPECT_TRUE(tables[0].columns[0].indexed);
    EXPECT_FALSE(tables[0].columns[1].indexed);
    EXPECT_FALSE(tables[0].columns[2].indexed);
    // Only the exact lower-case words count. A blank is refused here, unlike the blank external
    // name above, which is taken as absent.
    for (const char* value : {"yes", "True", "1", " "}) {
        SCOPED_TRACE(value);
        EXPECT_THROW(read(table("Persoon", column("naam", "dbtypes.stringType", std::string("index=\"") + value + "\""))),
                     DescriptionError);
    }
}

// Every name goes into SQL text: only plain identifiers pass.
TEST(SchemaDescription, RefusesNamesThatCouldChangeTheStatements) {
    // Pairs of a label and the XML it describes. Keep a single fault in an entry, or it could be
    // refused for another reason than its label says. "Order" and "date" show that reserved words
    // are matched in either case.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"table name with a blank", table("Per soon", column("a"))},
        {"quote in a table name", table("P'x", column("a"))},
        {"statement in a column name", table("P", column("a integer); DROP TABLE x; --"))},
        {"leading digit", table("1P", column("a"))},
        {"leading underscore", table("_P", column("a"))},
        {"non-ASCII letter", table("Caf\xc3\xa9", column("a"))},
        {"empty column name", table("P", column(""))},
        {"reserved word as table", table("Order", column("a"))},
        {"reserved word as column", table("P", column("date"))},
        {"table name too long for its copy", table(std::string(27, 'T'), column("a"))},
        {"column name too long", table("P", column(std::string(32, 'c')))},
        {"meta column described", table("P", column("version"))},
        {"column twice, other case", table("P", column("naam") + column("NAAM"))},
        {"table twice, other case", table("P", column("a")) + table("p", column("a"))},
        {"system table prefix", table("vexa_tables", column("a"))},
        {"copy prefix", table("Temp_P", column("a"))},
        {"no columns", table("P", "")},
        {"unknown type", table("P", column("a", "dbtypes.NoType"))},
        {"invalid type argument", table("P", column("a", "dbtypes.EnumType(['a'], 'b')"))},
        {"relation to an undescribed table", table("P", column("id_x", "dbtypes.RelationType('X', ['a'])"))},
        {"relation in other case", table("Land", column("a")) +
                                       table("P", column("id_land", "dbtypes.RelationType('land', ['a'])"))},
    };
    // Another exception type fails the check too, and the label tells which entry it was. On
    // lengths: the copy prefix Temp_ adds five characters, so 26 letters become 31, the longest
    // column name accepted below, and 27 become 32.
    for (const auto& [what, xml] : refused) EXPECT_THROW(read(xml), DescriptionError) << what;
    // The longest names that fit pass.
    EXPECT_NO_THROW(read(table(std::string(26, 'T'), column(std::string(31, 'c')))));
}

// The limit matches the table codes tested below: eight binary digits, of which 255 uses all.
TEST(SchemaDescription, AtMost255Tables) {
    std::string tables;
    // Numbered names keep the duplicate check out of play, so only the count can cause the
    // refusal.
    for (int i = 1; i <= 255; ++i) tables += table("T" + std::to_string(i), column("a"));
    EXPECT_EQ(read(tables).size(), 255u);
    tables += table("T256", column("a"));
    // Caught by hand rather than with EXPECT_THROW because the message is inspected as well. It
    // has to name the limit, 255, not just the 256 tables found.
    try {
        read(tables);
        FAIL() << "256 tables accepted";
    } catch (const DescriptionError& e) {
        EXPECT_NE(std::string(e.what()).find("255"), std::string::npos) << e.what();
    }
}

// In these examples a name holds up to five characters of the table, up to eleven of the first
// column, the number of columns in two digits, and nine closing characters. The second one reaches
// the full length: 5 + 1 + 11 + 1 + 2 + 1 + 9 = 30.
TEST(SchemaNames, IndexNamesOfTheExamples) {
    EXPECT_EQ(SchemaSync::_generateIndexName("Persoon", {"version"}), "Perso_version_01_279CDA501");
    EXPECT_EQ(SchemaSync::_generateIndexName("Instantie", {"naam_officieel"}), "Insta_naam_offici_01_3863D02A8");
    // With two columns only the first appears in the readable part, and 01 becomes 02. The closing
    // characters are left open here; just the start and the length are checked.
    const std::string two = SchemaSync::_generateIndexName("Uren", {"id_medewerker", "id_project"});
    EXPECT_TRUE(two.starts_with("Uren_id_medewerk_02_")) << two;
    EXPECT_LE(two.size(), 30u);
}

// A code is the table's number in binary, eight digits with the highest first: 5 is 4 + 1, so
// 00000101.
TEST(SchemaNames, TableCodesAndTheirTriggers) {
    EXPECT_EQ(SchemaSync::tableCode(1), "00000001");
    EXPECT_EQ(SchemaSync::tableCode(5), "00000101");
    EXPECT_EQ(SchemaSync::tableCode(255), "11111111");
    // The trigger posts one event for each 1 in the code, named by its position counted from 0 at
    // the left. Code 00000001 has its 1 at position 7.
    EXPECT_EQ(SchemaSync::triggerStatement("Persoon", SchemaSync::tableCode(1)),
              "CREATE TRIGGER Persoon_ai FOR Persoon ACTIVE AFTER INSERT OR UPDATE AS BEGIN POST_EVENT '7'; END;");
    // 00000101 has a 1 at positions 5 and 7, and the events are posted in that order.
    EXPECT_EQ(SchemaSync::triggerStatement("T", SchemaSync::tableCode(5)),
              "CREATE TRIGGER T_ai FOR T ACTIVE AFTER INSERT OR UPDATE AS BEGIN POST_EVENT '5'; POST_EVENT '7'; END;");
    EXPECT_EQ(SchemaSync::triggerStatement("T", SchemaSync::tableCode(255)),
              "CREATE TRIGGER T_ai FOR T ACTIVE AFTER INSERT OR UPDATE AS BEGIN POST_EVENT '0'; POST_EVENT '1'; "
              "POST_EVENT '2'; POST_EVENT '3'; POST_EVENT '4'; POST_EVENT '5'; POST_EVENT '6'; POST_EVENT '7'; END;");
}

TEST(ServerVersion, SupportedFromFirebirdThree) {
    // The major version must be compared as a number: as text, "10" would sort before "3" and be
    // refused. A trailing newline is accepted, but other text after the version is not, nor is a
    // string without the full form.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"LI-V3.0.11.33637 Firebird 3.0", true},
        {"WI-V4.0.2.2816 Firebird 4.0\n", true},
        {"LI-V10.0.0.1 Firebird 10.0", true},
        {"WI-V2.0.7.13318 Firebird 2.0", false},
        {"LI-V2.5.9.27139 Firebird 2.5", false},
        {"LI-V3.0.11.33637 Firebird 3.0 beta", false},
        {"Firebird 3", false},
        {"InterBase 7.5", false},
        {"", false},
    };
    for (const auto& [text, supported] : cases) EXPECT_EQ(serverVersionIsSupported(text), supported) << text;
}

}  // namespace
