// The employee card at the start of the program: with the setting
// `toonmedewerkertaken` the main window opens the employees' view on the
// logged-in employee, on the tasks page with the unfinished notes due up to
// today; the guest gets the view without a move.
#include <gtest/gtest.h>

#include <wx/notebook.h>

#include "stdapp/notitie/notitiecommands.h"
#include "support/guitest.h"
#include "vexa/gui/cards/formview.h"
#include "vexa/gui/cards/refereelistview.h"

#include "support/mainwindow_fixture.h"
#include "vexa/core/settings.h"
#include "vexa/gui/shell/viewurl.h"

namespace tessivo::test {
namespace {

// Each test first writes the setting to disk, then builds a real main window over the fixture's
// database, and at last reads which view, record and page it came to rest on. The order matters:
// the setting and the employees must be there before the window starts. The window learns who is
// logged in through a callback, so a test chooses the employee, or the guest, by the value it
// passes in.
class EmployeeTasks : public MainWindowTest {
protected:
    // The settings file lies outside the database, so it is removed here; left behind, it would
    // decide how a later test's window starts. Removing a file that is not there is no error.
    void TearDown() override {
        MainWindowTest::TearDown();
        std::filesystem::remove(vexa::getXmlfilePath("settings-data.xml"));
    }
    static void showTasks(bool on) {
        writeFile(vexa::getXmlfilePath("settings-data.xml"),
                  std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<settings>"
                              "<data name=\"toonmedewerkertaken\" value=\"") +
                      (on ? "True" : "False") + "\"/></settings>\n");
    }
    // The callback holds its own copy of `employee`, since the window may ask after this method
    // has returned. The yield handles the events that are waiting, so a move put off until then is
    // done before the test looks.
    vexa::gui::Frame& open(std::optional<std::int64_t> employee) {
        vexa::gui::FrameServices services;
        services.employeeId = [employee] { return employee; };
        frame_ = new vexa::gui::Frame(*database_, panelViews_.document_element(), false, std::move(services));
        frame_->Show();
        wxTheApp->Yield(true);
        return *frame_;
    }
    std::int64_t employee(const std::string& login) {
        vexa::persistence::Table& employees = database_->getTableByName("Medewerker");
        return add(employees, {{"inlognaam", login}, {"briefnaam", login}});
    }
};

TEST_F(EmployeeTasks, TheCardOpensOnTheLoggedInEmployee) {
    employee("ANNA");
    const std::int64_t jan = employee("JAN");
    employee("KEES");
    showTasks(true);
    vexa::persistence::Table& notes = database_->getTableByName("Notitie");
    // Notes already in the database would turn up in the comparison of ids at the end.
    for (std::int64_t id : notes.getIdList()) notes.removeObjectById(id);
    const std::string today = stdapp::notitie::todayText();
    // The four notes differ in one condition at a time: overdue and due today belong in the list,
    // "Klaar" is old enough but finished, and "Later" is unfinished but due in 2999.
    const std::int64_t overdue = add(notes, {{"id_medewerker", jan}, {"onderwerp", std::string("Te laat")},
                                             {"status", std::string("Onafgerond")}, {"datum_af", std::string("2020/01/01")}});
    const std::int64_t due = add(notes, {{"id_medewerker", jan}, {"onderwerp", std::string("Vandaag")},
                                         {"status", std::string("Onafgerond")}, {"datum_af", today}});
    add(notes, {{"id_medewerker", jan}, {"onderwerp", std::string("Klaar")}, {"status", std::string("Afgerond")},
                {"datum_af", std::string("2020/01/01")}});
    add(notes, {{"id_medewerker", jan}, {"onderwerp", std::string("Later")}, {"status", std::string("Onafgerond")},
                {"datum_af", std::string("2999/01/01")}});
    vexa::gui::Frame& frame = open(jan);
    EXPECT_EQ(frame.getCurrentUrl(), vexa::gui::tableViewUrl("Medewerker"));
    // JAN was added between two others, so a card that merely stays on the first record fails
    // here.
    EXPECT_EQ(shown("Medewerker").getCurrentId(), jan);
    vexa::gui::FormView& card = tableView("Medewerker").getFormView();
    const auto books = descendants<wxNotebook>(&card);
    ASSERT_EQ(books.size(), 1u);
    // Pages count from 0, so 1 is the second page.
    EXPECT_EQ(books[0]->GetSelection(), 1) << "the tasks page";
    auto list = card.getRefereeLists().at("Notitie.id_medewerker");
    std::vector<std::int64_t> shownNotes = list->getCollection().getIdList();
    // Sorting takes the list's own order out of the comparison; the expected pair counts on the
    // note added first having the lower id.
    std::sort(shownNotes.begin(), shownNotes.end());
    EXPECT_EQ(shownNotes, (std::vector<std::int64_t>{overdue, due})) << "unfinished and due up to today";
}

TEST_F(EmployeeTasks, TheGuestGetsTheViewWithoutAMoveAndTheSettingOffChangesNothing) {
    employee("ANNA");
    employee("JAN");
    showTasks(true);
    {
        vexa::gui::Frame& frame = open(std::nullopt);
        EXPECT_EQ(frame.getCurrentUrl(), vexa::gui::tableViewUrl("Medewerker"));
        EXPECT_EQ(shown("Medewerker").getCurrentNumber(), std::optional<std::int64_t>(0)) << "the card stays on the first record";
        // The next `open` overwrites `frame_`, so the first window must be closed before that.
        closeFrame();
    }
    // The closed window wrote its last view down: start afresh.
    std::filesystem::remove(vexa::getXmlfilePath("configuration.xml"));
    showTasks(false);
    // An employee is logged in this time, so only the setting can be what keeps the window from
    // the employees' view.
    vexa::gui::Frame& frame = open(employee("PIET"));
    EXPECT_NE(frame.getCurrentUrl(), vexa::gui::tableViewUrl("Medewerker"));
}

}  // namespace
}  // namespace tessivo::test
