// The privileges management in a real window against the test server:
// entering with or without the privileges password, the three states of a
// rule set with what a not-set state inherits, saving on Ok and on moving
// to another user, groups and memberships. With TESSIVO_SHOTS_DIR set the
// dialog is saved as a picture there.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>

#include "support/guitest.h"
#include "vexa/persistence/privileges.h"
#include "vexa/persistence/sessions.h"
#include "support/testenv.h"
#include "support/users_fixture.h"
#include "vexa/core/passwordhash.h"
#include "vexa/core/paths.h"
#include "vexa/gui/admin/privilegesdialog.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/users/privilegesmanagement.h"

namespace {

using namespace vexa;
using vexa::gui::Button;
using vexa::gui::PrivilegesDialog;
using vexa::users::RuleOwner;
using vexa::users::RuleState;

// Works the privileges dialog through its own methods and checks both the pictures it shows and
// the rows that end up in the database. SetUp puts a scripted seam in place of message boxes and
// prompts, so a test has to queue an answer before the call that asks for it. A click takes a rule
// set from not set to allow, to deny and back to not set. Changes stay in the dialog until Ok, or
// until the save question on moving to another user is answered with Yes. The plain pictures stand
// for a state set on the user or group itself, the disabled ones for what a not-set state
// inherits.
enum { Checked = 0, Unchecked = 1, CheckedDisabled = 2, UncheckedDisabled = 3 };

class PrivilegesDialogTest : public tessivo::test::UsersTest {
protected:
    void SetUp() override {
        UsersTest::SetUp();
        // A failed assertion in the base class only returns from its own SetUp; without this check
        // the code below would go on without a working database.
        if (HasFatalFailure()) return;
        // The shipped description, so the rule set names used in the tests are the real ones.
        description = users::readPrivilegeDescription(std::filesystem::path(TESSIVO_SOURCE_DIR) /
                                                      "xml/user-privileges.xml");
        jan = addEmployee("JAN", "");
        piet = addEmployee("PIET", "");
        management = std::make_unique<users::PrivilegesManagement>(*db, tessivo::test::kEmployeeUsers, description);
        // In place before the dialog exists, so that no question can open a real message box and
        // wait for a click.
        seam = std::make_unique<gui::ScopedDialogSeam>(answers);
        // A plain pointer, because a wxWidgets dialog is removed with Destroy() and not with
        // delete.
        dialog = new PrivilegesDialog(nullptr, *management);
        dialog->Show();
    }
    void TearDown() override {
        // Still null when SetUp stopped early.
        if (dialog) dialog->Destroy();
        // Taken away before the base class tears down what the test ran on.
        seam.reset();
        UsersTest::TearDown();
    }
    // Rules are looked up under the id of the privileges user, which is not the employee id.
    // getPriviRulesFromUser is called with the employee id itself.
    std::int64_t priviUser(std::int64_t employee) { return db->privileges().ensurePriviUser(employee); }

    users::PrivilegeDescription description;
    std::int64_t jan = 0, piet = 0;
    std::unique_ptr<users::PrivilegesManagement> management;
    gui::ScriptedDialogSeam answers;
    std::unique_ptr<gui::ScopedDialogSeam> seam;
    PrivilegesDialog* dialog = nullptr;
};

TEST_F(PrivilegesDialogTest, AUserWithoutGroupShowsEveryRuleSetUncheckedAndDisabled) {
    // The tree stays hidden until a user has been chosen.
    EXPECT_FALSE(dialog->isPrivilegesTreeShown());
    ASSERT_TRUE(dialog->selectUser("JAN"));
    EXPECT_TRUE(dialog->isPrivilegesTreeShown());
    // Without a group there is nothing to inherit an allow from, so not set comes down to not
    // allowed.
    for (const auto& [name, set] : description.ruleSets) EXPECT_EQ(dialog->getRuleSetImage(name), UncheckedDisabled);
    EXPECT_EQ(dialog->getOverview(), "User:\nJAN\n\nGroups:\n");
}

TEST_F(PrivilegesDialogTest, CyclingThreeTimesReturnsAndOkStoresTheStates) {
    ASSERT_TRUE(dialog->selectUser("JAN"));
    dialog->clickRuleSet("persoon_add");
    EXPECT_EQ(dialog->getRuleState("persoon_add"), RuleState::Allow);
    EXPECT_EQ(dialog->getRuleSetImage("persoon_add"), Checked);
    dialog->clickRuleSet("persoon_add");
    EXPECT_EQ(dialog->getRuleSetImage("persoon_add"), Unchecked);
    dialog->clickRuleSet("persoon_add");
    EXPECT_EQ(dialog->getRuleState("persoon_add"), RuleState::NotSet);
    // The cycle is back at not set: one click leaves persoon_add at allow, two leave import at
    // deny.
    dialog->clickRuleSet("persoon_add");
    dialog->clickRuleSet("import");
    dialog->clickRuleSet("import");
    dialog->onOk();
    const auto rules = db->privileges().getPriviRulesFromUser(jan);
    // Only the two rule sets that were set get a row; those not set are not stored.
    EXPECT_EQ(rules.size(), 2u);
    EXPECT_EQ(db->privileges().getPriviRuleAllowed(priviUser(jan), "persoon_add", "vexa_privileges_user_has_rule"), 1);
    EXPECT_EQ(db->privileges().getPriviRuleAllowed(priviUser(jan), "import", "vexa_privileges_user_has_rule"), 0);

    // Not set again removes the stored rows.
    ASSERT_TRUE(dialog->selectUser("PIET"));
    // Goes away and comes back so that the state is shown anew. This must not raise a save
    // question, as the single question counted below shows.
    ASSERT_TRUE(dialog->selectUser("JAN"));
    EXPECT_EQ(dialog->getRuleState("persoon_add"), RuleState::Allow);
    // From allow, the first click gives deny and the second gives not set.
    dialog->clickRuleSet("persoon_add");
    dialog->clickRuleSet("persoon_add");
    answers.answerNext(Button::Yes);
    ASSERT_TRUE(dialog->selectUser("PIET"));
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].message, "Do you want to save the changes made in 'JAN'?");
    // No row at all, which differs from the 0 of a stored deny.
    EXPECT_EQ(db->privileges().getPriviRuleAllowed(priviUser(jan), "persoon_add", "vexa_privileges_user_has_rule"), std::nullopt);
}

TEST_F(PrivilegesDialogTest, AGroupDefaultAllowIsInheritedByItsMembers) {
    answers.answerText({Button::Ok, "Kantoor"});
    dialog->newGroup();
    ASSERT_TRUE(dialog->selectGroup("Kantoor"));
    // Changing the default asks for confirmation first.
    answers.answerNext(Button::Yes);
    dialog->changeDefaultRule();
    // The group has no rule of its own here yet, so it shows its new default, allow, as inherited.
    EXPECT_EQ(dialog->getRuleSetImage("persoon_delete"), CheckedDisabled);
    dialog->clickRuleSet("persoon_delete");
    dialog->clickRuleSet("persoon_delete");  // deny
    answers.answerChoice({Button::Ok, 0});   // JAN
    dialog->addUserToGroup();
    EXPECT_EQ(dialog->getOverview(), "Group:\nKantoor\n\nUsers:\nJAN\n");
    // Stored first, because the pictures checked next have to show what JAN gets from the group.
    dialog->onOk();

    ASSERT_TRUE(dialog->selectUser("JAN"));
    // JAN has no rules of his own. persoon_add comes from the group's default, while for
    // persoon_delete the group's own deny goes before that default.
    EXPECT_EQ(dialog->getRuleSetImage("persoon_add"), CheckedDisabled);
    EXPECT_EQ(dialog->getRuleSetImage("persoon_delete"), UncheckedDisabled);

    // A user already in a group is not added to a second.
    answers.answerText({Button::Ok, "Magazijn"});
    dialog->newGroup();
    answers.answerChoice({Button::Ok, 1});
    dialog->addUserToGroup();
    EXPECT_EQ(answers.asked().back().message, "This user is already in a group");
    // The refused attempt left the existing membership as it was.
    EXPECT_EQ(db->privileges().getPriviGroupsFromUserId(priviUser(jan)).size(), 1u);
}

TEST_F(PrivilegesDialogTest, GroupNamesAreUniqueAndARemovedGroupTakesItsRules) {
    answers.answerText({Button::Ok, "Kantoor"});
    dialog->newGroup();
    // The same name a second time: it must lead to the message and leave one group.
    answers.answerText({Button::Ok, "Kantoor"});
    dialog->newGroup();
    EXPECT_EQ(answers.asked().back().message, "The entered groupname already exists, please enter another name");
    ASSERT_EQ(db->privileges().getPriviGroups().size(), 1u);
    ASSERT_TRUE(dialog->selectGroup("Kantoor"));
    // Gives the group a stored rule, so that its removal has something to take along.
    dialog->clickRuleSet("import");
    dialog->onOk();
    // Fetched now, since after the removal the group can no longer be looked up for its id.
    const std::int64_t group = db->privileges().getPriviGroups().at(0).id;
    ASSERT_EQ(db->privileges().getPriviRulesFromGroup(group).size(), 1u);
    answers.answerNext(Button::Yes);
    dialog->removeGroup();
    EXPECT_TRUE(db->privileges().getPriviGroups().empty());
    EXPECT_TRUE(db->privileges().getPriviRulesFromGroup(group).empty());
    // The removed group was the selected one, and the dialog must not hold on to it.
    EXPECT_FALSE(dialog->getSelection());
}

TEST_F(PrivilegesDialogTest, EnteringWithoutTheRightAsksThePrivilegesPassword) {
    setProgramDirectory(TESSIVO_SOURCE_DIR);  // reads <source>/xml
    // Stored as a hash, while the prompt is answered with the plain password.
    db->setDatabaseInfo("privileges_password", hashPassword("geheim"));
    answers.answerText({Button::Ok, "fout"});
    gui::openPrivilegesManagement(nullptr, *db, tessivo::test::kEmployeeUsers, false);
    ASSERT_EQ(answers.textPrompts().size(), 1u);
    EXPECT_EQ(answers.textPrompts()[0].title, "Enter Password");
    EXPECT_EQ(answers.textPrompts()[0].kind, "enterpassword");
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].message, "You dont have permission to enter the security management");
    EXPECT_EQ(answers.asked()[0].title, "Permission denied");

    answers.answerText({Button::Cancel, std::nullopt});
    gui::openPrivilegesManagement(nullptr, *db, tessivo::test::kEmployeeUsers, false);
    // Cancel is no wrong password: the count stays at 1, so no second refusal was shown.
    EXPECT_EQ(answers.asked().size(), 1u);

    // The right password opens the dialog; the Ok of the modal dialog closes it.
    answers.answerText({Button::Ok, "geheim"});
    // Has to be ready before the call below, because a modal dialog does not return until it is
    // closed. The function runs while the dialog is open and presses its Ok.
    tessivo::test::ModalDriver modal({[](wxDialog* d) {
        EXPECT_EQ(vexa::gui::fromWx(d->GetTitle()), "Privileges management");
        tessivo::test::press(d, wxID_OK);
    }});
    gui::openPrivilegesManagement(nullptr, *db, tessivo::test::kEmployeeUsers, false);
    EXPECT_EQ(modal.opened(), 1u);
    // The program directory is shared by the whole program, so it is put back for the tests that
    // follow.
    setProgramDirectory({});
}

TEST_F(PrivilegesDialogTest, Shown) {
    const char* dir = std::getenv("TESSIVO_SHOTS_DIR");
    if (!dir) GTEST_SKIP() << "TESSIVO_SHOTS_DIR not set";
    // The same steps as in the inheritance test, to get a picture with a group, a member and
    // inherited states.
    answers.answerText({Button::Ok, "Kantoor"});
    dialog->newGroup();
    ASSERT_TRUE(dialog->selectGroup("Kantoor"));
    answers.answerNext(Button::Yes);
    dialog->changeDefaultRule();
    dialog->clickRuleSet("persoon_delete");
    dialog->clickRuleSet("persoon_delete");
    answers.answerChoice({Button::Ok, 0});
    dialog->addUserToGroup();
    dialog->onOk();
    // Must be visible, since the picture is taken from the screen.
    dialog->Show();
    ASSERT_TRUE(dialog->selectUser("JAN"));
    // Two clicks give JAN a deny of his own, next to the states he inherits.
    dialog->clickRuleSet("import");
    dialog->clickRuleSet("import");
    dialog->Raise();
    // The condition is never true, so this handles events for the full 400, enough for the raised
    // window to be painted.
    tessivo::test::pumpUntil([] { return false; }, 400);
    const wxRect rect = dialog->GetScreenRect();
    wxBitmap bitmap(rect.width, rect.height);
    wxMemoryDC memory(bitmap);
    wxScreenDC screen;
    // Copies the dialog's rectangle in screen coordinates, so the frame around it is in the
    // picture too.
    memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    // A bitmap has to be released from its device context before it is saved.
    memory.SelectObject(wxNullBitmap);
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(bitmap.SaveFile(vexa::gui::toWx(std::string(dir) + "/privileges-dialog.png"), wxBITMAP_TYPE_PNG));
}

}  // namespace
