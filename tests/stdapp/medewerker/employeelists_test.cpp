// The employee card's tasks page in the main window: a note added from the
// card is for the card's employee and written by the one logged in; the
// hours commands refuse while something is edited or no employee is shown;
// taking the employee off a project keeps the project; the notes reports
// refuse an empty choice.
#include <gtest/gtest.h>

#include "stdapp/medewerker/formviewmedewerker.h"
#include "stdapp/notitie/notitiecommands.h"
#include "support/mainwindow_fixture.h"
#include "support/recorddialogfiller.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/core/paths.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/gui/search/searchdialog.h"
#include "vexa/gui/tableview/calltext.h"
#include "vexa/model/collectionstate.h"

namespace tessivo::test {
namespace {

using stdapp::medewerker::FormViewMedewerker;
using vexa::Value;
using vexa::gui::Button;

// A find dialog's answer: `id` made current (when the result holds it) and Ok.
ModalDriver::Action choose(std::int64_t id) {
    // The id is captured by value, since the driver calls this after choose() has returned.
    return [id](wxDialog* d) {
        auto* find = dynamic_cast<vexa::gui::SearchDialog*>(d);
        ASSERT_NE(find, nullptr) << vexa::gui::fromWx(d->GetTitle());
        EXPECT_EQ(vexa::gui::fromWx(d->GetTitle()), "Select a project");
        // The find dialog's result may come in while events are handled, so wait for the id before
        // making it current. If it does not come, the ASSERT leaves the function without closing
        // the dialog.
        ASSERT_TRUE(pumpUntil([&] { return find->getCollection().contains(id); }));
        // The current record is the dialog's answer, so it is set before Ok ends the dialog.
        find->getCollection().setCurrentNumberById(id);
        find->EndModal(wxID_OK);
    };
}

// A record dialog's answer: `fill` looks at the card and fills it, then Ok.
ModalDriver::Action fillAndStore(std::function<void(vexa::gui::FormView&)> fill) {
    return [fill](wxDialog* d) {
        auto* dialog = dynamic_cast<vexa::gui::FormViewDialog*>(d);
        ASSERT_NE(dialog, nullptr) << vexa::gui::fromWx(d->GetTitle());
        fill(dialog->getCard());
        // The dialog is ended in both cases: a card that refuses to store would otherwise stay
        // open and keep the command waiting. The checks on the stored rows then show that nothing
        // was written.
        if (dialog->tryStore()) dialog->EndModal(wxID_OK);
        else dialog->EndModal(wxID_CANCEL);
    };
}

// Runs the card's commands in a real main window on emptied tables. A test adds its rows, calls
// open(), makes an employee current through shown(), prepares the answers for the coming dialogs
// and only then calls run(). The result is read back from the database with stored().
class EmployeeLists : public MainWindowTest {
protected:
    void TearDown() override {
        MainWindowTest::TearDown();
        std::filesystem::remove(vexa::getXmlfilePath("settings-data.xml"));
    }
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure()) return;
        // Tables that refer to others come before the ones they refer to: hours before projects,
        // projects before employees, employees before persons.
        for (const char* t : {"Uren", "Notitie", "Correspondentie", "Project", "Medewerker", "Functie", "Persoon",
                              "Instantie"}) {
            vexa::persistence::Table& table = database_->getTableByName(t);
            for (std::int64_t id : table.getIdList()) table.removeObjectById(id);
        }
    }
    std::int64_t employee(const std::string& login) {
        return add(database_->getTableByName("Medewerker"), {{"inlognaam", login}, {"briefnaam", login}});
    }
    // The main window with `loggedIn` logged in, showing the employees.
    FormViewMedewerker& open(std::optional<std::int64_t> loggedIn) {
        vexa::gui::FrameServices services;
        // The window keeps this function after open() has returned, so the value is copied into
        // it. An empty optional stands for nobody logged in.
        services.employeeId = [loggedIn] { return loggedIn; };
        frame_ = new vexa::gui::Frame(*database_, panelViews_.document_element(), false, std::move(services));
        frame_->Show();
        wxTheApp->Yield(true);
        // The employees' view has to be selected before its card can be fetched on the next line.
        frame_->select("database/Medewerker");
        return dynamic_cast<FormViewMedewerker&>(tableView("Medewerker").getFormView());
    }
    // Takes the command as text, such as "addUren()", and has the card run it by name.
    void run(FormViewMedewerker& card, const std::string& call) { card.runCall(vexa::gui::parseCallText(call)); }
    vexa::Value stored(const std::string& table, std::int64_t id, const std::string& column) {
        vexa::persistence::Table& t = database_->getTableByName(table);
        // Dropping the cached object first makes the next line read the row as it is stored, not
        // an object still held in memory.
        t.removeFromCache(id);
        return t.getObjectById(id)->get(column);
    }
};

TEST_F(EmployeeLists, ANoteAddedFromTheCardIsForTheEmployeeAndWrittenByTheOneLoggedIn) {
    const std::int64_t anna = employee("ANNA");
    const std::int64_t jan = employee("JAN");
    FormViewMedewerker& card = open(anna);
    // Anna is logged in while Jan is shown. With two different ids the checks can tell whom the
    // note is for from who wrote it.
    shown("Medewerker").setCurrentNumberById(jan);

    std::map<std::string, bool> enabled;
    Value forWhom;
    // What the fields hold is copied out here, while the dialog is open; after run() its card can
    // no longer be asked.
    RecordDialogFiller filler({{"Notitie", [&](vexa::gui::FormView& note) {
                                    for (const char* column : {"id_instantie", "id_persoon", "id_functie",
                                                               "id_gemaakt_door", "id_medewerker", "id_project"})
                                        enabled[column] = note.getField(column)->isEnabled();
                                    forWhom = note.getField("id_medewerker")->getValue();
                                    typeInto(note, "onderwerp", "Offerte nabellen");
                                }}});
    run(card, "addNotitie()");

    ASSERT_EQ(filler.filled(), std::vector<std::string>{"Notitie"});
    EXPECT_EQ(forWhom, Value(jan));
    // Only the project can still be chosen. The next test, with the project settings on, finds
    // that field locked as well.
    EXPECT_EQ(enabled, (std::map<std::string, bool>{{"id_functie", false}, {"id_gemaakt_door", false},
                                                   {"id_instantie", false}, {"id_medewerker", false},
                                                   {"id_persoon", false}, {"id_project", true}}));
    const auto notes = database_->getTableByName("Notitie").getIdList();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(stored("Notitie", notes[0], "id_medewerker"), Value(jan));
    EXPECT_EQ(stored("Notitie", notes[0], "id_gemaakt_door"), Value(anna));
    // The filler typed only the subject, so the date was filled in by the command or the card.
    EXPECT_EQ(stored("Notitie", notes[0], "datum"), Value(stdapp::notitie::todayText()));
    EXPECT_EQ(stored("Notitie", notes[0], "onderwerp"), Value(std::string("Offerte nabellen")));
}

TEST_F(EmployeeLists, WithProjectsOnANoteFromTheCardGetsTheProjectTheUserFinds) {
    // The settings are written before open(), so they are in place when the window and its card
    // are made.
    writeFile(vexa::getXmlfilePath("settings-data.xml"),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<settings><data name=\"Projects\" value=\"True\"/>"
              "<data name=\"Projects_Notes\" value=\"True\"/></settings>\n");
    const std::int64_t jan = employee("JAN");
    const std::int64_t house = add(database_->getTableByName("Project"), {{"naam", std::string("Nieuwbouw")}});
    FormViewMedewerker& card = open(jan);
    shown("Medewerker").setCurrentNumberById(jan);
    // Starts as true, so the check below can only pass when the note's dialog was really reached.
    bool projectEnabled = true;
    // The answers are used in the order the dialogs open: first the find dialog for the project,
    // then the note with that project filled in.
    ModalDriver driver({choose(house), fillAndStore([&](vexa::gui::FormView& note) {
                            projectEnabled = note.getField("id_project")->isEnabled();
                            typeInto(note, "onderwerp", "Bouwvergadering");
                        })});
    run(card, "addNotitie()");
    EXPECT_EQ(driver.opened(), 2u);
    EXPECT_FALSE(projectEnabled) << "the found project is locked";
    const auto notes = database_->getTableByName("Notitie").getIdList();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(stored("Notitie", notes[0], "id_project"), Value(house));
    EXPECT_EQ(stored("Notitie", notes[0], "id_medewerker"), Value(jan));
}

TEST_F(EmployeeLists, HoursAddedFromTheCardAreTheEmployeesOnTheProjectTheUserFinds) {
    const std::int64_t anna = employee("ANNA");
    const std::int64_t jan = employee("JAN");
    const std::int64_t house = add(database_->getTableByName("Project"), {{"naam", std::string("Nieuwbouw")}});
    FormViewMedewerker& card = open(anna);
    // As with the notes, the employee shown and the one logged in differ, so a mix-up of the two
    // links would be noticed.
    shown("Medewerker").setCurrentNumberById(jan);
    std::map<std::string, bool> enabled;
    Value author;
    // The project is asked for here without any project setting, unlike with notes. The second
    // answer fills in only the activity and the hours; the links and the date must already be
    // there.
    ModalDriver driver({choose(house), fillAndStore([&](vexa::gui::FormView& hours) {
                            for (const char* column : {"id_project", "id_medewerker", "id_gemaakt_door"})
                                enabled[column] = hours.getField(column)->isEnabled();
                            author = hours.getField("id_gemaakt_door")->getValue();
                            hours.getField("activiteit")->setValue(std::string("Bouwtekening"));
                            hours.getField("uren")->setValue(2.5);
                        })});
    run(card, "addUren()");
    EXPECT_EQ(driver.opened(), 2u);
    EXPECT_EQ(enabled, (std::map<std::string, bool>{{"id_gemaakt_door", false}, {"id_medewerker", false},
                                                   {"id_project", false}}));
    // The author is already visible in the dialog; the stored row is checked for it separately
    // below.
    EXPECT_EQ(author, Value(anna));
    const auto hours = database_->getTableByName("Uren").getIdList();
    ASSERT_EQ(hours.size(), 1u);
    EXPECT_EQ(stored("Uren", hours[0], "id_medewerker"), Value(jan));
    EXPECT_EQ(stored("Uren", hours[0], "id_gemaakt_door"), Value(anna));
    EXPECT_EQ(stored("Uren", hours[0], "id_project"), Value(house));
    EXPECT_EQ(stored("Uren", hours[0], "datum"), Value(stdapp::notitie::todayText()));
}

TEST_F(EmployeeLists, EditingANoteOrHoursLocksTheirLinks) {
    const std::int64_t jan = employee("JAN");
    const std::int64_t house = add(database_->getTableByName("Project"), {{"naam", std::string("Nieuwbouw")}});
    // One note and one row of hours give each list a record for its edit command to open.
    add(database_->getTableByName("Notitie"), {{"id_medewerker", jan}, {"onderwerp", std::string("Bellen")}});
    add(database_->getTableByName("Uren"), {{"id_medewerker", jan}, {"id_project", house},
                                            {"activiteit", std::string("Tekenen")}, {"uren", 1.0}});
    FormViewMedewerker& card = open(jan);
    shown("Medewerker").setCurrentNumberById(jan);
    struct Case {
        const char* call;
        // The expected values, and also the list of columns to look at: the loop below asks the
        // dialog for exactly these keys.
        std::map<std::string, bool> enabled;
    };
    const Case cases[] = {
        {"editNotitie()",
         {{"id_instantie", false}, {"id_persoon", false}, {"id_functie", false}, {"onderwerp", true}}},
        {"editUren()", {{"id_project", false}, {"id_gemaakt_door", false}, {"activiteit", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        std::map<std::string, bool> enabled;
        ModalDriver driver({[&](wxDialog* d) {
            auto* dialog = dynamic_cast<vexa::gui::FormViewDialog*>(d);
            ASSERT_NE(dialog, nullptr);
            for (const auto& [column, ignored] : c.enabled)
                enabled[column] = dialog->getCard().getField(column)->isEnabled();
            // Cancel, because only the state of the fields matters and nothing has to be stored.
            press(dialog, wxID_CANCEL);
        }});
        run(card, c.call);
        // Shows that the command did open a dialog and was not refused with a message.
        EXPECT_EQ(driver.opened(), 1u);
        EXPECT_EQ(enabled, c.enabled);
    }
}

TEST_F(EmployeeLists, TheHoursCommandsRefuseWhileSomethingIsEditedOrNoEmployeeIsShown) {
    struct Case {
        const char* name;
        bool withEmployee;
        // Null when nothing is edited.
        const char* editedTable;  // whose shown collection is in an edit
        const char* call;
        const char* message;
        const char* title;
    };
    const Case cases[] = {
        {"card edited", true, "Medewerker", "addUren()", "You cannot add hours while in editmode, save card first",
         "Unsaved card"},
        {"hours edited", true, "Uren", "addUren()", "You can not add Hours while Hours is in editmode", "Error"},
        {"no employee", false, nullptr, "addUren()", "Error: No employee selected. Can't add hours.", "Report"},
        {"edit while card edited", true, "Medewerker", "editUren()",
         "You cannot edit hours while in editmode, save card first", "Unsaved card"},
        {"remove while card edited", true, "Medewerker", "removeUren()",
         "You cannot remove hours while in editmode, save card first", "Unsaved card"},
        {"remove while hours edited", true, "Uren", "removeUren()",
         "You can not remove Hours while Hours is in editmode", "Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round opens its own window, so the previous one is closed before its employees are
        // removed; the first round has none yet.
        if (frame_) closeFrame();
        std::filesystem::remove(vexa::getXmlfilePath("configuration.xml"));
        vexa::persistence::Table& employees = database_->getTableByName("Medewerker");
        for (std::int64_t id : employees.getIdList()) employees.removeObjectById(id);
        // Without this the employees' table is empty, so the card has no current employee and
        // addUren() must refuse for that reason.
        if (c.withEmployee) employee("JAN");
        FormViewMedewerker& card = open(std::nullopt);
        // A new record puts that collection in an edit: "Medewerker" is the card's own, "Uren" is
        // its list of hours.
        if (c.editedTable) shown(c.editedTable).newRecord();
        const std::size_t before = answers_.asked().size();
        // A refused command must open no dialog. Should one open after all, it gets Cancel, so the
        // test fails on its title below and does not hang.
        ModalAnswerer noDialog(wxID_CANCEL);
        run(card, c.call);
        EXPECT_TRUE(noDialog.titles().empty()) << noDialog.titles().front();
        // Exactly one message per round; the ASSERT also guards the back() calls.
        ASSERT_EQ(answers_.asked().size(), before + 1);
        EXPECT_EQ(answers_.asked().back().message, c.message);
        EXPECT_EQ(answers_.asked().back().title, c.title);
        // Ends the edit before the next round closes the window.
        if (c.editedTable) shown(c.editedTable).abort();
        // Holds for the removing and editing commands too, since no round ever stores any hours.
        EXPECT_TRUE(database_->getTableByName("Uren").getIdList().empty());
    }
}

// Removing a project from the card only clears the project's link to the employee. Two projects
// are used to show that just the list's current one is changed.
TEST_F(EmployeeLists, TakingTheEmployeeOffAProjectKeepsTheProject) {
    const std::int64_t jan = employee("JAN");
    vexa::persistence::Table& projects = database_->getTableByName("Project");
    const std::int64_t house = add(projects, {{"naam", std::string("Nieuwbouw")}, {"id_medewerker", jan}});
    const std::int64_t other = add(projects, {{"naam", std::string("Verbouw")}, {"id_medewerker", jan}});
    FormViewMedewerker& card = open(jan);
    shown("Medewerker").setCurrentNumberById(jan);
    vexa::gui::RefereeListView* list = card.getRefereeLists().at("Project.id_medewerker");
    ASSERT_EQ(list->getCollection().getSize(), 2);
    // The command works on the list's current record, so the project to be taken off is chosen
    // here.
    list->getCollection().setCurrentNumberById(house);

    // The answer is set beforehand, because the question is asked and answered inside run().
    answers_.answerNext(Button::No);
    run(card, "removeProject()");
    EXPECT_EQ(stored("Project", house, "id_medewerker"), Value(jan)) << "No changes nothing";

    answers_.answerNext(Button::Yes);
    run(card, "removeProject()");
    // One question for the No and one for the Yes; back() is the latter.
    ASSERT_GE(answers_.asked().size(), 2u);
    EXPECT_EQ(answers_.asked().back().message, "Do you want to remove this employee from the project?");
    EXPECT_EQ(answers_.asked().back().title, "Delete");
    // The same two ids as before: no project row was deleted.
    EXPECT_EQ(projects.getIdList(), (std::vector<std::int64_t>{house, other})) << "both projects stay";
    EXPECT_TRUE(stored("Project", house, "id_medewerker").isNone());
    EXPECT_EQ(stored("Project", house, "naam"), Value(std::string("Nieuwbouw")));
    // The project that was not current keeps its employee.
    EXPECT_EQ(stored("Project", other, "id_medewerker"), Value(jan));
}

TEST_F(EmployeeLists, TheNotesReportsRefuseWhenThereIsNothingToReport) {
    FormViewMedewerker& card = open(std::nullopt);
    // "Current card" of an empty list of employees.
    answers_.answerChoice({Button::Ok, 2});
    run(card, "overzichtNotities()");
    ASSERT_FALSE(answers_.asked().empty());
    EXPECT_EQ(answers_.asked().back().message, "Unable to state a report of 0 cards");
    EXPECT_EQ(answers_.asked().back().title, "Report");

    // open() puts a new window in frame_, so the old one is closed first, and the employee is
    // added before the new one shows the table.
    closeFrame();
    const std::int64_t jan = employee("JAN");
    FormViewMedewerker& again = open(jan);
    shown("Medewerker").setCurrentNumberById(jan);
    const std::size_t before = answers_.asked().size();
    // There is now a current employee, so the 0 in the message counts the notes in the list and
    // not the employees. No choice is prepared, and the refusal must be the only message.
    run(again, "overzichtNotitiesPrint()");
    ASSERT_EQ(answers_.asked().size(), before + 1) << "an employee without notes";
    EXPECT_EQ(answers_.asked().back().message, "Unable to state a report of 0 cards");
}

}  // namespace
}  // namespace tessivo::test
