// The employee card on the screen, with a stored password that it does not
// show, and its tasks page with the employee's notes, letters, hours and
// projects. With TESSIVO_SHOTS_DIR set, pictures of them are saved there
// for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>

#include "stdapp/medewerker/formviewmedewerker.h"
#include <wx/notebook.h>

#include "support/guitest.h"
#include "support/stdapp_fixture.h"
#include "support/windowpicture.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/core/passwordhash.h"
#include "vexa/gui/fields/passfield.h"

namespace tessivo::test {
namespace {

using EmployeeCardShot = StdappTest;

// The password is stored as a hash, and the card's field must reveal neither that hash nor
// "geheim": its text stays empty while the field still reports that a value is stored. The picture
// at the end is taken of the same card.
TEST_F(EmployeeCardShot, TheCardShowsTheEmployeeButNotThePassword) {
    const std::int64_t person = add("Persoon", {{"voornaam", "Jan"}, {"achternaam", "Jansen"},
                                                {"naam_volledig_informeel", "Jan Jansen"}, {"woonplaats", "Ede"}});
    const std::int64_t jan = add("Medewerker", {{"id_persoon", person}, {"inlognaam", "JAN"},
                                                {"briefnaam", "J. Jansen"}, {"briefnaam_informeel", "Jan"},
                                                {"initialen", "J."}, {"zoeknaam", "JAN - J. Jansen"},
                                                {"wachtwoord", vexa::hashPassword("geheim")}});
    auto& card = this->card<stdapp::medewerker::FormViewMedewerker>("Medewerker");
    // The collection decides which employee is shown, so Jan is made current before the card is
    // told to show its record.
    collection("Medewerker")->setCurrentNumberById(jan);
    card.showCurrentRecord();
    window_->Layout();
    // Lets waiting events run for about 400 ms (20 rounds of 20 ms), so sizing and painting can
    // settle before the picture. The true makes Yield return quietly when a yield is already
    // running.
    for (int i = 0; i < 20; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(20);
    }
    // A cast to a reference throws when the field is of another type, so the test fails here
    // instead of going on with a null pointer.
    auto& password = dynamic_cast<vexa::gui::PassField&>(*card.getField("wachtwoord"));
    EXPECT_EQ(password.getText(), "");
    // Empty text alone would also fit an employee without a password; this tells the two apart.
    EXPECT_TRUE(password.hasStoredValue());
    EXPECT_TRUE(savePicture(window_, "employee-card", wxSize(860, 480)));
}

TEST_F(EmployeeCardShot, TheTasksPageShowsTheEmployeesNotesLettersHoursAndProjects) {
    here_->empty({"Uren", "Project"});
    const std::int64_t person = add("Persoon", {{"voornaam", "Jan"}, {"achternaam", "Jansen"},
                                                {"naam_volledig_informeel", "Jan Jansen"}});
    const std::int64_t jan = add("Medewerker", {{"id_persoon", person}, {"inlognaam", "JAN"},
                                                {"briefnaam", "J. Jansen"}, {"zoeknaam", "JAN - J. Jansen"}});
    // The id is kept because both hours rows below refer to this project; the second project is
    // only counted.
    const std::int64_t house = add("Project", {{"naam", "Nieuwbouw kantoor"}, {"projectnummer", "2024-07"},
                                               {"id_medewerker", jan}});
    add("Project", {{"naam", "Verbouw magazijn"}, {"projectnummer", "2024-09"}, {"id_medewerker", jan}});
    add("Uren", {{"id_medewerker", jan}, {"id_project", house}, {"datum", "2024/03/04"},
                 {"activiteit", "Bouwtekening"}, {"uren", 3.5}});
    add("Uren", {{"id_medewerker", jan}, {"id_project", house}, {"datum", "2024/03/05"},
                 {"activiteit", "Overleg aannemer"}, {"uren", 1.0}});
    add("Notitie", {{"id_medewerker", jan}, {"id_gemaakt_door", jan}, {"onderwerp", "Vergunning aanvragen"},
                    {"datum", "2024/03/04"}, {"datum_af", "2024/03/15"}, {"status", "Onafgerond"}});
    add("Notitie", {{"id_medewerker", jan}, {"id_gemaakt_door", jan}, {"onderwerp", "Offerte nabellen"},
                    {"datum", "2024/03/05"}, {"status", "Mee bezig"}});
    add("Correspondentie", {{"id_medewerker", jan}, {"datum", "2024/03/06"}, {"betreft", "Opdrachtbevestiging"},
                            {"soort", "Uitgaand"}});
    auto& card = this->card<stdapp::medewerker::FormViewMedewerker>("Medewerker");
    collection("Medewerker")->setCurrentNumberById(jan);
    card.showCurrentRecord();
    const auto books = descendants<wxNotebook>(&card);
    // These two checks stop the test before books[0] and its second page are used.
    ASSERT_EQ(books.size(), 1u);
    ASSERT_EQ(books[0]->GetPageCount(), 2u);
    // Pages count from 0, so this is the second page, the one with the lists.
    books[0]->SetSelection(1);
    card.SetSize(window_->GetClientSize());
    window_->Layout();
    // Each key is the table of a list and the column that points at the employee. The counts
    // follow from the rows added above: two notes, two hours, two projects and one letter.
    for (const auto& [key, count] : std::vector<std::pair<std::string, int>>{
             {"Notitie.id_medewerker", 2}, {"Uren.id_medewerker", 2}, {"Project.id_medewerker", 2},
             {"Correspondentie.id_medewerker", 1}})
        EXPECT_EQ(card.getRefereeLists().at(key)->getCollection().getSize(), count) << key;
    EXPECT_TRUE(savePicture(window_, "employee-tasks"));
}

}  // namespace
}  // namespace tessivo::test
