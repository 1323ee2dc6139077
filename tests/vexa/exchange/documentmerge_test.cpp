// Mail merge on OpenDocument and Word templates: the three forms of merge
// fields, one page per record read back by a real word processor, new
// templates that list the data file's fields.
#include <gtest/gtest.h>

#include "support/exchange_fixture.h"
#include "support/office.h"
#include "support/testenv.h"
#include "vexa/core/errors.h"
#include "vexa/exchange/documentmerge.h"
#include "vexa/exchange/wordprocessor.h"
#include "vexa/exchange/zippackage.h"

namespace {

using namespace vexa;
using namespace vexa::exchange;
using tessivo::test::documentAsText;
using tessivo::test::TempDir;

const std::filesystem::path kTemplates = std::filesystem::path(TESSIVO_FIXTURES_DIR) / "merge";

// The ampersand has to be escaped in HTML and the newline in opmerking has to become a line break.
// The record has no geen_veld, a field the templates do ask for.
const MergeRecord kAnna = {{"naam", "Anna & Co"},
                           {"Land_landnaam", "Polska"},
                           {"geboortedatum", "7 March 2001"},
                           {"Bedrijf_naam", "Tessivo BV"},
                           {"opmerking", "regel 1\nregel 2"}};

TEST(RecordRenderer, EveryFieldFormIsMergedInBothFormats) {
    for (const char* name : {"brief.ott", "brief.dotx"}) {
        const MergedText merged = RecordRenderer(kTemplates / name).render(kAnna);
        // A field the record does not know stays visible as its name between guillemets, which are
        // the bytes C2 AB and C2 BB in UTF-8.
        EXPECT_EQ(merged.text,
                  "Beste Anna & Co,\n"
                  "Land: Polska; geboren 7 March 2001.\n"
                  "Van Tessivo BV, onbekend \xC2\xABgeen_veld\xC2\xBB.\n"
                  "Opmerking: regel 1\nregel 2\n")
            << name;
        EXPECT_NE(merged.html.find("<p>Beste Anna &amp; Co,</p>"), std::string::npos) << name;
        // A newline inside a value becomes a br within the same paragraph; it does not start a new
        // one.
        EXPECT_NE(merged.html.find("regel 1<br>regel 2"), std::string::npos) << name;
    }
}

TEST(RecordRenderer, SomethingThatIsNoDocumentIsRefused) {
    TempDir dir;
    // The extension is right but the content is not a zip package, so the constructor itself must
    // throw, before any render.
    tessivo::test::writeFile(dir / "kapot.odt", "no zip at all");
    EXPECT_THROW(RecordRenderer(dir / "kapot.odt"), IOError);
    // Nothing was written under this name, so this path has no file behind it.
    EXPECT_THROW(RecordRenderer(dir / "brief.doc"), IOError);
}

TEST(WordProcessor, ANewDocumentListsTheFieldsOfItsDataSource) {
    TempDir dir;
    // The first paragraph of the data file holds the quoted field names, separated by tabs; the
    // second holds one record.
    tessivo::test::writeFile(dir / "export.rtf",
                             "{\\rtf1\\ansi\r\n\\pard \"Bedrijf_naam\"\\tab\"naam\"\r\n\\par\"X\"\\tab\"Y\"\r\n\\par}\r\n");
    // The first member is the callback that shows a document. This one just reports success, so no
    // word processor is started.
    DocumentWordProcessor app({[](const std::filesystem::path&) { return true; }, nullptr, {}});
    WordDocument& doc = app.add();
    doc.openDataSource(dir / "export.rtf");
    doc.saveAs(dir / "nieuw.odt");
    EXPECT_EQ(doc.path(), dir / "nieuw.odt");
    // Rendering with an empty record leaves the placeholders standing, which makes the generated
    // field list readable, in the order of the data file.
    EXPECT_EQ(RecordRenderer(dir / "nieuw.odt").render({}).text,
              "Bedrijf_naam: \xC2\xAB" "Bedrijf_naam\xC2\xBB\nnaam: \xC2\xABnaam\xC2\xBB\n");
    // The record names its fields in the other order, but the lines follow the template.
    EXPECT_EQ(RecordRenderer(dir / "nieuw.odt").render({{"naam", "Anna"}, {"Bedrijf_naam", "T"}}).text,
              "Bedrijf_naam: T\nnaam: Anna\n");
    // The document was saved as OpenDocument; saving it under the extension of the Word format is
    // refused.
    EXPECT_THROW(doc.saveAs(dir / "nieuw.docx"), WordError);
    EXPECT_THROW(app.open(dir / "missing.odt"), WordError);
}

TEST(WordProcessor, SavingATemplateAsADocumentChangesItsDeclaredType) {
    TempDir dir;
    saveDocumentAs(kTemplates / "brief.dotx", dir / "brief.docx");
    // A template and a document differ in the content type declared for the main part. If it kept
    // the template type, the .docx name and the content would contradict each other.
    EXPECT_NE(ZipPackage(dir / "brief.docx").read("[Content_Types].xml").find("document.main+xml"), std::string::npos);
    saveDocumentAs(kTemplates / "brief.ott", dir / "brief.odt");
    // The comparison is exact because the type of a template is this same text followed by
    // "-template".
    EXPECT_EQ(ZipPackage(dir / "brief.odt").read("mimetype"), "application/vnd.oasis.opendocument.text");
}

class DocumentMergeTest : public tessivo::test::ExchangeTest {};

// Both formats merged with three persons through the word-processor calls,
// read back by a real word processor: every record's values, in order.
TEST_F(DocumentMergeTest, AMergedDocumentHoldsEveryRecordInOrder) {
    SKIP_WITHOUT_OFFICE();
    // The three persons differ on purpose: one has a country, a date and a note of two lines, one
    // has nothing but a name, and one has quotes in the name, the character that also encloses
    // values in the export.
    const auto pl = addCountry("Polska");
    addPerson("Anna", "", pl, "2001/03/07", "eerste\ntweede");
    addPerson("Bea");
    addPerson("Cor \"C\"", "", pl);
    TempDir dir;
    {
        auto file = openExportFile(dir / "export.rtf");
        // The column "id_land landnaam" supplies the field that kAnna calls Land_landnaam. The
        // pair at the end is no column of a person but one value that goes with the whole export.
        exportRtfCollection(*file, collection(), {"naam", "id_land landnaam", "geboortedatum", "opmerking"},
                            {{"Bedrijf_naam", "Tessivo BV"}});
        // The export is closed before the merge opens it by path, so that nothing is left in a
        // buffer.
        file->close();
    }
    for (const char* name : {"brief.ott", "brief.dotx"}) {
        std::vector<std::filesystem::path> shown;
        // Instead of opening a window, the callback notes the path, which is how the test learns
        // where the merged file is.
        DocumentWordProcessor app({[&](const std::filesystem::path& p) {
                                       shown.push_back(p);
                                       return true;
                                   },
                                   nullptr,
                                   {}});
        WordDocument& doc = app.open(kTemplates / name);
        doc.openDataSource(dir / "export.rtf");
        doc.setDestination(kMergeToNewDocument);
        doc.execute();
        // After execute the active document is the merge result, a different object from the
        // template that was opened.
        WordDocument* merged = app.activeDocument();
        ASSERT_NE(merged, nullptr);
        ASSERT_NE(merged, &doc);
        merged->activate();
        // Exactly one path means that opening the template and executing the merge showed nothing;
        // only activate did.
        ASSERT_EQ(shown.size(), 1u);
        // The path is copied because the documents are closed before the file is read.
        const std::filesystem::path result = shown[0];
        // The merged file has to outlive both calls, since it is converted to text afterwards.
        doc.close(true);
        app.quit(false);

        std::string all;
        for (const auto& line : documentAsText(result, dir.path())) all += line + "\n";
        // Removed before the assertions below, because a failing ASSERT leaves the test at once
        // and would leave the file behind.
        std::filesystem::remove(result);
        ASSERT_FALSE(all.empty()) << name << ": the word processor could not read the merged document";
        std::size_t at = 0;
        // The second person has no country and no birth date: the fields become empty, giving
        // "Land: ; geboren .", and do not keep their guillemets as an unknown field would.
        for (const char* expected : {"Beste Anna,", "Land: Polska; geboren 7 March 2001.", "Van Tessivo BV",
                                     "Opmerking: eerste", "tweede", "Beste Bea,", "Land: ; geboren .",
                                     "Beste Cor \"C\",", "Land: Polska;"}) {
            // Searching from the previous hit enforces the order. The last "Land: Polska;" cannot
            // match the page of the first person, because by then the search starts at the
            // greeting of the third.
            const std::size_t found = all.find(expected, at);
            ASSERT_NE(found, std::string::npos) << name << ": \"" << expected << "\" not found in order in\n" << all;
            at = found;
        }
    }
}

}  // namespace
