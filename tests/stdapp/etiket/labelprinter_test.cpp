// Printing address labels for real: the label goes through glabels-3-batch
// and CUPS to the test PDF printer that scripts/cups-server.sh sets up, and
// the PDF's text is read back with pdftotext. Without a printer or without
// gLabels the user gets the connection message.
#include <gtest/gtest.h>

#include <cups/cups.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <thread>

#include "stdapp/etiket/etikettekst.h"
#include "stdapp/etiket/labelprinter.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace stdapp::etiket;

namespace {

const fs::path kShippedTemplate = fs::path(TESSIVO_SOURCE_DIR) / "data" / "labels" / "address-89x36.glabels";
const fs::path kFixtures = fs::path(TESSIVO_FIXTURES_DIR) / "glabels";

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The standard output of a program started with `args`; empty when it fails.
std::string run(std::vector<std::string> args) {
    fs::path out = fs::temp_directory_path() / ("labeltest-out-" + std::to_string(::getpid()));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    bool ok = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
              ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(out);
    return ok ? text : std::string();
}

std::set<fs::path> pdfsIn(const fs::path& dir) {
    std::set<fs::path> pdfs;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".pdf") pdfs.insert(e.path());
    return pdfs;
}

std::string collapseSpaces(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    return out;
}

class LabelPrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        printer_ = env("TESSIVO_TEST_LABEL_PRINTER");
        outDir_ = env("TESSIVO_TEST_LABEL_DIR");
        ASSERT_FALSE(printer_.empty() || outDir_.empty())
            << "the label printer is not set up: eval \"$(scripts/cups-server.sh start)\"";
        before_ = pdfsIn(outDir_);
    }

    // The text of the one PDF printed since SetUp, waiting for it up to a minute.
    std::string printedText() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            for (const fs::path& pdf : pdfsIn(outDir_)) {
                if (before_.count(pdf)) continue;
                // The printer writes the file and then hands it over: read it once it is whole.
                std::string text = run({"pdftotext", "-layout", pdf.string(), "-"});
                if (!text.empty()) {
                    before_.insert(pdf);
                    fs::remove(pdf);
                    return collapseSpaces(text);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        ADD_FAILURE() << "no label appeared in " << outDir_;
        return {};
    }

    LabelSettings settings(const fs::path& file, const std::string& field = "ADRES") {
        return {file.string(), printer_, field};
    }

    std::string printer_;
    fs::path outDir_;
    std::set<fs::path> before_;
    vexa::gui::ScriptedDialogSeam seam_;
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

    EXPECT_EQ(printDymo(text, settings(kShippedTemplate, "")), PrintResult::Printed);
    EXPECT_TRUE(seam_.asked().empty());

    std::string printed = printedText();
    EXPECT_NE(printed.find("De heer J. de Vries\nMuseumstraat 1\n1071 XX AMSTERDAM"), std::string::npos) << printed;
}

TEST_F(LabelPrinterTest, NamedFieldOfATwoFieldLabelGetsTheText) {
    EXPECT_EQ(printDymo("Binnenhof 1 & 1a\n2513 AA 's-GRAVENHAGE <NL>", settings(kFixtures / "naam-en-adres.glabels")),
              PrintResult::Printed);
    std::string printed = printedText();
    EXPECT_NE(printed.find("Binnenhof 1 & 1a\n2513 AA 's-GRAVENHAGE <NL>"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("${"), std::string::npos) << "an unfilled field was printed: " << printed;
}

TEST_F(LabelPrinterTest, FieldMissingFromTheLabel) {
    fs::path file = kFixtures / "naam-en-adres.glabels";
    EXPECT_EQ(printDymo("x", settings(file, "TEKST")), PrintResult::FieldMissing);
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
    EXPECT_EQ(printDymo("x", settings(notALabel)), PrintResult::FileError);
    ASSERT_EQ(seam_.asked().size(), 2u);
    EXPECT_EQ(seam_.asked()[0].message, vexa::gui::wrap("Error opening file: " + missing.string()));
}

TEST_F(LabelPrinterTest, WithoutGlabelsOrCupsNoConnection) {
    std::string path = env("PATH");
    ::setenv("PATH", "/nonexistent", 1);
    PrintResult withoutGlabels = printDymo("x", settings(kShippedTemplate));
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(withoutGlabels, PrintResult::NoConnection);

    cupsSetServer("127.0.0.1:1");
    PrintResult withoutCups = printDymo("x", settings(kShippedTemplate));
    cupsSetServer(nullptr);
    EXPECT_EQ(withoutCups, PrintResult::NoConnection);

    ASSERT_EQ(seam_.asked().size(), 2u);
    EXPECT_EQ(seam_.asked()[0].message, vexa::gui::wrap("Failed to make COM connection with Dymo printer"));
}

// ---- the template itself -------------------------------------------------------

TEST(LabelTemplate, FieldsAndFilling) {
    std::ifstream in(kShippedTemplate);
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(templateFields(xml), std::vector<std::string>{"ADRES"});
    std::string withMerge = xml;
    withMerge.replace(withMerge.find("<Data/>"), 7, "<Merge type=\"Text/Comma\" src=\"all.csv\"/><Data/>");
    std::string filled = fillTemplate(withMerge, "ADRES", "A & B\n<C>");
    EXPECT_NE(filled.find("A &amp; B<NL />&lt;C&gt;"), std::string::npos) << filled;
    EXPECT_EQ(filled.find("Merge"), std::string::npos) << "a merge source would print many labels";
    EXPECT_THROW(templateFields("<html/>"), std::runtime_error);
}

}  // namespace
