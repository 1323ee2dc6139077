// The notes reports written as PDF files and read back with pdftotext: the
// notes of each person in date order under the person's header, a person
// without notes left out, the author's name or "Deleted employee"; the
// report over notes with the organisation and the person.
#include <gtest/gtest.h>

#include <filesystem>

#include "stdapp/notitie/notitierapport.h"
#include "support/pdftext.h"
#include "support/stdapp_fixture.h"
#include "vexa/gui/reporting/tableprint.h"

namespace tessivo::test {
namespace {

using vexa::Value;
using namespace stdapp::notitie;

using NotesReport = StdappTest;

// Fills a test database, reads the notes back through the reading functions, prints the report and
// searches the text of the PDF. Rows refer to each other by the id that add() returns, so persons,
// organisations and employees are stored before the notes that name them. One test groups notes
// under their person, the other lists notes picked by id. Presence and absence are judged by
// whether find() gives npos, order by comparing the offsets it returns.
TEST_F(NotesReport, EachPersonsNotesInDateOrder) {
    const std::int64_t jan = add("Persoon", {{"naam_volledig_informeel", std::string("Jan Jansen")},
                                             {"telefoon", std::string("0318 123456")},
                                             {"adresblok", std::string("Dorpsstraat 1\n6711 AA  EDE")},
                                             {"email", std::string("jan@example.nl")}});
    const std::int64_t quiet = add("Persoon", {{"naam_volledig_informeel", std::string("Piet Zonder")}});
    const std::int64_t employee = add("Medewerker", {{"inlognaam", std::string("KLAAS")}});
    const std::int64_t gone = add("Medewerker", {{"inlognaam", std::string("WEG")}});
    // The notes are stored as third, first, second, so the order checked below can only come from
    // sorting on "datum".
    add("Notitie", {{"id_persoon", jan}, {"onderwerp", std::string("Derde")}, {"datum", std::string("2024/03/03")},
                    {"id_medewerker", gone}, {"status", std::string("Afgerond")}});
    add("Notitie", {{"id_persoon", jan}, {"onderwerp", std::string("Eerste")}, {"datum", std::string("2024/03/01")},
                    {"id_medewerker", employee}, {"notitie", std::string("Over de offerte")}});
    add("Notitie", {{"id_persoon", jan}, {"onderwerp", std::string("Tweede")}, {"datum", std::string("2024/03/02")},
                    {"datum_af", std::string("2024/04/01")}});
    // The employee goes only after the note took the id, so "Derde" has an author who no longer
    // exists. Removed earlier, there would be no id to refer to.
    table("Medewerker").removeObjectById(gone);

    const auto holders = readHolderNotes(database(), NoteHolder::Persoon, {quiet, jan}, "datum");
    const std::string text = tablePrintText(holderNotesReport(NoteHolder::Persoon, holders, "Notes", "Maart", "07-03-2024"),
                                     "notesreport_test");
    EXPECT_NE(text.find("Notes - Maart"), std::string::npos) << text;
    EXPECT_EQ(text.find("Piet Zonder"), std::string::npos) << "a person without notes adds no rows\n" << text;
    for (const char* expected : {"Jan Jansen", "T: 0318 123456", "Dorpsstraat 1", "jan@example.nl",
                                 "Gemaakt door: KLAAS", "Deleted employee", "Af voor: 2024/04/01",
                                 "Status: Afgerond", "Over de offerte"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    const auto first = text.find("Onderwerp: Eerste"), second = text.find("Onderwerp: Tweede"),
               third = text.find("Onderwerp: Derde");
    // npos is the largest offset. A missing first or second subject fails its comparison below,
    // but a missing third would pass as the greatest, so that one is asserted here.
    ASSERT_NE(third, std::string::npos) << text;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
}

TEST_F(NotesReport, TheReportOverNotesNamesOrganisationAndPerson) {
    const std::int64_t organisation = add("Instantie", {{"naam_officieel", std::string("Jansen Bouw B.V.")}});
    const std::int64_t person = add("Persoon", {{"voornaam", std::string("Jan")}, {"tussenvoegsel", std::string("van")},
                                                {"achternaam", std::string("Dijk")}});
    // This note has an organisation and a person, the next one a person only, so both shapes of a
    // line are printed.
    const std::int64_t both = add("Notitie", {{"id_instantie", organisation}, {"id_persoon", person},
                                              {"onderwerp", std::string("Offerte")}, {"datum_af", std::string("2024/05/01")}});
    const std::int64_t alone = add("Notitie", {{"id_persoon", person}, {"onderwerp", std::string("Verjaardag")}});
    const std::string text =
        tablePrintText(notesReport(readNoteLines(database(), {both, alone}), "Notes", "", "07-03-2024"), "notelines_test");
    // The person was stored as three separate name columns, so "Jan van Dijk" shows that the
    // report line joins them.
    for (const char* expected : {"Jansen Bouw B.V.", "Jan van Dijk", "Offerte", "Moet af voor:2024/05/01", "Verjaardag"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_LT(text.find("Offerte"), text.find("Verjaardag"));
}

}  // namespace
}  // namespace tessivo::test
