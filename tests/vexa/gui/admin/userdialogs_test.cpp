// The login dialog and the user management dialog in real windows against
// the test server: the last user preselected, a wrong password refused with
// the dialog staying open, the "None" retry, and the session list with its
// own row that cannot be kicked.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include "support/testenv.h"
#include "support/users_fixture.h"
#include "vexa/core/paths.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/gui/admin/kickuserdialog.h"
#include "vexa/gui/admin/logindialog.h"

namespace {

using namespace vexa;
using tessivo::test::KickCounter;
using tessivo::test::TempDir;
using tessivo::test::writeFile;

// Fixture for both dialogs. The program directory points at bin in a temporary directory and the
// configuration is written to user-data/xml beside it, so a test decides which last user the login
// dialog finds. Messages the dialogs raise are recorded by the scripted seam, where tests read
// their kind, title and text.
class UserDialogs : public tessivo::test::UsersTest {
protected:
    void SetUp() override {
        UsersTest::SetUp();
        // A fatal assertion in the base set-up only returns from that function, so it has to be
        // asked for here before building on a half-made environment.
        if (HasFatalFailure()) return;
        setProgramDirectory(dir.path() / "bin");
        std::filesystem::create_directories(dir / "user-data/xml");
    }
    void TearDown() override {
        // The program directory outlives the test object, so it is cleared here; the next test
        // would otherwise inherit a path into this test's temporary directory.
        setProgramDirectory({});
        UsersTest::TearDown();
    }
    // Replaces the whole configuration file. The name goes into the XML attribute as it is, so
    // callers pass plain names without quotes or markup characters.
    void lastUser(const std::string& name) {
        writeFile(dir / "user-data/xml/configuration.xml", "<vexa user=\"" + name + "\" maximized=\"False\"/>");
    }
    // Hands the button a click event directly. The handler has finished when this returns, so a
    // test can check its effects on the next line without running an event loop.
    static void press(wxWindow& dialog, wxWindow* button) {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }
    // Looks at direct children only and compares the label with its mnemonic sign, so "&Cancel"
    // matches and "Cancel" does not. Gives nullptr when nothing matches, which callers pass on to
    // press unchecked.
    static wxButton* buttonLabelled(wxWindow& dialog, const std::string& label) {
        for (wxWindow* child : dialog.GetChildren())
            if (auto* b = dynamic_cast<wxButton*>(child); b && b->GetLabel().utf8_string() == label) return b;
        return nullptr;
    }
    static std::string cell(wxListCtrl* list, long row, int column) {
        return list->GetItemText(row, column).utf8_string();
    }

    // The order of these members matters: scopedSeam is built from seam and must follow it.
    // Destruction runs in reverse, so the scope ends while the seam it was given still exists.
    TempDir dir;
    gui::ScriptedDialogSeam seam;
    gui::ScopedDialogSeam scopedSeam{seam};
};

TEST_F(UserDialogs, LoginPreselectsTheLastUserOfThisInstallation) {
    addEmployee("JAN");
    addEmployee("PIET", "geheim");
    users::UserManagement& um = adopt(*db);
    struct Case {
        std::optional<std::string> last;  // none: no configuration file
        const char* selected;
    };
    // JAN is the first of the two employees and serves as the fallback. Without a file JAN is
    // selected, a stored PIET selects PIET, and a stored KEES, who is no employee here, falls back
    // to JAN.
    const Case cases[] = {{std::nullopt, "JAN"}, {"PIET", "PIET"}, {"KEES", "JAN"}};
    for (const Case& c : cases) {
        // Drops the file of the previous round so that a case without a last user really has none.
        // Removing a file that does not exist is no error.
        std::filesystem::remove(dir / "user-data/xml/configuration.xml");
        if (c.last) lastUser(*c.last);
        gui::LoginDialog dialog(nullptr, um);
        EXPECT_EQ(dialog.userChoice()->GetStringSelection().utf8_string(), c.selected) << c.last.value_or("none");
    }
    // The text breaks off inside the tag. The dialog must still open with both users listed and
    // the first one selected.
    writeFile(dir / "user-data/xml/configuration.xml", "<vexa user=");  // unreadable
    gui::LoginDialog dialog(nullptr, um);
    EXPECT_EQ(dialog.GetTitle(), "Login screen");
    EXPECT_EQ(dialog.userChoice()->GetCount(), 2u);
    EXPECT_EQ(dialog.userChoice()->GetSelection(), 0);
    EXPECT_TRUE(dialog.passwordField()->HasFlag(wxTE_PASSWORD));
    EXPECT_TRUE(dialog.okButton()->IsThisEnabled());
    EXPECT_TRUE(buttonLabelled(dialog, "&Help"));
}

TEST_F(UserDialogs, AWrongPasswordKeepsTheDialogOpen) {
    addEmployee("JAN");
    addEmployee("PIET", "geheim");
    users::UserManagement& um = adopt(*db);
    // Makes PIET the preselected user, so the passwords typed below are checked against "geheim"
    // without touching the choice.
    lastUser("PIET");
    gui::LoginDialog dialog(nullptr, um);
    dialog.passwordField()->SetValue("fout");
    press(dialog, dialog.okButton());
    ASSERT_EQ(seam.asked().size(), 1u);
    EXPECT_EQ(seam.asked()[0].kind, "errormessage");
    EXPECT_EQ(seam.asked()[0].message, "Incorrect password.");
    EXPECT_EQ(seam.asked()[0].title, "Error");
    // A refusal empties the password field, leaves the dialog logged out and creates no session.
    EXPECT_EQ(dialog.passwordField()->GetValue(), "");
    EXPECT_FALSE(dialog.getLoggedin());
    EXPECT_TRUE(sessionNames().empty());

    // The same dialog object takes the second attempt, which shows that the refusal left it
    // usable.
    dialog.passwordField()->SetValue("geheim");
    press(dialog, dialog.okButton());
    EXPECT_TRUE(dialog.getLoggedin());
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    EXPECT_EQ(sessionNames(), std::vector<std::string>{"PIET"});
}

TEST_F(UserDialogs, AnEmptyEntryOpensAPasswordNone) {
    // No last user is configured, so JAN is preselected. The password field stays empty, and the
    // stored password "None" must let that through without any message reaching the seam.
    addEmployee("JAN", "None");
    addEmployee("PIET", "geheim");
    users::UserManagement& um = adopt(*db);
    gui::LoginDialog dialog(nullptr, um);
    press(dialog, dialog.okButton());
    EXPECT_TRUE(seam.asked().empty());
    EXPECT_TRUE(dialog.getLoggedin());
    EXPECT_EQ(um.getUsername(), "JAN");
}

TEST_F(UserDialogs, CancelLogsNobodyIn) {
    addEmployee("JAN");
    addEmployee("PIET");
    users::UserManagement& um = adopt(*db);
    gui::LoginDialog dialog(nullptr, um);
    // The button is found by its label, since the test has no accessor for it as it has for the OK
    // button.
    press(dialog, buttonLabelled(dialog, "&Cancel"));
    EXPECT_EQ(dialog.GetReturnCode(), wxID_CANCEL);
    EXPECT_FALSE(dialog.getLoggedin());
    EXPECT_TRUE(sessionNames().empty());
}

TEST_F(UserDialogs, TheSessionListShowsTheOwnRowInBlueAndWillNotKickIt) {
    // The order of the logins fixes the numbers used below: PC2 gets session 1 and this
    // workstation, PC1, gets session 2. The value login returns is the session number.
    users::UserManagement& other = workstation("PC2");
    ASSERT_EQ(other.login("Gast", ""), 1);
    users::UserManagement& own = adopt(*db);
    ASSERT_EQ(own.login("Gast", ""), 2);

    gui::KickUserDialog dialog(nullptr, own);
    EXPECT_EQ(dialog.GetTitle(), "Usermanagement");
    wxListCtrl* list = dialog.list();
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(cell(list, 0, 1), "PC2");
    EXPECT_EQ(cell(list, 1, 1), "PC1");
    EXPECT_EQ(dialog.selectedSession(), 1);  // the first row
    // rowOf turns a session number into a row, so the colour checks do not depend on how the list
    // is sorted.
    EXPECT_EQ(list->GetItemTextColour(dialog.rowOf(2)), *wxBLUE);
    EXPECT_NE(list->GetItemTextColour(dialog.rowOf(1)), *wxBLUE);
    wxListItem column;
    column.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_FORMAT);
    list->GetColumn(1, column);
    EXPECT_EQ(column.GetText(), "Computername");
    EXPECT_EQ(column.GetAlign(), wxLIST_FORMAT_RIGHT);

    list->SetItemState(dialog.rowOf(2), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    press(dialog, buttonLabelled(dialog, "Logout User"));
    ASSERT_EQ(seam.asked().size(), 1u);
    EXPECT_EQ(seam.asked()[0].message, "It is imposible to kick yourself from the list.");
    EXPECT_EQ(seam.asked()[0].title, "Error");
    // The refusal must leave both sides untouched: the own session is still number 2 and both rows
    // remain.
    EXPECT_EQ(own.getSessionId(), 2);
    EXPECT_EQ(list->GetItemCount(), 2);
}

TEST_F(UserDialogs, LogoutUserKicksTheSelectedSession) {
    users::UserManagement& other = workstation("PC2");
    KickCounter kicked;
    // Declared after the counter, so the subscription goes out of scope before the counter its
    // listener reports to.
    vexa::Subscription listening1 = other.addKickListener(kicked.listener());
    ASSERT_TRUE(other.login("Gast", ""));
    users::UserManagement& own = adopt(*db);
    ASSERT_TRUE(own.login("Gast", ""));
    gui::KickUserDialog dialog(nullptr, own);

    // A state of 0 under the selected mask clears the selection, as the dialog opens with its
    // first row selected. The button then has no session to act on.
    dialog.list()->SetItemState(dialog.rowOf(1), 0, wxLIST_STATE_SELECTED);
    press(dialog, buttonLabelled(dialog, "Logout User"));
    ASSERT_EQ(seam.asked().size(), 1u);
    EXPECT_EQ(seam.asked()[0].message, "You must select a user in the list.");

    dialog.list()->SetItemState(dialog.rowOf(1), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    press(dialog, buttonLabelled(dialog, "Logout User"));
    // The count is still 1 from the earlier message, so the successful kick raised none of its
    // own.
    EXPECT_EQ(seam.asked().size(), 1u);
    EXPECT_TRUE(kicked.waitFor(1));
    EXPECT_EQ(dialog.list()->GetItemCount(), 1);
    // Once its session is gone from the list, a number has no row and rowOf gives -1.
    EXPECT_EQ(dialog.rowOf(1), -1);
}

TEST_F(UserDialogs, KickAllLeavesTheOwnSession) {
    // Sessions 1 and 2 exist before the login, so the own session becomes number 3 and the list
    // starts with three rows.
    addSession(1, "JAN", "PC2");
    addSession(2, "PIET", "PC3");
    users::UserManagement& own = adopt(*db);
    ASSERT_EQ(own.login("Gast", ""), 3);
    gui::KickUserDialog dialog(nullptr, own);
    ASSERT_EQ(dialog.list()->GetItemCount(), 3);
    press(dialog, buttonLabelled(dialog, "Kick All"));
    EXPECT_EQ(dialog.list()->GetItemCount(), 1);
    // Checks the stored sessions as well as the list, so rows that merely vanished from the window
    // would not pass.
    EXPECT_EQ(sessionNames(), std::vector<std::string>{"Gast"});
}

}  // namespace
