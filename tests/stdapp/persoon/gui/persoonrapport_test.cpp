// The persons report written as a PDF file and read back with pdftotext;
// an empty report is refused before anything is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "stdapp/persoon/persoonrapport.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/gui/reporting/tableprint.h"

namespace {

std::string pdfText(const std::filesystem::path& pdf) {
    std::string out;
    const std::string command = "pdftotext -layout '" + pdf.string() + "' -";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::array<char, 4096> buffer{};
    while (pipe && fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
    return out;
}

TEST(PersoonRapport, ThePdfShowsTitleSubtitleAndRows) {
    std::vector<std::map<std::string, std::string>> persons;
    for (int i = 0; i < 40; ++i)
        persons.push_back({{"naam_volledig_informeel", "Jan van Dijk " + std::to_string(i)},
                           {"adresblok", "Dorpsstraat 12\n1234 AB  ERGENS"},
                           {"telefoon", "020 1234567"},
                           {"geslacht", "Man"}});
    const auto print = stdapp::persoon::persoonRapport(persons, "Persoon", "Overview", "2024/03/07");
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "persoonrapport_test.pdf";
    ASSERT_EQ(vexa::gui::saveTablePrintPdf(print, file), "");
    const std::string text = pdfText(file);
    std::filesystem::remove(file);
    EXPECT_NE(text.find("Persoon - Overview"), std::string::npos) << text;
    for (const char* expected : {"Jan van Dijk 0", "Jan van Dijk 39", "Adresgegevens:", "Dorpsstraat 12",
                                 "ERGENS", "Tel: 020 1234567", "Geslacht: Man", "Datum: 2024/03/07"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_GT(std::count(text.begin(), text.end(), '\f'), 1) << "forty persons take more than one page";
}

TEST(PersoonRapport, ATitleWithoutSubtitle) {
    vexa::gui::TablePrint print;
    print.title = "Persoon";
    EXPECT_EQ(vexa::gui::tablePrintHeader(print), "Persoon");
}

TEST(PrintData, NoRowsIsRefused) {
    vexa::gui::ScriptedDialogSeam answers;
    vexa::gui::ScopedDialogSeam seam(answers);
    EXPECT_FALSE(vexa::gui::printData(vexa::gui::TablePrint{}));
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].message, "There is no data to print");
    EXPECT_EQ(answers.asked()[0].title, "Print Error");
}

}  // namespace
