// The spreadsheet export, read back by a real spreadsheet program: a new
// workbook, and a template whose data sheet ("tvo data", lower case) is
// cleared and refilled while a formula on another sheet follows it.
#include <gtest/gtest.h>

#include "support/exchange_fixture.h"
#include "support/office.h"
#include "support/testenv.h"
#include "vexa/core/errors.h"
#include "vexa/exchange/xlsxexport.h"
#include "vexa/exchange/zippackage.h"

namespace {

using namespace vexa;
using namespace vexa::exchange;
using tessivo::test::ExchangeTest;
using tessivo::test::TempDir;
using tessivo::test::workbookAsCsv;
using Lines = std::vector<std::string>;

// Exports a collection with exportXls and has a spreadsheet program turn the resulting workbook
// into lines of CSV per sheet, so the tests check what such a program reads. exportXls hands the
// finished file to an opener callback; the fixture's callback only notes the path. Files that were
// written are remembered and removed in TearDown. The tests that need the spreadsheet program
// begin with SKIP_WITHOUT_OFFICE.
const std::filesystem::path kFixtures = std::filesystem::path(TESSIVO_FIXTURES_DIR) / "xlsx";

TEST(ColumnLetters, CountLikeTheSpreadsheet) {
    // Letters count in base 26 without a zero: A to Z take 0 to 25, the 676 pairs take 26 to 701,
    // and 702 is the first with three letters.
    EXPECT_EQ(columnLetters(0), "A");
    EXPECT_EQ(columnLetters(25), "Z");
    EXPECT_EQ(columnLetters(26), "AA");
    EXPECT_EQ(columnLetters(701), "ZZ");
    EXPECT_EQ(columnLetters(702), "AAA");
}

class XlsxExportTest : public ExchangeTest {
protected:
    // Exports and keeps the file the opener was given.
    std::optional<std::filesystem::path> run(const std::string& templateName, const std::string& kind) {
        // Cleared first, so that opened tells about the last run only.
        opened.clear();
        auto out = exportXls(templateName, collection(), {"naam", "id_land landnaam"}, kind,
                             [this](const std::filesystem::path& p) {
                                 opened.push_back(p);
                                 return true;
                             });
        // There is no path when nothing was exported, and then there is nothing to remove either.
        if (out) written.push_back(*out);
        return out;
    }
    void TearDown() override {
        // exportXls chooses the place of the file itself, so the temporary folder does not clean
        // it up.
        for (const auto& p : written) std::filesystem::remove(p);
        ExchangeTest::TearDown();
    }
    std::vector<std::filesystem::path> opened;
    std::vector<std::filesystem::path> written;
    TempDir dir;
};

TEST_F(XlsxExportTest, NothingToExportWritesNothing) {
    addPerson("A");
    // One person exists but none is selected, so "sel" has no records: no file is made and the
    // opener is not called.
    EXPECT_EQ(run("", "sel"), std::nullopt);
    EXPECT_TRUE(opened.empty());
    // A missing template is an error, not a reason to start a new workbook.
    EXPECT_THROW(run((dir / "missing.xlsx").string(), "col"), IOError);
}

TEST_F(XlsxExportTest, ANewWorkbookHoldsThePathsAndOneRowPerRecord) {
    SKIP_WITHOUT_OFFICE();
    const auto pl = addCountry("Polska");
    addPerson("Anna \"A\" ;1", "", pl);
    addPerson("Bea\nLijn 2");
    addPerson("\xC5\x81ukasz", "", pl);
    const auto out = run("", "col");
    ASSERT_TRUE(out);
    EXPECT_EQ(opened, (std::vector<std::filesystem::path>{*out}));
    const auto sheets = workbookAsCsv(*out, dir.path());
    // Fatal, because at() below would throw on a sheet that is not there.
    ASSERT_TRUE(sheets.contains("TVO DATA")) << "the spreadsheet program could not read the workbook";
    // Unlike the text exports, the headings are the paths themselves, in the order given. Bea's
    // line break stays inside her quoted cell, which is why her one row takes two entries in this
    // list.
    EXPECT_EQ(sheets.at("TVO DATA"), (Lines{"naam,id_land landnaam", "\"Anna \"\"A\"\" ;1\",Polska", "\"Bea",
                                            "Lijn 2\",", "\xC5\x81ukasz,Polska"}));
}

TEST_F(XlsxExportTest, ATemplateKeepsItsSheetsAndItsDataSheetIsClearedAndRefilled) {
    SKIP_WITHOUT_OFFICE();
    addPerson("Anna");
    addPerson("Bea");
    addPerson("Cor");
    const auto out = run((kFixtures / "overzicht.xltx").string(), "col");
    ASSERT_TRUE(out);
    {
        // The package: styles untouched, the stale calculation chain gone, a workbook now.
        ZipPackage original(kFixtures / "overzicht.xltx");
        // Both packages live in this block only and are gone before the spreadsheet program gets
        // the result.
        ZipPackage result(*out);
        EXPECT_EQ(result.read("xl/styles.xml"), original.read("xl/styles.xml"));
        EXPECT_EQ(result.read("xl/worksheets/sheet1.xml"), original.read("xl/worksheets/sheet1.xml"));
        EXPECT_FALSE(result.has("xl/calcChain.xml"));
        // This is the content type of a plain workbook; a template has "template.main+xml" in its
        // place.
        EXPECT_NE(result.read("[Content_Types].xml").find("spreadsheetml.sheet.main+xml"), std::string::npos);
    }
    const auto sheets = workbookAsCsv(*out, dir.path());
    ASSERT_TRUE(sheets.contains("tvo data")) << "the spreadsheet program could not read the workbook";
    // The list is compared as a whole, so a row left over from the template's old data would show
    // up as an extra line.
    EXPECT_EQ(sheets.at("tvo data"), (Lines{"naam,id_land landnaam", "Anna,", "Bea,", "Cor,"}));
    // COUNTA over column A: the heading and three records; the first record's name.
    EXPECT_EQ(sheets.at("Overzicht"), (Lines{"4,Anna,blijft"}));
}

TEST_F(XlsxExportTest, ATemplateWithoutDataSheetGetsOne) {
    SKIP_WITHOUT_OFFICE();
    const auto a = addPerson("Anna");
    addPerson("Bea");
    // Called for its effect: the export below takes the collection from collections.back().
    collection();
    // Not through run(), which always asks for two paths; here one column is enough. "cur" gives
    // only Anna, although there are two people.
    const auto out = exportXls((kFixtures / "zonder-data.xlsx").string(), *collections.back(), {"naam"}, "cur",
                               [](const std::filesystem::path&) { return true; });
    ASSERT_TRUE(out);
    // run() normally does this; without it TearDown would leave the file behind.
    written.push_back(*out);
    (void)a;
    const auto sheets = workbookAsCsv(*out, dir.path());
    // The template's own sheet and the added one, nothing else.
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets.at("Blad1"), (Lines{"eigen blad"}));
    EXPECT_EQ(sheets.at("TVO DATA"), (Lines{"naam", "Anna"}));
}

}  // namespace
