// Printing address labels for real: the label goes through glabels-3-batch
// and CUPS to the test PDF printer that scripts/cups-server.sh sets up, and
// the PDF's text is read back with pdftotext. Without a printer or without
// gLabels the user gets the connection message.
#include <gtest/gtest.h>

#include <cups/cups.h>

#include <cstdlib>
#include <fstream>

#include "stdapp/etiket/etikettekst.h"
#include "stdapp/etiket/labelprinter.h"
#include "support/printedlabels.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"

namespace fs = std::filesystem;
using namespace stdapp::etiket;

namespace {

// Runs printDymo against a real print queue and checks both its result and what the user is told.
// The fixture supplies the test printer, builds the settings for a template and records dialogs in
// place of showing them. Successful prints are confirmed by waiting for the label's text to come
// out; the failure tests change one setting or the environment and expect a matching result. The
// last test needs no printer and works on the template's XML alone.
const fs::path kShippedTemplate = fs::path(TESSIVO_SOURCE_DIR) / "data" / "labels" / "address-89x36.glabels";
const fs::path kFixtures = fs::path(TESSIVO_FIXTURES_DIR) / "glabels";

std::string env(const char* name) {
    // getenv returns null for an unset variable, which std::string cannot be built from. The
    // returned copy also stays valid when setenv changes the variable later.
    const char* v = std::getenv(name);
    return v ? v : "";
}

class LabelPrinterTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a machine without the printer
    // fails here with the setup hint.
    void SetUp() override { ASSERT_TRUE(labels_.ready()) << tessivo::test::PrintedLabels::setUpHint(); }

    LabelSettings settings(const fs::path& file, const std::string& field = "ADRES") {
        return {file.string(), labels_.printer(), field};
    }

    tessivo::test::PrintedLabels labels_;
    vexa::gui::ScriptedDialogSeam seam_;
    // Members are built in declaration order and destroyed in reverse, so seam_ must stay above
    // this one, which refers to it.
    vexa::gui::ScopedDialogSeam scoped_{seam_};
};

TEST_F(LabelPrinterTest, PrintsAPersonsLabel) {
    Land nederland;
    nederland.landnaam = "Nederland";
    nederland.adresaanhef_mannelijk = "De heer";
    Values persoon = {{"geslacht", "Man"},
                      {"naam_volledig_formeel", "J. de Vries"},
                      {"adresblok", "Museumstraat 1\n1071 XX AMSTERDAM"}};
    std::string text = labelPersoon(persoon, nederland, "Nederland");

    // No field name is given: the shipped template has just one field, ADRES, and the text goes
    // there.
    EXPECT_EQ(printDymo(text, settings(kShippedTemplate, "")), PrintResult::Printed);
    EXPECT_TRUE(seam_.asked().empty());

    // CUPS queues the job, so a Printed result alone does not show that the text reached the page.
    labels_.waitFor("De heer J. de Vries\nMuseumstraat 1\n1071 XX AMSTERDAM");
}

TEST_F(LabelPrinterTest, NamedFieldOfATwoFieldLabelGetsTheText) {
    // The ampersand and angle brackets are markup characters in the template's XML and must still
    // print as typed.
    EXPECT_EQ(printDymo("Binnenhof 1 & 1a\n2513 AA 's-GRAVENHAGE <NL>", settings(kFixtures / "naam-en-adres.glabels")),
              PrintResult::Printed);
    const std::string printed = labels_.waitFor("Binnenhof 1 & 1a\n2513 AA 's-GRAVENHAGE <NL>");
    EXPECT_EQ(printed.find("${"), std::string::npos) << "an unfilled field was printed: " << printed;
}

TEST_F(LabelPrinterTest, FieldMissingFromTheLabel) {
    fs::path file = kFixtures / "naam-en-adres.glabels";
    EXPECT_EQ(printDymo("x", settings(file, "TEKST")), PrintResult::FieldMissing);
    // A label without the field gives the same result and its own message, making two in all.
    EXPECT_EQ(printDymo("x", settings(kFixtures / "zonder-veld.glabels", "ADRES")), PrintResult::FieldMissing);
    ASSERT_EQ(seam_.asked().size(), 2u);
    EXPECT_EQ(seam_.asked()[0].title, _I("Error"));
    EXPECT_EQ(seam_.asked()[0].message,
              vexa::gui::wrap("Field TEKST not found on selected dymolabel " + file.string() +
                              " which is containing multiple fields.\nChange the field id or select a different "
                              "label."));
}

TEST_F(LabelPrinterTest, UnknownPrinter) {
    LabelSettings s = settings(kShippedTemplate);
    // Template and field stay valid, which leaves the printer name as the only cause of failure.
    s.printernaam = "NoSuchLabelPrinter";
    EXPECT_EQ(printDymo("x", s), PrintResult::UnknownPrinter);
    ASSERT_EQ(seam_.asked().size(), 1u);
    EXPECT_EQ(seam_.asked()[0].message, vexa::gui::wrap("Failed to connect to printer: NoSuchLabelPrinter"));
}

TEST_F(LabelPrinterTest, TemplateMissingOrUnreadable) {
    EXPECT_EQ(printDymo("x", settings("")), PrintResult::NoFile);
    EXPECT_TRUE(seam_.asked().empty()) << "no file set is only logged";
    fs::path missing = kFixtures / "no-such-label.glabels";
    EXPECT_EQ(printDymo("x", settings(missing)), PrintResult::FileError);
    fs::path notALabel = fs::path(TESSIVO_SOURCE_DIR) / "xml" / "treeview.xml";
    // A file that exists but is no label gives the same result as a missing one, and also a
    // message.
    EXPECT_EQ(printDymo("x", settings(notALabel)), PrintResult::FileError);
    ASSERT_EQ(seam_.asked().size(), 2u);
    EXPECT_EQ(seam_.asked()[0].message, vexa::gui::wrap("Error opening file: " + missing.string()));
}

TEST_F(LabelPrinterTest, WithoutGlabelsOrCupsNoConnection) {
    std::string path = env("PATH");
    ::setenv("PATH", "/nonexistent", 1);
    // The result is kept and checked only after PATH is restored, because later prints must find
    // gLabels again.
    PrintResult withoutGlabels = printDymo("x", settings(kShippedTemplate));
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(withoutGlabels, PrintResult::NoConnection);

    cupsSetServer("127.0.0.1:1");
    PrintResult withoutCups = printDymo("x", settings(kShippedTemplate));
    // Null returns libcups to its default server for the tests that follow.
    cupsSetServer(nullptr);
    EXPECT_EQ(withoutCups, PrintResult::NoConnection);

    ASSERT_EQ(seam_.asked().size(), 2u);
    EXPECT_EQ(seam_.asked()[0].message, vexa::gui::wrap("Failed to make COM connection with Dymo printer"));
}

// ---- the template itself -------------------------------------------------------

TEST(LabelTemplate, FieldsAndFilling) {
    std::ifstream in(kShippedTemplate);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(templateFields(xml), std::vector<std::string>{"ADRES"});
    std::string withMerge = xml;
    // 7 is the length of "<Data/>". The text must occur in the template, since replace throws when
    // find returns npos.
    withMerge.replace(withMerge.find("<Data/>"), 7, "<Merge type=\"Text/Comma\" src=\"all.csv\"/><Data/>");
    std::string filled = fillTemplate(withMerge, "ADRES", "A & B\n<C>");
    // The text is escaped but the line break becomes an element: "A & B", newline, "<C>" turns
    // into "A &amp; B", "<NL />", "&lt;C&gt;".
    EXPECT_NE(filled.find("A &amp; B<NL />&lt;C&gt;"), std::string::npos) << filled;
    EXPECT_EQ(filled.find("Merge"), std::string::npos) << "a merge source would print many labels";
    // XML that is not a label throws, so it cannot be mistaken for a label with no fields.
    EXPECT_THROW(templateFields("<html/>"), std::runtime_error);
}

}  // namespace
