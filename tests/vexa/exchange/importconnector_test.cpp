// The import dialog's state without its windows: the description read
// from "import-view.xml", connecting and converting fields, formulas tried
// on every row, the example row, the checks before importing, and
// definitions saved and opened again for a file with reordered columns.
#include <gtest/gtest.h>

#include "support/testenv.h"
#include "vexa/core/errors.h"
#include "vexa/exchange/importconnector.h"

namespace {

using namespace vexa::exchange;

// Reads the file that ships with the program, not a copy, so a change to its tables or
// requirements shows up in these tests.
ImportDescription shippedDescription() { return readImportDescription(TESSIVO_SOURCE_DIR "/xml/import-view.xml"); }

// The fields that can be connected, by table. Their order matters: tests below pick display rows
// by position, with achternaam fourth and memo last in Persoon.
std::map<std::string, std::vector<std::string>> cardFields() {
    return {{"Persoon", {"voornaam", "voorletters", "tussenvoegsel", "achternaam", "straatnaam", "huisnummer", "memo"}},
            {"Instantie", {"naam", "post_woonplaats"}},
            {"Functie", {"functie"}}};
}

// The same options go to the parser and to the connector, so both agree on whether row 0 holds
// column names.
ImportConnector connector(const std::string& file, bool fieldsAtFirstLine = true) {
    ImportOptions options;
    options.fieldsAtFirstLine = fieldsAtFirstLine;
    return ImportConnector(parseImportSource(file, options), options, shippedDescription(), cardFields());
}

// Columns 0, 1 and 2 are Naam, Adres and Bedrijf. Row 0 holds the names, row 1 is complete, and
// row 2 has no house number letter and an empty Bedrijf.
const std::string kFile = "Naam;Adres;Bedrijf\nJ.P. van der Berg;1e Hugo de Grootstraat 12a;Korenaar\nA. Smit;Markt 2;\n";

TEST(ImportDescriptionFile, TheShippedDescription) {
    const ImportDescription d = shippedDescription();
    ASSERT_EQ(d.tables.size(), 3u);
    const ImportTableDescription* functie = d.find("Functie");
    ASSERT_NE(functie, nullptr);
    // Functie has no required fields of its own; what it needs is given by its parents.
    EXPECT_TRUE(functie->requirements.empty());
    EXPECT_TRUE(functie->hasPair());
    EXPECT_EQ(functie->parents.front(), (std::vector<std::string>{"Persoon", "Instantie"}));
    // The inner list is a choice: achternaam is required, and next to it voornaam or voorletters
    // will do.
    EXPECT_EQ(requirementsText(d.find("Persoon")->requirements), "['achternaam', ['voornaam', 'voorletters']]");
    EXPECT_EQ(std::string(d.dialog.attribute("class").value()), "ImportViewDialog");
}

TEST(ImportDescriptionFile, FaultyDescriptionsAreRefused) {
    // Each text breaks one part of the form: no dialog, no parents, a pair holding just a blank, a
    // pair of a single table, a table without a name, and XML that is never closed.
    const char* faulty[] = {
        "<importview><required/></importview>",
        "<importview><required><table name=\"A\"><requirements/><pair/></table></required><dialog/></importview>",
        "<importview><required><table name=\"A\"><requirements/><pair> </pair><parents/></table></required><dialog/></importview>",
        "<importview><required><table name=\"A\"><requirements/><pair><table name=\"B\"/></pair><parents/></table></required><dialog/></importview>",
        "<importview><required><table><requirements/><pair/><parents/></table></required><dialog/></importview>",
        "<importview>",
    };
    for (const char* xml : faulty) EXPECT_THROW(parseImportDescription(xml), vexa::DescriptionError) << xml;
}

TEST(ImportConnectorFields, ConnectConvertAndDisconnect) {
    ImportConnector c = connector(kFile);
    EXPECT_FALSE(c.connect("Persoon", "geen_veld", 0, " "));
    // The file has columns 0 to 2, so 7 is refused in the same way as an unknown field.
    EXPECT_FALSE(c.connect("Persoon", "achternaam", 7, " "));
    ASSERT_TRUE(c.connect("Persoon", "achternaam", 0, "naam uit titels voorletters tussenvoegsel naam"));
    // One column may feed several fields; column 0 now supplies both the surname and its prefix,
    // each through its own conversion.
    ASSERT_TRUE(c.connect("Persoon", "tussenvoegsel", 0, " "));
    c.changeConversion("Persoon", "tussenvoegsel", "tussenvoegsel uit titels voorletters tussenvoegsel naam");
    const auto rows = c.displayRows("Persoon");
    // Use it for fields of the Persoon card only, because the result of the search is dereferenced
    // without a check.
    auto row = [&](const std::string& field) {
        return *std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.field == field; });
    };
    EXPECT_EQ(row("achternaam").column, "Naam");
    // The example comes from row 1, "J.P. van der Berg": after the initials the lower-case words
    // form the prefix and the rest, Berg, is the name.
    EXPECT_EQ(row("achternaam").example, "Berg");
    EXPECT_EQ(row("tussenvoegsel").example, "van der");
    EXPECT_TRUE(row("achternaam").required);
    EXPECT_TRUE(row("voornaam").firstGroup == false) << "the group is the second requirement";
    EXPECT_EQ(c.shownConversion("Persoon", "tussenvoegsel"), "tussenvoegsel uit titels voorletters tussenvoegsel naam");
    c.disconnect("Persoon", "tussenvoegsel");
    EXPECT_FALSE(c.connection("Persoon", "tussenvoegsel"));
    // Disconnecting also forgets the conversion, and a field without a connection shows the blank
    // one.
    EXPECT_EQ(c.shownConversion("Persoon", "tussenvoegsel"), " ");
}

TEST(ImportConnectorExamples, MoveBetweenRowOneAndTheLastRow) {
    ImportConnector c = connector(kFile);
    c.connect("Instantie", "naam", 2, " ");
    EXPECT_EQ(c.exampleRow(), 1u);
    c.previousExample();
    EXPECT_EQ(c.exampleRow(), 1u) << "row 0 is never an example";
    c.nextExample();
    // The first step goes from row 1 to row 2, the last one in the file; the second step has no
    // effect.
    c.nextExample();
    EXPECT_EQ(c.exampleRow(), 2u);
    EXPECT_EQ(c.displayRows("Instantie").front().example, "");
}

TEST(ImportConnectorFormulas, TriedOnEveryRowBeforeTheyAreKept) {
    ImportConnector c = connector(kFile);
    // The suggested start depends on the state of the field: an empty text without a column,
    // importwaarde once a column is connected, and the formula itself after one has been kept.
    EXPECT_EQ(c.formulaStart("Persoon", "memo"), "veld = \"\"");
    c.connect("Persoon", "memo", 1, " ");
    EXPECT_EQ(c.formulaStart("Persoon", "memo"), "veld = importwaarde");
    // Fails on the row whose address has no "12a".
    EXPECT_FALSE(c.setFormula("Persoon", "memo", "if not importwaarde:find('12a') then error('x') end veld = importwaarde"));
    // The trial run has to give up on its own here; without a limit this call would never return.
    EXPECT_FALSE(c.setFormula("Persoon", "memo", "while true do end"));
    EXPECT_FALSE(c.setFormula("Persoon", "memo", "  "));
    EXPECT_EQ(c.connection("Persoon", "memo")->conversion, " ") << "a refused formula changes nothing";
    ASSERT_TRUE(c.setFormula("Persoon", "memo", "veld = 'Adres: ' + importwaarde"));
    EXPECT_EQ(c.connection("Persoon", "memo")->column, 1u) << "the column stays";
    // memo is the last field of Persoon, so back() is its row.
    EXPECT_EQ(c.displayRows("Persoon").back().example, "Adres: 1e Hugo de Grootstraat 12a");
    EXPECT_EQ(c.formulaStart("Persoon", "memo"), "veld = 'Adres: ' + importwaarde");
    ASSERT_TRUE(c.setFormula("Instantie", "post_woonplaats", "veld = \"Ede\""));
    // A formula on a field without a connection makes one that has no column, so the value is the
    // same for all rows.
    EXPECT_EQ(c.connection("Instantie", "post_woonplaats"), (Connection{std::nullopt, "veld = \"Ede\""}));
}

TEST(ImportConnectorChecks, MessagesAndTablesWritten) {
    ImportConnector c = connector(kFile);
    EXPECT_FALSE(hasAnyConnection(c.job()));
    c.connect("Persoon", "achternaam", 0, " ");
    // With just achternaam connected the choice between voornaam and voorletters is still open.
    // The message shows the whole list of requirements, including the part already met.
    auto failure = checkImport(c.job());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, "You did not connect ['achternaam', ['voornaam', 'voorletters']] in Persoon");
    EXPECT_EQ(failure->title, "Not enough connections");
    // One member of the choice is enough, so the check passes although voornaam stays unconnected.
    c.connect("Persoon", "voorletters", 0, "voorletters uit titels voorletters tussenvoegsel naam");
    EXPECT_FALSE(checkImport(c.job()));
    EXPECT_EQ(tablesToWrite(c.job()), (std::vector<std::string>{"Persoon"}));
    // A position links a person to an organisation. Persoon is connected but Instantie is not, and
    // one of the two is not enough.
    c.connect("Functie", "functie", 2, " ");
    failure = checkImport(c.job());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, "You tried to make a Functie but you did not make a ['Persoon', 'Instantie']");
    // Functie has no connection from here on, yet it is still written because both its parents
    // are.
    c.disconnect("Functie", "functie");
    c.connect("Instantie", "naam", 2, " ");
    EXPECT_EQ(tablesToWrite(c.job()), (std::vector<std::string>{"Persoon", "Instantie", "Functie"}))
        << "positions are made whenever persons and organisations are";
}

TEST(ImportConnectorDefinitions, ReopenedForAFileWithReorderedColumns) {
    const tessivo::test::TempDir dir;
    ImportConnector first = connector(kFile);
    first.connect("Persoon", "achternaam", 0, "naam uit titels voorletters tussenvoegsel naam");
    first.connect("Persoon", "straatnaam", 1, "straat uit straat + huisnummer");
    first.connect("Instantie", "naam", 2, " ");
    first.setFormula("Persoon", "memo", "veld = \"import\"");
    // The returned path is the one really written, so it is the one to open again.
    const auto saved = first.save(dir.path() / "relaties");
    EXPECT_EQ(saved.filename(), "relaties.imp") << "a name without a full stop gets the extension";

    ImportConnector reordered = connector("Bedrijf;Telefoon;Naam;Adres\nKorenaar;1;A. Smit;Markt 2\n");
    bool countDiffers = false;
    // With true, connections follow the column names: Naam moves from 0 to 2, Adres from 1 to 3
    // and Bedrijf from 2 to 0. The count differs because this file has four columns and the saved
    // one had three, which is reported but does not make opening fail.
    ASSERT_TRUE(reordered.open(saved, true, countDiffers));
    EXPECT_TRUE(countDiffers);
    EXPECT_EQ(reordered.connection("Persoon", "achternaam")->column, 2u);
    EXPECT_EQ(reordered.connection("Persoon", "straatnaam")->column, 3u);
    EXPECT_EQ(reordered.connection("Instantie", "naam")->column, 0u);
    EXPECT_EQ(reordered.connection("Persoon", "memo")->conversion, "veld = \"import\"");
    // Index 3 is achternaam; "A. Smit" in the moved column gives Smit, so the conversion came
    // along with the connection.
    EXPECT_EQ(reordered.displayRows("Persoon")[3].example, "Smit");

    ImportConnector byNumber = connector("Bedrijf;Telefoon;Naam;Adres\nKorenaar;1;A. Smit;Markt 2\n");
    ASSERT_TRUE(byNumber.open(saved, false, countDiffers));
    // With false the saved number is kept, so achternaam now reads column 0, which is Bedrijf in
    // this file.
    EXPECT_EQ(byNumber.connection("Persoon", "achternaam")->column, 0u);
}

TEST(ImportConnectorDefinitions, ABrokenFileKeepsWhatWasReadBeforeIt) {
    const tessivo::test::TempDir dir;
    // The Persoon line lacks its closing brace, while the Instantie line before it is complete.
    tessivo::test::writeFile(dir.path() / "kapot.imp",
                             "3\nNaam\nAdres\nBedrijf\n\nself.connectedFieldsInstantie = {u'naam': (2, u' ')}\n"
                             "self.connectedFieldsPersoon = {u'achternaam': (0, u' ')\n");
    ImportConnector c = connector(kFile);
    bool countDiffers = false;
    // A false result does not mean that nothing changed: the connections read before the broken
    // line are in place.
    EXPECT_FALSE(c.open(dir.path() / "kapot.imp", true, countDiffers));
    EXPECT_EQ(c.connection("Instantie", "naam")->column, 2u);
    EXPECT_FALSE(c.connection("Persoon", "achternaam"));
}

}  // namespace
