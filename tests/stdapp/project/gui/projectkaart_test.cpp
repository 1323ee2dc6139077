// The project cards with the shipped descriptions on a real database: a new
// project stored through its card gets its number; the hours card refuses
// hours without an activity; deleting a project asks which linked records
// go; a project with participants and hours on the screen (with
// TESSIVO_SHOTS_DIR set, a picture for a person to look at).
#include <wx/notebook.h>

#include "stdapp/project/formviewproject.h"
#include "support/stdapp_fixture.h"
#include "support/windowpicture.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/gui/tableview/calltext.h"

namespace tessivo::test {
namespace {

using vexa::Value;

// Fixture for the project cards. The tests put a record in a collection, let the card run its own
// checks, and then look at the tables and at the questions asked.
class ProjectCards : public StdappTest {
protected:
    void SetUp() override {
        StdappTest::SetUp();
        if (HasFatalFailure()) return;
        // Links and hours go before the projects they refer to. The first test counts on this,
        // since it expects its project to get number 1.
        here_->empty({"Uren", "Project_Koppeling", "Project"});
    }
    // Looks only at notebooks that are direct children of the card and selects the page with
    // exactly this label. An unknown label changes nothing.
    void showPage(wxWindow& card, const char* label) {
        for (wxWindow* child : card.GetChildren())
            if (auto* book = dynamic_cast<wxNotebook*>(child))
                for (std::size_t page = 0; page < book->GetPageCount(); ++page)
                    if (book->GetPageText(page) == label) book->SetSelection(page);
    }
};

TEST_F(ProjectCards, ANewProjectStoredThroughItsCardGetsItsNumber) {
    // Duplicate project names are only refused under this setting, so it is written before the
    // card is made.
    writeSettings(R"(<data name="Projects_Unique_Name" value="True"/>)");
    // The this-> is needed: the local variable is already in scope in its own initialiser and
    // would hide the fixture's card function.
    auto& card = this->card<stdapp::project::FormViewProject>("Project");
    collection("Project")->newRecord();
    card.getField("naam")->setValue(std::string("Nieuwbouw"));
    // onPreStore fills in the numbers and the creation date on the card but writes no row. The
    // values are stored separately below, and only then can the second project clash with the
    // first. The project number was left empty and follows the sequence number.
    ASSERT_TRUE(card.onPreStore());
    EXPECT_EQ(card.getFieldValueAsString("volgnummer"), "1");
    EXPECT_EQ(card.getFieldValueAsString("projectnummer"), "1");
    EXPECT_FALSE(card.getFieldValueAsString("datum_aangemaakt").empty());
    ASSERT_TRUE(collection("Project")->store(card.getFieldValues()));

    collection("Project")->newRecord();
    card.getField("naam")->setValue(std::string("Nieuwbouw"));
    EXPECT_FALSE(card.onPreStore());
    // Leaves the unfinished record before the assertions, so that a failing one does not end the
    // test with a record still being edited.
    collection("Project")->abort();
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].message, "Cannot save card:\n\nDuplicate project name: 'Nieuwbouw'");
}

TEST_F(ProjectCards, TheHoursCardRefusesHoursWithoutActivity) {
    auto& card = this->card<stdapp::project::FormViewUren>("Uren");
    collection("Uren")->newRecord();
    // Hours are filled in and the activity is not, so the activity is what the refusal has to be
    // about.
    card.getField("uren")->setValue(1.5);
    EXPECT_FALSE(card.onPreStore());
    collection("Uren")->abort();
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].message, "Please enter an activity");
    EXPECT_EQ(answers_.asked()[0].title, "Invalid activity");
}

TEST_F(ProjectCards, DeletingAProjectWithOnlyHoursChosenKeepsItsParticipants) {
    const std::int64_t project = add("Project", {{"naam", std::string("Nieuwbouw")}});
    const std::int64_t organisation = add("Instantie", {{"naam", std::string("Jansen BV")}});
    const std::int64_t participant = add("Project_Koppeling", {{"id_project", project}, {"id_instantie", organisation}});
    add("Uren", {{"id_project", project}, {"activiteit", std::string("Tekenen")}, {"uren", 2.0}});
    auto& card = this->card<stdapp::project::FormViewProject>("Project");
    collection("Project")->setCurrentNumberById(project);
    // The choices count from 0, so 3 is "1 Hours" in the list below. The answer replaces the
    // preselected 0 instead of adding to it, which is why the participant survives.
    answers_.answerChoices({vexa::gui::Button::Ok, {3}});
    ASSERT_TRUE(card.onPreDelete());
    ASSERT_EQ(answers_.multiChoicePrompts().size(), 1u);
    EXPECT_EQ(answers_.multiChoicePrompts()[0].choices,
              (std::vector<std::string>{"1 Participants", "0 Notes", "0 Correspondences", "1 Hours"}));
    EXPECT_EQ(answers_.multiChoicePrompts()[0].selection, std::vector<int>{0}) << "participants preselected";
    // The chosen records are already gone after onPreDelete, before the project itself is deleted.
    EXPECT_TRUE(table("Uren").getIdList().empty());
    EXPECT_EQ(table("Project_Koppeling").getIdList(), std::vector<std::int64_t>{participant});
}

TEST_F(ProjectCards, CancellingTheDeleteQuestionRefusesTheDelete) {
    const std::int64_t project = add("Project", {{"naam", std::string("Nieuwbouw")}});
    add("Uren", {{"id_project", project}, {"activiteit", std::string("Tekenen")}, {"uren", 2.0}});
    auto& card = this->card<stdapp::project::FormViewProject>("Project");
    collection("Project")->setCurrentNumberById(project);
    // Cancel differs from choosing nothing: it stops the delete as a whole, and the hours stay.
    answers_.answerChoices({vexa::gui::Button::Cancel, {}});
    EXPECT_FALSE(card.onPreDelete());
    EXPECT_EQ(table("Uren").getIdList().size(), 1u);
}

TEST_F(ProjectCards, AParticipantAddedAsAPositionBringsItsOrganisationAndPerson) {
    const std::int64_t project = add("Project", {{"naam", std::string("Nieuwbouw")}});
    const std::int64_t organisation = add("Instantie", {{"naam", std::string("Jansen BV")}});
    const std::int64_t person = add("Persoon", {{"achternaam", std::string("Jansen")}});
    // The position links the organisation and the person, and is the only one of the three ids
    // handed to the action below.
    const std::int64_t position = add("Functie", {{"id_instantie", organisation}, {"id_persoon", person},
                                                  {"instantie_Persoon", std::string("Jansen BV - Jansen")}});
    auto& card = this->card<stdapp::project::FormViewProject>("Project");
    collection("Project")->setCurrentNumberById(project);
    {
        // Inside this block dialogs are not shown and the defaults set here serve as the answers:
        // Ok, the kind "Position", and the id of the position. The block ends before the checks,
        // so the mode lasts no longer than the call.
        vexa::gui::ScopedNonInteractive batch;
        vexa::gui::interactiveMode().defaultResult = vexa::gui::Button::Ok;
        vexa::gui::interactiveMode().defaultString = "Position";
        vexa::gui::interactiveMode().defaultObjectId = position;
        // Runs the action from its text form, so the parsing of the call and its lookup on the
        // card are tested along with it.
        card.runCall(vexa::gui::parseCallText("addDeelnemer()"));
    }
    const auto participants = table("Project_Koppeling").getIdList();
    ASSERT_EQ(participants.size(), 1u);
    // One participant row carries all three links; the organisation and the person were taken over
    // from the position.
    EXPECT_EQ(get("Project_Koppeling", participants[0], "id_project"), Value(project));
    EXPECT_EQ(get("Project_Koppeling", participants[0], "id_functie"), Value(position));
    EXPECT_EQ(get("Project_Koppeling", participants[0], "id_instantie"), Value(organisation));
    EXPECT_EQ(get("Project_Koppeling", participants[0], "id_persoon"), Value(person));
}

TEST_F(ProjectCards, AProjectWithParticipantsAndHoursOnTheScreen) {
    const std::int64_t project = add("Project", {{"naam", std::string("Nieuwbouw kantoor")},
                                                 {"projectnummer", std::string("2024-07")},
                                                 {"volgnummer", std::int64_t{7}}});
    // One participant is only an organisation and the other only a person, so the list has to show
    // rows with either link empty.
    const std::int64_t organisation = add("Instantie", {{"naam", std::string("Jansen Bouw BV")}});
    const std::int64_t person = add("Persoon", {{"naam_volledig_informeel", std::string("Jan Jansen")}});
    const std::int64_t employee = add("Medewerker", {{"inlognaam", std::string("KLAAS")}});
    add("Project_Koppeling", {{"id_project", project}, {"id_instantie", organisation}, {"opmerking", std::string("Aannemer")}});
    add("Project_Koppeling", {{"id_project", project}, {"id_persoon", person}, {"opmerking", std::string("Architect")}});
    add("Uren", {{"id_project", project}, {"id_medewerker", employee}, {"datum", std::string("2024/03/04")},
                 {"activiteit", std::string("Bouwtekening")}, {"uren", 3.5}});
    add("Uren", {{"id_project", project}, {"id_medewerker", employee}, {"datum", std::string("2024/03/05")},
                 {"activiteit", std::string("Overleg")}, {"uren", 1.0}});
    add("Notitie", {{"id_project", project}, {"onderwerp", std::string("Vergunning aanvragen")},
                    {"datum", std::string("2024/03/04")}, {"status", std::string("Onafgerond")}});
    auto& card = this->card<stdapp::project::FormViewProject>("Project");
    collection("Project")->setCurrentNumberById(project);
    // The lists are keyed by table and linking column. A wrong key makes at() throw, so a renamed
    // column fails here instead of giving an empty list. Notes have their own accessor.
    EXPECT_EQ(card.getRefereeLists().at("Project_Koppeling.id_project")->getCollection().getSize(), 2);
    EXPECT_EQ(card.getRefereeLists().at("Uren.id_project")->getCollection().getSize(), 2);
    EXPECT_EQ(card.getRefereeListForNotitie()->getCollection().getSize(), 1);
    showPage(card, "Links");
    // The card gets the full client area and the window is laid out again before the picture is
    // taken, so that the picture shows the final sizes.
    card.SetSize(window_->GetClientSize());
    window_->Layout();
    EXPECT_TRUE(savePicture(window_, "project-card"));
}

}  // namespace
}  // namespace tessivo::test
