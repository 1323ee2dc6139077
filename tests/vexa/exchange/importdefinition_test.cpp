// Import definition files: written exactly in their format, read back to
// the same connections, refused when not of that form, and reopened for a
// file whose columns were reordered.
#include <gtest/gtest.h>

#include "support/testenv.h"
#include "vexa/exchange/importdefinition.h"

namespace {

using namespace vexa::exchange;

TEST(ImportDefinitionText, QuotesAsTheFormatSays) {
    const std::pair<const char*, const char*> cases[] = {
        {"achternaam", "u'achternaam'"},
        {" ", "u' '"},
        {"it's", "u\"it's\""},
        {"it's \"x\"", "u'it\\'s \"x\"'"},
        {"a\\b", "u'a\\\\b'"},
        {"tab\there\nnl\rcr", "u'tab\\there\\nnl\\rcr'"},
        {"caf\xC3\xA9", "u'caf\\xe9'"},
        {"\x7f", "u'\\x7f'"},
        {"\x01", "u'\\x01'"},
        {"\xC5\x82", "u'\\u0142'"},
        {"\xE2\x82\xAC", "u'\\u20ac'"},
        {"\xF0\x9F\x98\x80", "u'\\ud83d\\ude00'"},
    };
    for (const auto& [text, quoted] : cases) EXPECT_EQ(quoteDefinitionText(text), quoted) << text;
}

// Covers the shapes a connection can take, namely a plain column, a named conversion, a formula on
// a column and a formula without one, plus a table with no connections at all.
ImportDefinition sample() {
    ImportDefinition definition;
    definition.columnNames = {"Naam", "Adres", "Plaats", "Caf\xC3\xA9"};
    definition.tables["Persoon"] = {{"achternaam", {0, " "}},
                                    {"straatnaam", {1, "straat uit straat + huisnummer"}},
                                    {"memo", {std::nullopt, "veld = \"it's \\\"x\\\" \xE2\x82\xAC\""}}};
    definition.tables["Instantie"] = {{"naam", {2, "veld = importwaarde"}}};
    definition.tables["Functie"] = {};
    return definition;
}

TEST(ImportDefinitionFile, WrittenExactly) {
    // Tables and fields come out in sorted order, and the empty Functie gets no line. A missing
    // column is written as ''. Column names are stored as single bytes, so é is E9, while the
    // texts in the maps are escaped to plain ASCII. The memo holds both kinds of quotes, so its
    // single quote is escaped and its backslashes are doubled.
    EXPECT_EQ(writeImportDefinition(sample()),
              "4\nNaam\nAdres\nPlaats\nCaf\xE9\n\n"
              "self.connectedFieldsInstantie = {u'naam': (2, u'veld = importwaarde')}\n"
              "self.connectedFieldsPersoon = {u'achternaam': (0, u' '), "
              "u'memo': ('', u'veld = \"it\\'s \\\\\"x\\\\\" \\u20ac\"'), "
              "u'straatnaam': (1, u'straat uit straat + huisnummer')}\n");
}

TEST(ImportDefinitionFile, ReadBackToTheSameDefinition) {
    const tessivo::test::TempDir dir;
    const auto path = dir.path() / "relaties.imp";
    saveImportDefinition(path, sample());
    const DefinitionReading reading = readImportDefinition(path);
    ASSERT_TRUE(reading.complete) << reading.error;
    ImportDefinition expected = sample();
    // An empty table is not written, so after reading it is absent, not present and empty.
    expected.tables.erase("Functie");
    EXPECT_EQ(reading.definition.columnNames, expected.columnNames);
    EXPECT_EQ(reading.definition.tables, expected.tables);
}

// tablesRead is the number of tables that must survive from the lines before the break.
struct BrokenCase {
    const char* name;
    const char* bytes;
    std::size_t tablesRead;
};

TEST(ImportDefinitionFile, BrokenFilesStopWithWhatWasRead) {
    // The count on the first line must match the names, and an empty line must follow them: "3"
    // with two names fails, and so does "1" with a second name where the empty line belongs. The
    // maps accept literals only, so calls, bare words and trailing comments are refused.
    const BrokenCase cases[] = {
        {"empty", "", 0},
        {"no count", "x\n", 0},
        {"names cut off", "3\na\nb\n", 0},
        {"no empty line", "1\na\nb\n", 0},
        {"code instead of a map", "1\na\n\nimport os; os.system('x')\n", 0},
        {"expression as index", "1\na\n\nself.connectedFieldsPersoon = {u'x': (__import__('os'), u' ')}\n", 0},
        {"unquoted key", "1\na\n\nself.connectedFieldsPersoon = {x: (0, u' ')}\n", 0},
        {"bad escape", "1\na\n\nself.connectedFieldsPersoon = {u'\\q': (0, u' ')}\n", 0},
        {"trailing text", "1\na\n\nself.connectedFieldsPersoon = {u'x': (0, u' ')} # x\n", 0},
        {"second line broken", "1\na\n\nself.connectedFieldsPersoon = {u'x': (0, u' ')}\nself.connectedFieldsInstantie = {\n", 1},
        {"table path", "1\na\n\nself.connectedFields../x = {}\n", 0},
    };
    for (const auto& c : cases) {
        const DefinitionReading reading = parseImportDefinition(c.bytes);
        EXPECT_FALSE(reading.complete) << c.name;
        // Just one case keeps a table: its Persoon line is complete and the Instantie line after
        // it is cut off.
        EXPECT_EQ(reading.definition.tables.size(), c.tablesRead) << c.name;
    }
}

TEST(ImportDefinitionRemap, ConnectionsFollowTheirColumnNames) {
    const std::vector<std::string> saved{"Naam", "Adres", "Plaats"};
    const std::vector<std::string> reordered{"Plaats", "Naam", "Telefoon", "Adres"};
    const Connections connections{{"achternaam", {0, " "}},
                                  {"straatnaam", {1, "straat uit straat + huisnummer"}},
                                  {"woonplaats", {2, " "}},
                                  {"memo", {std::nullopt, "veld = \"x\""}}};
    // True looks up each saved name among the current columns: Naam goes from 0 to 1, Adres from 1
    // to 3 and Plaats from 2 to 0. The memo has no column and passes through unchanged.
    const Connections followed = remapConnections(connections, saved, reordered, true);
    EXPECT_EQ(followed, (Connections{{"achternaam", {1, " "}},
                                     {"straatnaam", {3, "straat uit straat + huisnummer"}},
                                     {"woonplaats", {0, " "}},
                                     {"memo", {std::nullopt, "veld = \"x\""}}}));
    // Without identical names the numbers stay; a column gone is dropped.
    const Connections kept = remapConnections(connections, saved, {"A", "B"}, false);
    // Two columns remain, so numbers 0 and 1 are still valid, while woonplaats at number 2 falls
    // outside and goes.
    EXPECT_EQ(kept, (Connections{{"achternaam", {0, " "}},
                                 {"straatnaam", {1, "straat uit straat + huisnummer"}},
                                 {"memo", {std::nullopt, "veld = \"x\""}}}));
    // A name that no current column has is dropped.
    const Connections dropped = remapConnections(connections, saved, {"Naam", "Straat", "Plaats"}, true);
    // Adres has become Straat, so straatnaam goes even though column 1 still exists; the name
    // decides here, not the number.
    EXPECT_EQ(dropped.count("straatnaam"), 0u);
    EXPECT_EQ(dropped.at("woonplaats").column, 2u);
}

}  // namespace
