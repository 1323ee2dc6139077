// The semicolon and Rich Text exports: headings, value cleaning, the
// character set with its escapes, record sets and the empty collection.
#include <gtest/gtest.h>

#include "support/testenv.h"
#include "vexa/core/errors.h"
#include "vexa/exchange/textexport.h"
#include "vexa/model/collection.h"
#include "support/exchange_fixture.h"

namespace {

using namespace vexa;
using namespace vexa::exchange;
using tessivo::test::ExchangeTest;
using tessivo::test::readFile;
using tessivo::test::TempDir;

// Checks the exports by comparing whole output files, line ends included, and the helpers for
// headings, dates and characters with small tables of cases. The fixture's two export helpers take
// the same path: open a file in a temporary folder, let exportRecords write to it, close it, and
// only then read it back as one string. The record count goes back to the test through an optional
// pointer. Rich Text is also read back with readRtfMergeData, so the writer and the reader have to
// agree on quoting and escapes.
struct HeadingCase {
    const char* path;
    const char* heading;
};

TEST(FieldHeading, RelationPartsBecomeCapitalisedTableNames) {
    // The last part is kept as it stands; the parts before it lose "id_" and whatever follows a
    // second underscore, and get one capital. So "id_PERSOON_extra naam" gives "Persoon_naam". Two
    // spaces in a row do not produce an empty part.
    const HeadingCase cases[] = {
        {"naam", "naam"},
        {"id_land landnaam", "Land_landnaam"},
        {"id_persoon id_land landnaam", "Persoon_Land_landnaam"},
        {"id_PERSOON_extra naam", "Persoon_naam"},
        {"id_land  landnaam", "Land_landnaam"},
    };
    for (const auto& c : cases) EXPECT_EQ(fieldHeading(c.path), c.heading) << c.path;
}

TEST(ExportDate, DayMonthNameAndYearInFourPositions) {
    EXPECT_EQ(formatExportDate("2024/03/07"), "7 March 2024");
    // A year below 1000 is filled up with a space, not a zero, so "0987" leaves two spaces after
    // the month.
    EXPECT_EQ(formatExportDate("0987/12/31"), "31 December  987");
    // Text that is no date, and a month 13, give an empty value instead of an exception.
    EXPECT_EQ(formatExportDate("geen datum"), "");
    EXPECT_EQ(formatExportDate("2024/13/01"), "");
}

// One input with its expected bytes in both forms. In the rtf form the backslash of an escape is
// itself doubled.
struct EncodingCase {
    const char* label;
    std::string utf8;
    std::string plain;
    std::string rtf;
};

TEST(Windows1252, EscapesWhatTheSetCannotHold) {
    // The euro sign has its own position, 0x80, but U+0142 has none and is written as an escape.
    // U+1F600 does not fit in 16 bits and becomes two escapes: 0x1F600 less 0x10000 is 0xF600,
    // which splits into d83d and de00. A lone C3 misses its second byte and is kept as \xc3.
    const EncodingCase cases[] = {
        {"ascii", "abc;", "abc;", "abc;"},
        {"latin", "caf\xC3\xA9", "caf\xE9", "caf\xE9"},
        {"euro sign", "\xE2\x82\xAC", "\x80", "\x80"},
        {"polish l", "\xC5\x82", "\\u0142", "\\\\u0142"},
        {"undefined position", "\xC2\x81", "\\x81", "\\\\x81"},
        {"beyond 65536", "\xF0\x9F\x98\x80", "\\ud83d\\ude00", "\\\\ud83d\\\\ude00"},
        {"broken utf-8", "a\xC3", "a\\xc3", "a\\\\xc3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toWindows1252(c.utf8), c.plain) << c.label;
        EXPECT_EQ(toWindows1252(c.utf8, true), c.rtf) << c.label;
    }
}

class TextExportTest : public ExchangeTest {
protected:
    std::string exportCsv(const model::Collection& c, ExportKind kind, const std::vector<std::string>& paths,
                          std::int64_t* count = nullptr) {
        auto file = openExportFile(dir / "out.csv");
        const std::int64_t n = exportRecords(*file, c, paths, kind, false);
        // Closed before reading, so that nothing written is still waiting in a buffer.
        file->close();
        if (count) *count = n;
        return readFile(dir / "out.csv");
    }
    std::string exportRtf(const model::Collection& c, ExportKind kind, const std::vector<std::string>& paths,
                          const ExtraData& extra = {}, std::int64_t* count = nullptr) {
        auto file = openExportFile(dir / "out.rtf");
        const std::int64_t n = exportRecords(*file, c, paths, kind, true, extra);
        file->close();
        if (count) *count = n;
        return readFile(dir / "out.rtf");
    }
    // Both helpers use a fixed file name here, so a second export in the same test must replace
    // the first one completely.
    TempDir dir;
};

TEST_F(TextExportTest, SemicolonTextSortsHeadingsAndCleansValues) {
    const auto nl = addCountry("Nederland");
    // The separator and the line break would both break up a semicolon line, so they become "-"
    // and a space.
    addPerson("Jansen; zn\nB.V.", "", nl, "2001/02/03");
    addPerson("W\xC5\x82odek");
    auto& c = collection();
    std::int64_t count = 0;
    const std::string text = exportCsv(c, ExportKind::Collection, {"naam", "id_land landnaam", "geboortedatum"}, &count);
    EXPECT_EQ(count, 2);
    // The columns are in byte order of their headings, capitals before small letters, and the
    // values move along with them. The second person has neither country nor date, hence the two
    // leading semicolons.
    EXPECT_EQ(text,
              "Land_landnaam;geboortedatum;naam\r\n"
              "Nederland;3 February 2001;Jansen- zn B.V.\r\n"
              ";;W\\u0142odek\r\n");
}

TEST_F(TextExportTest, AnEmptyCollectionGivesTheHeadingAndOneLineOfEmptyValues) {
    auto& c = collection();
    // Starts at -1, so that the 0 below proves that the export reported it.
    std::int64_t count = -1;
    EXPECT_EQ(exportCsv(c, ExportKind::Collection, {"naam", "id_land landnaam", "email"}, &count),
              "Land_landnaam;email;naam\r\n;;\r\n");
    EXPECT_EQ(count, 0);
    // With one column there is no separator to write, so the line of empty values is only a line
    // end.
    EXPECT_EQ(exportCsv(c, ExportKind::Current, {"naam"}, &count), "naam\r\n\r\n");
    EXPECT_EQ(count, 0);
}

TEST_F(TextExportTest, RichTextQuotesDoublesAndAddsTheExtraData) {
    addPerson("Piet \"de Bouwer\" \\ Zn", "", {}, {}, "regel 1\nregel 2");
    addPerson("\xC5\x81ukasz");
    auto& c = collection();
    std::int64_t count = 0;
    const std::string text = exportRtf(c, ExportKind::Collection, {"naam", "opmerking"},
                                       {{"Bedrijf_naam", "Tessivo & Co"}}, &count);
    EXPECT_EQ(count, 2);
    // A quote inside a value is doubled, as is a backslash. A line break in a value becomes a new
    // \par within the same pair of quotes. The extra value is repeated in both records.
    EXPECT_EQ(text,
              "{\\rtf1\\ansi\r\n"
              "\\pard \"Bedrijf_naam\"\\tab\"naam\"\\tab\"opmerking\"\r\n"
              "\\par\"Tessivo & Co\"\\tab\"Piet \"\"de Bouwer\"\" \\\\ Zn\"\\tab\"regel 1\r\n\\par regel 2\"\r\n"
              "\\par\"Tessivo & Co\"\\tab\"\\\\u0141ukasz\"\\tab\"\"\r\n"
              "\\par}\r\n");
}

TEST_F(TextExportTest, RichTextDataReadsBackAsWritten) {
    addPerson("Piet \"de\" \\ \xC5\x81ukasz \xF0\x9F\x98\x80 caf\xC3\xA9", "", {}, {}, "a\nb;c");
    auto& c = collection();
    // An extra value that is empty must still keep its heading and its place in the record.
    exportRtf(c, ExportKind::Collection, {"naam", "opmerking"}, {{"Bedrijf_naam", ""}});
    const MergeData data = readRtfMergeData(dir / "out.rtf");
    EXPECT_EQ(data.headings, (std::vector<std::string>{"Bedrijf_naam", "naam", "opmerking"}));
    ASSERT_EQ(data.records.size(), 1u);
    // The two escapes of the character beyond 65536 have to come back as one UTF-8 character.
    EXPECT_EQ(data.records[0].at("naam"), "Piet \"de\" \\ \xC5\x81ukasz \xF0\x9F\x98\x80 caf\xC3\xA9");
    // The line break and the semicolon, which the semicolon export replaces, survive here.
    EXPECT_EQ(data.records[0].at("opmerking"), "a\nb;c");
}

TEST_F(TextExportTest, RecordSetsFollowSelectionAndCurrentRecord) {
    const auto a = addPerson("A");
    addPerson("B");
    const auto c3 = addPerson("C");
    auto& c = collection();
    // Deliberately not in the order of adding: the output has to follow the selection, C before A.
    c.setSelection({c3, a});
    // The current number counts from zero, so 1 is B, which is outside the selection.
    c.setCurrentNumber(1);
    std::int64_t count = 0;
    EXPECT_EQ(exportCsv(c, ExportKind::Selection, {"naam"}, &count), "naam\r\nC\r\nA\r\n");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(exportCsv(c, ExportKind::Current, {"naam"}, &count), "naam\r\nB\r\n");
    EXPECT_EQ(count, 1);
}

TEST_F(TextExportTest, AFileThatCannotBeCreatedRaisesIOError) {
    // The missing folder is not created on the way.
    EXPECT_THROW(openExportFile(dir / "no such folder" / "out.csv"), IOError);
}

TEST(MergeDataFile, SomethingElseIsRefused) {
    TempDir dir;
    // One heading but two values in the record, so the values cannot be matched to headings.
    tessivo::test::writeFile(dir / "x.rtf", "{\\rtf1\\ansi\r\n\\pard \"a\"\r\n\\par\"1\"\\tab\"2\"\r\n\\par}\r\n");
    EXPECT_THROW(readRtfMergeData(dir / "x.rtf"), IOError);
    EXPECT_THROW(readRtfMergeData(dir / "missing.rtf"), IOError);
}

}  // namespace
