// The employee's notes reports written as PDF files and read back with
// pdftotext: under each employee's name its notes in date order, each
// telling whom it concerns with that relation's telephone (a position: its
// text and the telephone of its person), and the notes of the card's list
// titled with the employee's name.
#include <gtest/gtest.h>

#include <filesystem>

#include "stdapp/medewerker/medewerkerrapport.h"
#include "support/pdftext.h"
#include "support/stdapp_fixture.h"
#include "vexa/gui/reporting/tableprint.h"

namespace tessivo::test {
namespace {

using namespace stdapp::medewerker;

class EmployeeNotesReport : public StdappTest {
protected:
    void SetUp() override {
        StdappTest::SetUp();
        if (HasFatalFailure()) return;
        const std::int64_t self = add("Persoon", {{"voornaam", std::string("Jan")}, {"tussenvoegsel", std::string("de")},
                                                  {"achternaam", std::string("Vries")}});
        jan_ = add("Medewerker", {{"id_persoon", self}, {"inlognaam", std::string("JAN")}});
        const std::int64_t piet = add("Persoon", {{"naam_volledig_informeel", std::string("Piet Pietersen")},
                                                  {"telefoon", std::string("06 12345678")}});
        const std::int64_t company = add("Instantie", {{"naam_officieel", std::string("Jansen Bouw B.V.")},
                                                       {"telefoon", std::string("0318 111111")}});
        const std::int64_t position =
            add("Functie", {{"id_instantie", company}, {"id_persoon", piet}, {"telefoon", std::string("0318 999999")},
                            {"instantie_Persoon", std::string("Jansen Bouw - Piet Pietersen")}});
        const std::int64_t klaas = add("Persoon", {{"naam_volledig_informeel", std::string("Klaas Klaassen")},
                                                   {"telefoon", std::string("020 222222")}});
        // Added out of date order: the report sorts them.
        notes_.push_back(add("Notitie", {{"id_medewerker", jan_}, {"id_persoon", klaas},
                                         {"onderwerp", std::string("Derde")}, {"datum", std::string("2024/03/03")}}));
        notes_.push_back(add("Notitie", {{"id_medewerker", jan_}, {"id_functie", position}, {"id_instantie", company},
                                         {"id_persoon", piet}, {"onderwerp", std::string("Eerste")},
                                         {"datum", std::string("2024/03/01")}, {"datum_af", std::string("2024/04/01")},
                                         {"status", std::string("Onafgerond")},
                                         {"notitie", std::string("Over de offerte")}}));
        notes_.push_back(add("Notitie", {{"id_medewerker", jan_}, {"id_instantie", company},
                                         {"onderwerp", std::string("Tweede")}, {"datum", std::string("2024/03/02")}}));
    }
    std::int64_t jan_ = 0;
    std::vector<std::int64_t> notes_;
};

TEST_F(EmployeeNotesReport, EachNoteTellsWhomItConcernsWithTheirTelephone) {
    const auto rows = readEmployeeNotes(database(), {jan_}, "datum");
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].notes.size(), 3u);
    EXPECT_EQ(rows[0].name, "Jan de Vries");
    // Row by row, what the report says the note concerns and the number to call.
    const std::pair<const char*, const char*> expected[] = {
        {"Jansen Bouw - Piet Pietersen", "06 12345678"},  // a position: its person's telephone
        {"Jansen Bouw B.V.", "0318 111111"},
        {"Klaas Klaassen", "020 222222"},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[0].notes[i].at("betreffende"), expected[i].first) << i;
        EXPECT_EQ(rows[0].notes[i].at("telnr"), expected[i].second) << i;
        EXPECT_EQ(rows[0].notes[i].at("auteur"), "JAN") << i;
    }

    const std::string text =
        tablePrintText(employeeNotesReport(rows, "Medewerker", "Maart", "07-03-2024"), "employeenotes_test");
    // The narrow first column wraps the relation's name.
    for (const char* line : {"Medewerker - Maart", "Jan de Vries", "Bouw - Piet Pietersen", "Telnr: 06 12345678",
                             "Af voor: 2024/04/01", "Status: Onafgerond", "Over de offerte", "Bouw B.V.",
                             "Telnr: 0318 111111", "Telnr: 020 222222", "Gemaakt door: JAN"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(text.find("0318 999999"), std::string::npos) << "not the position's own number\n" << text;
    const auto first = text.find("Onderwerp:Eerste"), second = text.find("Onderwerp:Tweede"),
               third = text.find("Onderwerp:Derde");
    ASSERT_NE(third, std::string::npos) << text;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
}

TEST_F(EmployeeNotesReport, TheCardsListPrintsUnderTheEmployeesName) {
    // The list shows two of the notes (a filter hides the third).
    const auto rows = readNoteRows(database(), {notes_[2], notes_[0]});
    const std::string text = tablePrintText(noteRowsReport(rows, "Notities voor: " + employeeName(database(), jan_), "",
                                                    "07-03-2024"),
                                     "employeelist_test");
    EXPECT_NE(text.find("Notities voor: Jan de Vries"), std::string::npos) << text;
    EXPECT_EQ(text.find("Notities voor: Jan de Vries -"), std::string::npos) << "no subtitle\n" << text;
    EXPECT_LT(text.find("Onderwerp:Tweede"), text.find("Onderwerp:Derde")) << text;
    EXPECT_EQ(text.find("Onderwerp:Eerste"), std::string::npos) << text;
}

}  // namespace
}  // namespace tessivo::test
