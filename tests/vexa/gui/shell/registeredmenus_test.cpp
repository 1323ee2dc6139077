// The main window's menus and the application's registry: the Window menu's
// tables come from the application's registration, an empty registry shows
// no application entry, and an entry's privilege and shown-predicate are
// honoured.
#include <gtest/gtest.h>

#include <wx/menu.h>

#include "stdapp/registration.h"
#include "support/mainwindow_fixture.h"
#include "vexa/app/appregistry.h"
#include "vexa/gui/shell/commandids.h"
#include "vexa/gui/shell/view.h"
#include "vexa/gui/shell/viewframe.h"

namespace tessivo::test {
namespace {

using vexa::gui::ID_APPLICATION_FIRST;
using vexa::gui::ID_APPLICATION_LIMIT;

// A menu's entries as the user reads them: "-" for a separator, a
// submenu's title followed by its entries in brackets.
std::vector<std::string> entries(wxMenu& menu) {
    std::vector<std::string> out;
    for (wxMenuItem* item : menu.GetMenuItems()) {
        // A separator has no label to read, so it is noted by its sign before the text and the
        // submenu are looked at.
        if (item->IsSeparator()) {
            out.push_back("-");
            continue;
        }
        // The label text comes without the & of the shortcut letter and without the accelerator:
        // "&Open project\tCtrl+P" reads as "Open project".
        std::string text = item->GetItemLabelText().utf8_string();
        if (wxMenu* sub = item->GetSubMenu()) {
            text += " [";
            // Calls itself for a submenu and ends each of its entries with a semicolon, so Note
            // and Country would give "[Note;Country;]".
            for (const std::string& e : entries(*sub)) text += e + ";";
            text += "]";
        }
        out.push_back(text);
    }
    return out;
}

wxMenu& topMenu(wxMenuBar& bar, const std::string& title) {
    const int index = bar.FindMenu(title);
    // Throws with the title instead of returning a null pointer, so that a test fails with the
    // name of the menu it missed.
    if (index == wxNOT_FOUND) throw std::runtime_error("no menu " + title);
    return *bar.GetMenu(index);
}

std::vector<std::string> titles(wxMenuBar& bar) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < bar.GetMenuCount(); ++i) out.push_back(bar.GetMenuLabelText(i).utf8_string());
    return out;
}

// Every identifier of the application's block in a menu bar.
std::vector<int> applicationIds(wxMenuBar& bar) {
    std::vector<int> ids;
    std::function<void(wxMenu&)> walk = [&](wxMenu& menu) {
        for (wxMenuItem* item : menu.GetMenuItems()) {
            // The limit itself is outside the block. An entry that opens a submenu is tested too,
            // before the walk goes down into it.
            if (item->GetId() >= ID_APPLICATION_FIRST && item->GetId() < ID_APPLICATION_LIMIT)
                ids.push_back(item->GetId());
            if (wxMenu* sub = item->GetSubMenu()) walk(*sub);
        }
    };
    for (std::size_t i = 0; i < bar.GetMenuCount(); ++i) walk(*bar.GetMenu(i));
    return ids;
}

class RegisteredMenus : public MainWindowTest {
protected:
    // Builds the window with the commands of the given registry and no panel views. Without a
    // predicate the isAllowed service stays unset, and with one only the privilege is passed on,
    // not the second argument.
    vexa::gui::Frame& buildWith(const vexa::app::AppRegistry& registry,
                                std::function<bool(const std::string&)> isAllowed = {}) {
        vexa::gui::FrameServices services;
        services.menuCommands = registry.commands();
        if (isAllowed)
            services.isAllowed = [isAllowed](const std::string& privilege, const std::string&) {
                return isAllowed(privilege);
            };
        panelViews_.load_string("<panelviews/>");
        frame_ = new vexa::gui::Frame(*database_, panelViews_.document_element(), false, std::move(services));
        frame_->Show();
        wxTheApp->Yield(true);
        return *frame_;
    }
    // Sends the command straight to the window, past the menu. A disabled entry therefore does not
    // hold it back, which is what the test of a denied privilege needs.
    void run(int id) {
        wxCommandEvent command(wxEVT_MENU, id);
        frame_->ProcessWindowEvent(command);
    }
};

TEST_F(RegisteredMenus, TheApplicationsRegistrationGivesTheWindowMenuItsTables) {
    vexa::app::AppRegistry registry;
    stdapp::registerApplication(registry);
    vexa::gui::Frame& frame = buildWith(registry);

    const std::vector<std::string> expected = {
        "Company", "Position", "Person", "-",
        "Help Tables [Characteristic;Template;Sequence Number;Country;Employee;]",
        "Other Tables [Correspondence;Note;Characteristic - Connection;]", "-", "Back", "Forward"};
    EXPECT_EQ(entries(topMenu(*frame.GetMenuBar(), "Window")), expected);

    // The entries open their tables, from the main window's own bar and from
    // a table view's bar alike.
    const int person = topMenu(*frame.GetMenuBar(), "Window").FindItem("Person");
    ASSERT_NE(person, wxNOT_FOUND);
    run(person);
    EXPECT_EQ(frame.getCurrentUrl(), "database/Persoon");
    wxMenuBar* viewBar = frame.getView("database/Persoon")->getViewFrame().getMenuBar();
    // Selecting the table has exchanged the window's menu bar for that of the view. The entries
    // and the identifier of Note are therefore read again from the new bar.
    ASSERT_EQ(frame.GetMenuBar(), viewBar);
    EXPECT_EQ(entries(topMenu(*viewBar, "Window")), expected);
    // Note lies in the submenu Other Tables; FindItem() searches submenus as well.
    const int note = topMenu(*viewBar, "Window").FindItem("Note");
    ASSERT_NE(note, wxNOT_FOUND);
    EXPECT_TRUE(viewBar->IsEnabled(note));
    run(note);
    EXPECT_EQ(frame.getCurrentUrl(), "database/Notitie");
}

TEST_F(RegisteredMenus, AnEmptyRegistryShowsNoApplicationEntry) {
    vexa::gui::Frame& frame = buildWith(vexa::app::AppRegistry{});
    EXPECT_EQ(entries(topMenu(*frame.GetMenuBar(), "Window")), (std::vector<std::string>{"Back", "Forward"}));
    // Edit is missing as long as no view is selected. It comes with the menu bar of the table
    // view, as the second list of titles shows.
    EXPECT_EQ(titles(*frame.GetMenuBar()), (std::vector<std::string>{"File", "View", "Extra", "Window", "Help"}));
    EXPECT_TRUE(applicationIds(*frame.GetMenuBar()).empty());
    frame.select("database/Persoon");
    EXPECT_TRUE(applicationIds(*frame.GetMenuBar()).empty());
    EXPECT_EQ(titles(*frame.GetMenuBar()),
              (std::vector<std::string>{"File", "Edit", "View", "Extra", "Window", "Help"}));
}

TEST_F(RegisteredMenus, ADeniedPrivilegeDisablesARegisteredEntryAndRefusesItsCommand) {
    // The commands count their runs in these variables by reference, so a refused command can be
    // told from one that ran.
    int counted = 0, opened = 0;
    vexa::app::AppRegistry registry;
    const int count = registry.addCommand(
        {"Extra", "Count records", 0, "MENU_COUNT", [&](vexa::gui::Frame&) { ++counted; }, {}});
    const int open = registry.addCommand({"Projects", "&Open project\tCtrl+P", 0, "", [&](vexa::gui::Frame&) { ++opened; }, {}});
    registry.addCommand({"Help", "Download postalcode database", 0, "", [](vexa::gui::Frame&) {}, [] { return false; }});
    // Denies just MENU_COUNT. The entry for projects has an empty privilege and stays enabled.
    vexa::gui::Frame& frame = buildWith(registry, [](const std::string& p) { return p != "MENU_COUNT"; });
    wxMenuBar& bar = *frame.GetMenuBar();

    EXPECT_FALSE(bar.IsEnabled(count));
    EXPECT_TRUE(bar.IsEnabled(open));
    // A menu the framework has not comes before the Window menu; an entry
    // whose predicate says no is left out.
    EXPECT_EQ(titles(bar), (std::vector<std::string>{"File", "View", "Extra", "Projects", "Window", "Help"}));
    EXPECT_EQ(bar.FindMenuItem("Help", "Download postalcode database"), wxNOT_FOUND);

    run(count);  // as an accelerator or a script would
    EXPECT_EQ(counted, 0);
    ASSERT_EQ(answers_.asked().size(), 1u);
    // The refusal is made when the command arrives, not only by greying the entry, and the message
    // quotes the entry's own label.
    EXPECT_EQ(answers_.asked()[0].message, "You don't have enough rights to perform 'Count records'");
    EXPECT_EQ(answers_.asked()[0].title, "Action denied");
    run(open);
    EXPECT_EQ(opened, 1);
}

TEST(AppRegistry, HandsOutIdentifiersOfTheApplicationsBlockOnlyForCompleteEntries) {
    vexa::app::AppRegistry registry;
    const int first = registry.addWindowTable("Window", "Person", "Persoon");
    EXPECT_EQ(first, ID_APPLICATION_FIRST);
    EXPECT_EQ(registry.addCommand({"Extra", "Run", 0, "", [](vexa::gui::Frame&) {}, {}}), first + 1);
    // Neither refused entry, one without an action and one that puts a table in the Extra menu,
    // may use up an identifier. The loop below needs all of them from first + 2 to the limit - 2,
    // and a lost one would make it throw before its end.
    EXPECT_THROW(registry.addCommand({"Extra", "Nothing to run", 0, "", {}, {}}), std::invalid_argument);
    EXPECT_THROW(registry.addWindowTable("Extra", "Person", "Persoon"), std::invalid_argument);
    // The identifier just below the limit is never handed out (IdCounter).
    for (int id = first + 2; id < ID_APPLICATION_LIMIT - 1; ++id)
        registry.addCommand({"Extra", "Run", 0, "", [](vexa::gui::Frame&) {}, {}});
    // The next identifier would be the limit - 1, so the block is used up.
    EXPECT_THROW(registry.addCommand({"Extra", "Run", 0, "", [](vexa::gui::Frame&) {}, {}}), std::runtime_error);
}

}  // namespace
}  // namespace tessivo::test
