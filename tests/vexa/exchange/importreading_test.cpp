// Reading an import file: splitting lines, line ends, character sets, the
// field count rule with and without "Import only correct lines", and the
// conversions that take one part of a combined column.
#include <gtest/gtest.h>

#include "support/testenv.h"
#include "vexa/core/errors.h"
#include "vexa/exchange/importconnections.h"
#include "vexa/exchange/importsource.h"

namespace {

using namespace vexa::exchange;
using Fields = std::vector<std::string>;

struct SplitCase {
    const char* name;
    const char* line;
    char separator;
    Fields fields;
};

TEST(ImportLine, SplitsAtSeparatorsOutsideQuotes) {
    // A quote switches protection on or off wherever it stands, but quotes are removed only at the
    // ends of a field. In a"b;c"d the separator is protected and the quotes stay. Three quotes in
    // a row leave protection on, so ";x" is text and not a new field.
    const SplitCase cases[] = {
        {"plain", "a;b;c", ';', {"a", "b", "c"}},
        {"quoted separator", "\"Jansen; zn\";b", ';', {"Jansen; zn", "b"}},
        {"comma", "a,\"b,c\",d", ',', {"a", "b,c", "d"}},
        {"empty fields", ";;", ';', {"", "", ""}},
        {"runs of quotes at both ends", "\"\"x\"\";y", ';', {"x", "y"}},
        {"quote inside stays", "a\"b;c\"d", ';', {"a\"b;c\"d"}},
        {"tab", "a\tb", '\t', {"a", "b"}},
        {"an unclosed quote runs to the end", "\"\"\";x", ';', {";x"}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitImportLine(c.line, c.separator), c.fields) << c.name;
}

// The defaults are a semicolon and the switch for correct lines off, so a test names just what it
// changes.
ImportSource parse(const std::string& bytes, bool correct = false, char separator = ';') {
    ImportOptions options;
    options.separator = separator;
    options.correct = correct;
    return parseImportSource(bytes, options);
}

TEST(ImportFile, LastLineWithoutLineEndKeepsItsLastCharacter) {
    // The last line has no line end at all, so nothing may be cut from it as if there were one.
    const ImportSource source = parse("naam;plaats\r\nJansen;Ede\r\nPietersen;Epe");
    ASSERT_EQ(source.rows.size(), 3u);
    EXPECT_EQ(source.rows[2], (Fields{"Pietersen", "Epe"}));
    EXPECT_EQ(source.rows[1], (Fields{"Jansen", "Ede"})) << "a CR before the LF belongs to the line end";
    EXPECT_EQ(source.linesRead, 3u);
    EXPECT_TRUE(source.errors.empty());
}

TEST(ImportFile, ShortAndLongLinesWithTheSwitchOff) {
    // The first line sets the expected number of fields, here three.
    const ImportSource source = parse("a;b;c\n1;2\n1;2;3;4\n5;6;7\n");
    ASSERT_EQ(source.rows.size(), 4u);
    EXPECT_EQ(source.rows[1], (Fields{"1", "2", ""})) << "a short line is padded";
    EXPECT_EQ(source.rows[2], (Fields{"1", "2", "3"})) << "a long line is cut";
    EXPECT_EQ(source.wrongFieldCount, 2u);
    ASSERT_EQ(source.errors.size(), 2u);
    // Line numbers in messages count from 1 and include the line with the names. The raw line
    // follows on a new line after one space.
    EXPECT_EQ(source.errors[0], "Line number 2 too few fields\n 1;2");
    EXPECT_EQ(source.errors[1], "Line number 3 has too many fields\n 1;2;3;4");
    // Wrong lines stay in the rows here, so row and line numbers run in step.
    EXPECT_EQ(source.lineNumbers, (std::vector<std::size_t>{1, 2, 3, 4}));
}

TEST(ImportFile, ShortLinesLeftOutWithTheSwitchOn) {
    const ImportSource source = parse("a;b;c\n1;2\n5;6;7\n", true);
    ASSERT_EQ(source.rows.size(), 2u);
    EXPECT_EQ(source.rows[1], (Fields{"5", "6", "7"}));
    EXPECT_EQ(source.lineNumbers, (std::vector<std::size_t>{1, 3}));
    EXPECT_EQ(source.wrongFieldCount, 1u);
    ASSERT_EQ(source.errors.size(), 1u) << "the left-out line stays in the error list";
    // Lines left out still count as read.
    EXPECT_EQ(source.linesRead, 3u);
}

TEST(ImportFile, CharacterSets) {
    // Windows-1252: é, the euro sign; 0x81 is undefined and dropped.
    EXPECT_EQ(parse("caf\xE9;\x80\x81\n").rows[0], (Fields{"café", "€"}));
    // E9 followed by a semicolon is not valid UTF-8 and there is no mark, so the text is read as
    // Windows-1252.
    EXPECT_EQ(parse("caf\xE9;x\n").encoding, "Windows-1252");
    // A byte-order mark is dropped and the text read as UTF-8.
    const ImportSource bom = parse("\xEF\xBB\xBFnaam;caf\xC3\xA9\n");
    // If the mark were kept it would become part of the first column name, and "naam" would no
    // longer match.
    EXPECT_EQ(bom.rows[0], (Fields{"naam", "café"}));
    EXPECT_EQ(bom.encoding, "UTF-8");
    // UTF-8 without a mark is not turned into mojibake.
    EXPECT_EQ(parse("Ærø;Łódź\n").rows[0], (Fields{"Ærø", "Łódź"}));
    // UTF-16 is refused with a message.
    EXPECT_THROW(parse(std::string("\xFF\xFEn\0a\0", 6)), vexa::IOError);
}

TEST(ImportFile, AFiftyMegabyteFileIsReadWhole) {
    std::string bytes = "naam;adres;postcode;plaats;memo\n";
    const std::string line = "Jansen;Dorpsstraat 12;1234 AB;Amsterdam;" + std::string(60, 'x') + "\n";
    std::size_t lines = 0;
    // Adds lines of 101 bytes until 50 MiB is reached, about 519,000 of them, and counts them for
    // the checks below.
    for (; bytes.size() < 50u << 20; ++lines) bytes += line;
    // A short line at the very end yields an error only if the reader really gets there.
    bytes += "kort;regel\n";
    const ImportSource source = parse(bytes);
    // The two extra lines are the one with the names and the short one at the end.
    EXPECT_EQ(source.linesRead, lines + 2);
    EXPECT_EQ(source.rows.size(), lines + 2);
    ASSERT_EQ(source.errors.size(), 1u);
    EXPECT_EQ(source.errors[0], "Line number " + std::to_string(lines + 2) + " too few fields\n kort;regel");
}

TEST(ImportFile, EmptyFileHasNoColumns) {
    // A file with nothing but a byte-order mark counts as empty as well.
    for (const char* bytes : {"", "\xEF\xBB\xBF"}) {
        const ImportSource source = parse(bytes);
        EXPECT_TRUE(source.empty);
        EXPECT_TRUE(source.columnNames().empty());
    }
}

TEST(ImportFile, MissingFileIsAnError) {
    ImportOptions options;
    options.file = "/nonexistent/relaties.csv";
    EXPECT_THROW(readImportSource(options), vexa::IOError);
}

struct ConversionCase {
    const char* conversion;
    const char* text;
    const char* result;
};

TEST(ImportConversion, TakesThePartOfACombinedColumn) {
    // House numbers are sought after the street name, so the "1e" in front is part of the street
    // and "2e" alone has no number. Names are split only when they start with initials with full
    // stops: "Jan Jansen" gives nothing for any part. The last word is always the name, so "A. van
    // de" gives "van" and "de".
    const ConversionCase cases[] = {
        {"postcode uit postcode + woonplaats", " 1234 AB Amsterdam ", "1234 AB"},
        {"woonplaats uit postcode + woonplaats", "1234 AB Amsterdam", "Amsterdam"},
        {"woonplaats uit postcode + woonplaats", "1234 AB 's-Hertogenbosch", "'s-Hertogenbosch"},
        {"postcode uit postcode + woonplaats", "1234", "1234"},
        {"woonplaats uit postcode + woonplaats", "1234", ""},
        {"straat uit straat + huisnummer", "1e Hugo de Grootstraat 12a", "1e Hugo de Grootstraat"},
        {"huisnummer uit straat + huisnummer", "1e Hugo de Grootstraat 12a", "12a"},
        {"straat uit straat + huisnummer", "Dorpsstraat 7 bis", "Dorpsstraat"},
        {"huisnummer uit straat + huisnummer", "Dorpsstraat 7 bis", "7 bis"},
        {"straat uit straat + huisnummer", "Dorpsstraat", "Dorpsstraat"},
        {"huisnummer uit straat + huisnummer", "Dorpsstraat", ""},
        {"huisnummer uit straat + huisnummer", "2e", ""},
        {"voorletters uit titels voorletters tussenvoegsel naam", "J.P. van der Berg", "J.P."},
        {"tussenvoegsel uit titels voorletters tussenvoegsel naam", "J.P. van der Berg", "van der"},
        {"naam uit titels voorletters tussenvoegsel naam", "J.P. van der Berg", "Berg"},
        {"voorletters uit titels voorletters tussenvoegsel naam", "Jan Jansen", ""},
        {"tussenvoegsel uit titels voorletters tussenvoegsel naam", "Jan Jansen", ""},
        {"naam uit titels voorletters tussenvoegsel naam", "Jan Jansen", ""},
        {"tussenvoegsel uit titels voorletters tussenvoegsel naam", "A. van de", "van"},
        {"naam uit titels voorletters tussenvoegsel naam", "A. van de", "de"},
        {"naam uit titels voorletters tussenvoegsel naam", "A. Smit Jansen", "Smit Jansen"},
        {" ", " as is ", " as is "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(applyConversion(c.conversion, c.text), c.result) << c.conversion << " of " << c.text;
}

TEST(ImportConversion, NamesAreSortedAfterTheBlank) {
    const auto& names = conversionNames();
    // Seven parts can be taken from combined columns; the blank, which leaves the text as it is,
    // makes eight.
    ASSERT_EQ(names.size(), 8u);
    EXPECT_EQ(names.front(), " ");
    EXPECT_TRUE(std::is_sorted(names.begin() + 1, names.end()));
}

// An empty column means that the field is not tied to the file.
struct ValueCase {
    const char* name;
    std::optional<std::size_t> column;
    const char* conversion;
    const char* value;
};

TEST(ImportValue, ColumnConversionFormulaOrConstant) {
    const Fields row{"Jansen", "1234 AB Amsterdam"};
    // A failing formula behaves differently with and without a column. With one the value becomes
    // empty, so that no code ends up in the data; without one the text is taken as a constant, as
    // with "Klant". A column number beyond the row gives an empty value, not an error.
    const ValueCase cases[] = {
        {"column unchanged", 0, " ", "Jansen"},
        {"named conversion", 1, "postcode uit postcode + woonplaats", "1234 AB"},
        {"formula with importwaarde", 0, "veld = importwaarde", "Jansen"},
        {"concatenation", 0, "veld = \"Fam. \" + importwaarde + \"!\"", "Fam. Jansen!"},
        {"string functions", 0, "veld = importwaarde:upper()", "JANSEN"},
        {"assigns nothing", 0, "x = importwaarde", ""},
        {"failing importwaarde formula", 0, "veld = importwaarde +", ""},
        {"constant formula", std::nullopt, "veld = \"Nederland\"", "Nederland"},
        {"failing veld formula gives its text", std::nullopt, "veld = nil + 1", "veld = nil + 1"},
        {"plain constant", std::nullopt, "Klant", "Klant"},
        {"no column, no conversion", std::nullopt, " ", ""},
        {"column beyond the row", 5, " ", ""},
    };
    // One cache serves all cases, so formulas must be kept apart by their text and must not pass
    // values on to each other.
    FormulaCache formulas;
    for (const auto& c : cases)
        EXPECT_EQ(connectedValue(Connection{c.column, c.conversion}, row, formulas), c.value) << c.name;
}

}  // namespace
