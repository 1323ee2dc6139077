// The organisations reports: the rows of the extended, simple and contact
// persons reports over a small database, one of them written as a PDF and
// read back with pdftotext, and the card's refusals when there is nothing
// to print.
#include <gtest/gtest.h>

#include <filesystem>

#include "stdapp/instantie/formviewinstantie.h"
#include "stdapp/instantie/instantierapport.h"
#include "support/pdftext.h"
#include "support/stdapp_fixture.h"

namespace tessivo::test {
namespace {

using Row = std::vector<std::string>;
using stdapp::instantie::InstantieRapport;

// Holds one organisation with nearly everything filled in and one with only names. The positions
// and characteristics include broken links on purpose, so the reports must show which records they
// pass over.
class InstantieRapportTest : public StdappTest {
protected:
    void SetUp() override {
        StdappTest::SetUp();
        if (HasFatalFailure()) return;
        // Mobile, fax, bank and giro are left out, so the expected rows show that a label is
        // printed even when its value is missing.
        bakker_ = add("Instantie", {{"naam", std::string("Broodnodig")},
                                    {"naam_officieel", std::string("Bakkerij Broodnodig B.V.")},
                                    {"afdeling", std::string("Verkoop")},
                                    {"aantal_medewerkers", std::int64_t{12}},
                                    {"bezoek_adresblok", std::string("Markt 2\n6811 AA  ARNHEM")},
                                    {"post_adresblok", std::string("Postbus 1\n6800 AA  ARNHEM")},
                                    {"post_woonplaats", std::string("ARNHEM")},
                                    {"telefoon", std::string("026-1234567")},
                                    {"email", std::string("info@broodnodig.nl")},
                                    {"website", std::string("www.broodnodig.nl")},
                                    {"kvknummer", std::string("09123456")}});
        leeg_ = add("Instantie", {{"naam", std::string("Leeg")}, {"naam_officieel", std::string("Leeg B.V.")}});
        // This person has a telephone number and address of his own that differ from those of his
        // position. That tells the reports apart: the extended one prints the person's, the
        // contact persons one the position's.
        const std::int64_t piet = add("Persoon", {{"naam_volledig_informeel", std::string("Piet Bakker")},
                                                  {"naam_volledig_formeel", std::string("P. Bakker")},
                                                  {"telefoon", std::string("026-7654321")},
                                                  {"email", std::string("piet@thuis.nl")}});
        const std::int64_t anna = add("Persoon", {{"naam_volledig_informeel", std::string("Anna de Boer")},
                                                  {"naam_volledig_formeel", std::string("A. de Boer")}});
        const std::int64_t weg = add("Persoon", {{"naam_volledig_formeel", std::string("Weg")}});
        // Positions in the order of their first column: Anna, then Piet.
        add("Functie", {{"instantie_Persoon", std::string("b Piet")}, {"id_instantie", bakker_}, {"id_persoon", piet},
                        {"functie", std::string("Bakker")}, {"mobiel", std::string("06-11111111")},
                        {"email", std::string("piet@broodnodig.nl")}});
        // Added after Piet but with a display text that sorts first, so a report in order of
        // insertion would fail.
        add("Functie", {{"instantie_Persoon", std::string("a Anna")}, {"id_instantie", bakker_}, {"id_persoon", anna},
                        {"functie", std::string("Directeur")}, {"telefoon", std::string("026-2222222")}});
        // Its person is removed below, after the link is made, so the position points to a record
        // that no longer exists. The position after it has no person at all. Neither may appear in
        // a report.
        add("Functie", {{"instantie_Persoon", std::string("c Weg")}, {"id_instantie", bakker_}, {"id_persoon", weg}});
        add("Functie", {{"instantie_Persoon", std::string("d Niemand")}, {"id_instantie", bakker_}});
        table("Persoon").removeObjectById(weg);
        const std::int64_t kerst = add("Kenmerk", {{"naam", std::string("Kerstkaart")}});
        const std::int64_t klant = add("Kenmerk", {{"naam", std::string("Klant")}});
        const std::int64_t oud = add("Kenmerk", {{"naam", std::string("Oud")}});
        // The links sort on their own text and not on the characteristic's name: "a" is Klant and
        // "b" is Kerstkaart, which gives "Klant, Kerstkaart" although Kerstkaart was added first.
        // The third link loses its characteristic and is skipped.
        add("Kenmerk_Koppeling", {{"kenmerk_koppeling", std::string("b")}, {"id_kenmerk", kerst}, {"id_instantie", bakker_}});
        add("Kenmerk_Koppeling", {{"kenmerk_koppeling", std::string("a")}, {"id_kenmerk", klant}, {"id_instantie", bakker_}});
        add("Kenmerk_Koppeling", {{"kenmerk_koppeling", std::string("c")}, {"id_kenmerk", oud}, {"id_instantie", bakker_}});
        table("Kenmerk").removeObjectById(oud);
    }

    // Title, subtitle and date are fixed, so a test chooses only the kind of report and the
    // organisations in it.
    vexa::gui::TablePrint report(InstantieRapport kind, const std::vector<std::int64_t>& ids) {
        return stdapp::instantie::instantieRapport(database(), kind, ids, "Organisations", "Kerst", "16-12-2026");
    }

    std::int64_t bakker_ = 0;
    std::int64_t leeg_ = 0;
};

// An organisation gives a header row, a details row and one row for each position whose person can
// be read: 2 + 2 rows for the first and 2 for the second, six in all.
TEST_F(InstantieRapportTest, ExtendedRowsShowTheOrganisationItsCharacteristicsAndItsReadablePositions) {
    const auto print = report(InstantieRapport::Uitgebreid, {bakker_, leeg_});
    const std::vector<Row> expected = {
        {"Broodnodig", "", ""},
        {"Bakkerij Broodnodig B.V.\nMarkt 2\n6811 AA  ARNHEM", "Tel: 026-1234567\nMobiel: \nFax: ",
         "E-mail: info@broodnodig.nl\nWebsite: www.broodnodig.nl\nKlant, Kerstkaart"},
        {"", "Anna de Boer\nDirecteur", "Tel: \nMobiel: \nE-mail: "},
        {"", "Piet Bakker\nBakker", "Tel: 026-7654321\nMobiel: \nE-mail: piet@thuis.nl"},
        {"Leeg", "", ""},
        {"Leeg B.V.\n", "Tel: \nMobiel: \nFax: ", "E-mail: \nWebsite: \n"},
    };
    EXPECT_EQ(print.rows, expected);
    // The numbers fit lines under the row with that index: under the first header, under row 3,
    // which is just above the second header, and under that header in row 4.
    EXPECT_EQ(print.boldRows, (std::vector<std::size_t>{0, 3, 4}));
    // Six fits one colour for each of the three columns in the two header rows. That it equals the
    // number of rows is chance, as the contact persons report shows.
    EXPECT_EQ(print.colours.size(), 6u);
    EXPECT_EQ(print.columnWidths, (std::vector<double>{2.0, 2.2, 2.5}));
}

// One organisation gives two rows and its positions are not listed. The department follows the
// official name in the header, and both addresses share one cell.
TEST_F(InstantieRapportTest, SimpleRowsShowBothAddressesAndTheNumbers) {
    const auto print = report(InstantieRapport::Simpel, {bakker_});
    const std::vector<Row> expected = {
        {"Bakkerij Broodnodig B.V. Verkoop", "", "Aantal medewerkers: 12"},
        {"Bezoek adres:\nMarkt 2\n6811 AA  ARNHEM\n\nPost adres:\nPostbus 1\n6800 AA  ARNHEM",
         "Tel: 026-1234567\nMobiel: \nFax: \nEmail: info@broodnodig.nl\n\nTel extra: \nEmail extra: ",
         "Website: www.broodnodig.nl\nKvK: 09123456\nBank: \nGiro: \nMemo: "},
    };
    EXPECT_EQ(print.rows, expected);
    EXPECT_EQ(print.columnWidths, (std::vector<double>{2.0, 2.2, 2.5}));
}

// The empty organisation is asked for first and comes out first, so the report keeps the order of
// the ids it gets. Piet's telephone cell is empty although he has a number himself, because only
// his position's fields are read.
TEST_F(InstantieRapportTest, ContactPersonsRowsTakeThePositionsNumbers) {
    const auto print = report(InstantieRapport::ContactPersonen, {leeg_, bakker_});
    const std::vector<Row> expected = {
        {"Leeg B.V.", "", "", ""},
        {"Bakkerij Broodnodig B.V.", "", "", "ARNHEM"},
        {"A. de Boer", "026-2222222", "", ""},
        {"P. Bakker", "", "06-11111111", "piet@broodnodig.nl"},
    };
    EXPECT_EQ(print.rows, expected);
    // Only a thick line above each header.
    EXPECT_EQ(print.boldRows, (std::vector<std::size_t>{0}));
    // Two header rows of four columns make eight, while the report has only four rows.
    EXPECT_EQ(print.colours.size(), 8u);
    EXPECT_EQ(print.columnWidths, (std::vector<double>{2.4, 1.0, 1.0, 2.5}));
}

TEST_F(InstantieRapportTest, ThePdfShowsTitleSubtitleAndRows) {
    const std::string text =
        tablePrintText(report(InstantieRapport::ContactPersonen, {bakker_}), "instantierapport_test");
    // The pieces are looked up one by one, so the test doesn't depend on how pdftotext places the
    // cells on lines. Title and subtitle are joined into one heading.
    for (const char* expected : {"Organisations - Kerst", "Bakkerij Broodnodig B.V.", "ARNHEM", "A. de Boer",
                                 "026-2222222", "piet@broodnodig.nl", "Datum: 16-12-2026"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

TEST_F(InstantieRapportTest, TheCardRefusesWhatItCannotPrint) {
    auto& card = this->card<stdapp::instantie::FormViewInstantie>("Instantie");
    // The commands are held as member pointers, so all three go through the same steps. Their
    // messages are not worded alike: the contact persons report says "give" where the others say
    // "state".
    const struct {
        const char* label;
        void (stdapp::instantie::FormViewInstantie::*command)();
        const char* subtitle;
        const char* message;
        const char* title;
    } cases[] = {
        {"extended, no cards", &stdapp::instantie::FormViewInstantie::overzichtUitgebreid, "Uitgebreid overzicht",
         "Unable to state a report of 0 cards", "Report"},
        {"simple, no cards", &stdapp::instantie::FormViewInstantie::overzichtSimpel, "Simpel overzicht",
         "Unable to state a report of 0 cards", "Report"},
        {"contact persons, no cards", &stdapp::instantie::FormViewInstantie::overzichtContactPersonen,
         "Overzicht contactpersonen", "Unable to give a report of 0 cards", "Report"},
    };
    // "Current card" in a collection without records.
    card.getCollection().setConditions(
        {vexa::persistence::Condition::equals("Instantie", "naam", vexa::Value(std::string("nobody")))});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        vexa::gui::ScriptedDialogSeam answers;
        vexa::gui::ScopedDialogSeam scoped(answers);
        // Queued before the command runs, because the choice is asked inside it.
        answers.answerChoice({vexa::gui::Button::Ok, 2});
        (card.*c.command)();
        // The subtitle is still asked for before the refusal, with a default that belongs to the
        // kind of report.
        ASSERT_EQ(answers.textPrompts().size(), 1u);
        EXPECT_EQ(answers.textPrompts()[0].defaultValue, c.subtitle);
        // The choice and the text prompt are not counted here; asked() holds just the refusal.
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].message, c.message);
        EXPECT_EQ(answers.asked()[0].title, c.title);
    }
    // Cards that can no longer be read leave no rows.
    EXPECT_FALSE(vexa::gui::printData(report(InstantieRapport::Simpel, {999999})));
    // The seams of the loop are gone by now, so this message reaches the fixture's own answers,
    // and it is the first one there. The id 999999 belongs to no record, so the report has no rows
    // and printData returns false.
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].message, "There is no data to print");
}

}  // namespace
}  // namespace tessivo::test
