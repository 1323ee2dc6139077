// The persons report written as a PDF file and read back with pdftotext;
// an empty report is refused before anything is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "stdapp/persoon/persoonrapport.h"
#include "support/pdftext.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/gui/reporting/tableprint.h"

namespace {

using tessivo::test::tablePrintText;

// Builds reports from plain maps of column names and texts, without a database, and checks the
// printed text, the header and the refusal to print. The first test goes all the way through a PDF
// file, the second looks only at the header text, and the third replaces the dialogs to catch the
// message.
TEST(PersoonRapport, ThePdfShowsTitleSubtitleAndRows) {
    std::vector<std::map<std::string, std::string>> persons;
    // The number in each name shows that both the first and the last row were printed.
    for (int i = 0; i < 40; ++i)
        persons.push_back({{"naam_volledig_informeel", "Jan van Dijk " + std::to_string(i)},
                           {"adresblok", "Dorpsstraat 12\n1234 AB  ERGENS"},
                           {"telefoon", "020 1234567"},
                           {"geslacht", "Man"}});
    const auto print = stdapp::persoon::persoonRapport(persons, "Persoon", "Overview", "2024/03/07");
    const std::string text = tablePrintText(print, "persoonrapport_test");
    EXPECT_NE(text.find("Persoon - Overview"), std::string::npos) << text;
    for (const char* expected : {"Jan van Dijk 0", "Jan van Dijk 39", "Adresgegevens:", "Dorpsstraat 12",
                                 "ERGENS", "Tel: 020 1234567", "Geslacht: Man", "Datum: 2024/03/07"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // pdftotext ends each page with a form feed, so a single page would give a count of one.
    EXPECT_GT(std::count(text.begin(), text.end(), '\f'), 1) << "forty persons take more than one page";
}

TEST(PersoonRapport, ATitleWithoutSubtitle) {
    vexa::gui::TablePrint print;
    print.title = "Persoon";
    // Without a subtitle the separator " - " has to go as well.
    EXPECT_EQ(vexa::gui::tablePrintHeader(print), "Persoon");
}

TEST(PrintData, NoRowsIsRefused) {
    vexa::gui::ScriptedDialogSeam answers;
    // Puts the scripted answers in place of real dialogs for as long as it lives. It is declared
    // after them and so destroyed first.
    vexa::gui::ScopedDialogSeam seam(answers);
    EXPECT_FALSE(vexa::gui::printData(vexa::gui::TablePrint{}));
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].message, "There is no data to print");
    EXPECT_EQ(answers.asked()[0].title, "Print Error");
}

}  // namespace
