// The main menu, the reference tables and the other functions in the real
// main window: their buttons open views, find records and start new ones,
// and their pages show neither tool bar nor list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/toolbar.h>

#include "stdapp/menu/formviewmenu.h"
#include "support/mainwindow_fixture.h"
#include "support/testenv.h"
#include "support/windowpicture.h"
#include "vexa/core/platform.h"
#include "vexa/gui/cards/genbutton.h"
#include "vexa/gui/dialogs/interactive.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/gui/shell/viewframe.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collectionstate.h"

namespace tessivo::test {
namespace {

// The window is built from the real panel descriptions over a database with five tables emptied,
// and the tests work it through its buttons. A button is found by its label, with a number to
// choose among equal ones, and gets a click event of its own; what follows is read from the
// window's current address, the state of the record and the messages shown. Labels are compared in
// English, so the language is set before the window is built. Tests that leave a record open abort
// it before they go on or end.
class Menus : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure()) return;
        vexa::setActiveLanguage(vexa::Language::English);
        // With these tables empty, the tests know every record that a view or search can come
        // upon.
        for (const char* table : {"Notitie", "Functie", "Persoon", "Instantie", "Land"}) {
            auto& t = database_->getTableByName(table);
            for (std::int64_t id : t.getIdList()) t.removeObjectById(id);
        }
        buildFrame(readFile(vexa::getXmlfilePath("panelviews.xml")));
    }

    stdapp::menu::FormViewMenu& menu(const std::string& table) {
        // The pointer form of the cast gives null for another kind of card, which becomes an error
        // that names the table.
        auto* card = dynamic_cast<stdapp::menu::FormViewMenu*>(&tableView(table).getFormView());
        if (!card) throw std::runtime_error("the card of " + table + " is no menu");
        return *card;
    }
    // The buttons of a menu card with this label, in the order of its
    // description.
    static std::vector<wxWindow*> buttons(wxWindow* card, const std::string& label) {
        // Goes through the children depth first, each button before what lies inside it. The
        // numbers given to `press` rest on this order, so moving a button in the description can
        // change which one is pressed.
        std::vector<wxWindow*> found;
        for (wxWindow* child : card->GetChildren()) {
            const bool button = dynamic_cast<wxButton*>(child) || dynamic_cast<vexa::gui::GenButton*>(child);
            if (button && labelOf(child) == label) found.push_back(child);
            for (wxWindow* inner : buttons(child, label)) found.push_back(inner);
        }
        return found;
    }
    void press(const std::string& table, const std::string& label, std::size_t which = 0) {
        const auto found = buttons(&tableView(table).getFormView(), label);
        // Guards the index below: with two buttons found, `which` may be 0 or 1.
        ASSERT_GT(found.size(), which) << "no button " << label << " on " << table;
        // The event carries both the id and the object of the button, as a real click does, and
        // goes directly to the button's handler, so no mouse or focus is needed. The yield then
        // lets work that the handler put off finish before the test looks.
        wxCommandEvent click(wxEVT_BUTTON, found[which]->GetId());
        click.SetEventObject(found[which]);
        found[which]->GetEventHandler()->ProcessEvent(click);
        wxTheApp->Yield(true);
    }
};

TEST_F(Menus, TheMenuPagesShowNeitherToolBarNorList) {
    for (const char* table : {"Hoofdmenu", "Hulptabellen", "Overig", "Forum"}) {
        SCOPED_TRACE(table);
        frame_->select("database/" + std::string(table));
        EXPECT_FALSE(tableView(table).isListShown());
        wxToolBar* tools = tableView(table).getViewFrame().findToolBar();
        // A page without a tool bar and one with a hidden tool bar are both good.
        EXPECT_TRUE(!tools || !tools->IsShown());
        // A menu stores nothing, and says nothing about it.
        const std::size_t asked = answers_.asked().size();
        EXPECT_FALSE(menu(table).onPreStore());
        // The count is compared with the one before the call, so messages from earlier steps do
        // not matter.
        EXPECT_EQ(answers_.asked().size(), asked);
    }
    // The counterpart: an ordinary view does show its list, so the checks above cannot pass
    // because lists are hidden everywhere.
    EXPECT_TRUE(tableView("Persoon").isListShown());

    frame_->SetSize(1100, 720);
    frame_->select("database/Hoofdmenu");
    EXPECT_TRUE(savePicture(frame_, "main-menu"));
    frame_->select("database/Hulptabellen");
    EXPECT_TRUE(savePicture(frame_, "reference-tables"));
}

TEST_F(Menus, TheMainMenuButtonsOpenTheirViews) {
    const struct {
        const char* button;
        const char* url;
    } cases[] = {
        {"Organisations", "database/Instantie"},   {"Persons", "database/Persoon"},
        {"Positions", "database/Functie"},         {"Correspondence", "database/Correspondentie"},
        {"Notes", "database/Notitie"},             {"Reference tables", "database/Hulptabellen"},
        {"Other functions", "database/Overig"},    {"Forum", "database/Forum"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Each press leaves the main menu, so every round has to go back to it first.
        frame_->select("database/Hoofdmenu");
        press("Hoofdmenu", c.button);
        EXPECT_EQ(frame_->getCurrentUrl(), c.url);
    }
    frame_->select("database/Forum");
    press("Forum", "Open the forum");
    // The address starts with "panelviews/" here: this button leaves the menu card of the same
    // name for another kind of view.
    EXPECT_EQ(frame_->getCurrentUrl(), "panelviews/Forum");
}

TEST_F(Menus, NewPersonStartsANewRecordInThePersonsView) {
    frame_->select("database/Hoofdmenu");
    press("Hoofdmenu", "New person");
    EXPECT_EQ(frame_->getCurrentUrl(), "database/Persoon");
    // Making a string of one side compares the text of the state's name rather than two pointers.
    EXPECT_TRUE(shown("Persoon").getState().name() == std::string("StateEditNew"));
    // A second press while the new person is open starts nothing else.
    frame_->select("database/Hoofdmenu");
    press("Hoofdmenu", "New person");
    EXPECT_TRUE(shown("Persoon").getState().name() == std::string("StateEditNew"));
    tableView("Persoon").abort();
}

TEST_F(Menus, FindShowsTheFoundRecordOrIsRefusedWhileItsViewIsEdited) {
    add(database_->getTableByName("Persoon"), {{"achternaam", "Jansen"}});
    const std::int64_t pieters = add(database_->getTableByName("Persoon"), {{"achternaam", "Pieters"}});
    wxTheApp->Yield(true);
    // The persons were put straight into the table, so the window has to be told. The notice is
    // posted, not handled at once, hence the wait until the view holds the new record.
    frame_->postDatabaseChanged("Persoon");
    pumpUntil([&] { return shown("Persoon").contains(pieters); });
    {
        // Inside this scope the find dialog waits for nobody: it takes the default id as its
        // answer. Pieters was added second, so the view must really move to reach him.
        vexa::gui::ScopedNonInteractive batch;
        vexa::gui::interactiveMode().defaultObjectId = pieters;
        frame_->select("database/Hoofdmenu");
        press("Hoofdmenu", "Find a person");
    }
    EXPECT_EQ(frame_->getCurrentUrl(), "database/Persoon");
    EXPECT_EQ(shown("Persoon").getCurrentId(), pieters);

    // A new record is left open in the persons' view; the same button must now refuse and leave
    // the window on the main menu, or the search would move away from unsaved work.
    tableView("Persoon").newRecord();
    frame_->select("database/Hoofdmenu");
    press("Hoofdmenu", "Find a person");
    ASSERT_FALSE(answers_.asked().empty());
    EXPECT_EQ(answers_.asked().back().message, "You can not search a Persoon while Persoon is in editmode");
    EXPECT_EQ(answers_.asked().back().title, "Error");
    EXPECT_EQ(frame_->getCurrentUrl(), "database/Hoofdmenu");
    tableView("Persoon").abort();
}

TEST_F(Menus, EmailOpensTheFoundRelationsAddressOrSaysItHasNone) {
    const std::int64_t with =
        add(database_->getTableByName("Persoon"), {{"achternaam", "Jansen"}, {"email", "jan@example.nl"}});
    // The find dialog offers only relations with an address; one of blanks is none.
    const std::int64_t without =
        add(database_->getTableByName("Persoon"), {{"achternaam", "Pieters"}, {"email", "   "}});
    frame_->postDatabaseChanged("Persoon");
    pumpUntil([&] { return shown("Persoon").contains(without); });
    std::vector<std::string> opened;
    // Stands in for the desktop, so no mail program starts; true reports that the target was
    // opened.
    vexa::ScopedDesktopOpener opener([&](const std::string& target) {
        opened.push_back(target);
        return true;
    });
    for (std::int64_t person : {with, without}) {
        vexa::gui::ScopedNonInteractive batch;
        vexa::gui::interactiveMode().defaultObjectId = person;
        frame_->select("database/Hoofdmenu");
        press("Hoofdmenu", "E-mail to a person");
    }
    // Two presses but one target: the person whose address is only blanks gives the message and
    // opens nothing.
    EXPECT_EQ(opened, std::vector<std::string>{"mailto:jan@example.nl"});
    ASSERT_FALSE(answers_.asked().empty());
    EXPECT_EQ(answers_.asked().back().message, "This Persoon has no e-mail");
    EXPECT_EQ(answers_.asked().back().title, "Mail problem");
}

TEST_F(Menus, ANoteForATableWithoutNotesIsOnlyLogged) {
    frame_->select("database/Hoofdmenu");
    // `newNote` is called directly with a table name of the test's choice, so the menu card is
    // needed in its own type.
    auto& main = dynamic_cast<stdapp::menu::FormViewHoofdmenu&>(menu("Hoofdmenu"));
    const std::size_t asked = answers_.asked().size();
    main.newNote("Sjabloon");
    EXPECT_EQ(answers_.asked().size(), asked);
    EXPECT_EQ(frame_->getCurrentUrl(), "database/Hoofdmenu");
    EXPECT_FALSE(shown("Notitie").getState().isEditState());
}

TEST_F(Menus, TheReferenceTablesStartANewRecordInTheirViews) {
    frame_->select("database/Hulptabellen");
    // The rows: characteristics, templates, sequence numbers, countries, employees.
    press("Hulptabellen", "New", 3);
    EXPECT_EQ(frame_->getCurrentUrl(), "database/Land");
    EXPECT_TRUE(shown("Land").getState().name() == std::string("StateEditNew"));
    frame_->SetSize(1100, 720);
    EXPECT_TRUE(savePicture(frame_, "country-card-new"));
    // Ends the new country before the window moves on to the other pages.
    tableView("Land").abort();
    frame_->select("database/Hulptabellen");
    // The same count gives the first row, the characteristics.
    press("Hulptabellen", "Open", 0);
    EXPECT_EQ(frame_->getCurrentUrl(), "database/Kenmerk");
    frame_->select("database/Overig");
    press("Overig", "Open", 3);
    EXPECT_EQ(frame_->getCurrentUrl(), "database/Project");
    frame_->select("database/Overig");
    press("Overig", "Main menu");
    EXPECT_EQ(frame_->getCurrentUrl(), "database/Hoofdmenu");
}

}  // namespace
}  // namespace tessivo::test
