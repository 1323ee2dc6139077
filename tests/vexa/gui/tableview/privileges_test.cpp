// The table view and the main window's menus under the privilege rules of
// a real login with two employees: the start-up's own services (user
// management and administration) fill the main window. A user whose group
// allows everything but adding persons gets the table view's refusal on
// New and stays out of edit mode, while adding organisations works; the
// denied Settings entry of the Extra menu is disabled.
#include "support/mainwindow_fixture.h"
#include "vexa/persistence/privileges.h"
#include "vexa/persistence/sessions.h"

#include <set>

#include <wx/menu.h>

#include "vexa/app/appregistry.h"
#include "vexa/app/adminservices.h"
#include "vexa/app/startupsequence.h"
#include "vexa/app/userservices.h"
#include "vexa/core/globals.h"
#include "vexa/gui/shell/commandids.h"
#include "vexa/gui/shell/viewframe.h"
#include "vexa/users/privilegesmanagement.h"
#include "vexa/users/usermanagement.h"
#include "vexa/users/usermanagementfile.h"

namespace tessivo::test {
namespace {

using vexa::users::RuleOwner;
using vexa::users::RuleState;

class TableViewPrivileges : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure()) return;
        saved_ = vexa::runState();
        users_ = vexa::users::readUserManagementFile();
        vexa::persistence::Table& employees = database_->getTableByName(users_.table);
        // The suite shares its database: the employees are made once.
        std::set<std::string> existing;
        for (const auto& u : database_->sessions().getUsers(users_)) existing.insert(u.loginName);
        for (const char* name : {"JAN", "PIET"})
            if (!existing.count(name)) add(employees, {{users_.loginColumn, std::string(name)}});
        for (const auto& session : database_->sessions().getUsersWhoAreLoggedIn()) database_->sessions().logoutUser(session.id);
    }
    void TearDown() override {
        closeFrame();
        own_.reset();
        vexa::runState() = saved_;
        MainWindowTest::TearDown();
    }
    // The rule sets of the shipped description given to the group of JAN.
    void groupRules(const std::map<std::string, RuleState>& states) {
        const auto description =
            vexa::users::readPrivilegeDescription(vexa::getXmlfilePath("user-privileges.xml"));
        vexa::users::PrivilegesManagement management(*database_, users_, description);
        for (const auto& g : management.getGroups()) management.removeGroup(g.id);
        std::int64_t group = 0;
        ASSERT_FALSE(management.addGroup("Kantoor", &group));
        management.setGroupDefaultRule(group, true);
        for (const auto& u : management.getUsers())
            if (u.loginName == "JAN") {
                ASSERT_FALSE(management.addUserToGroup(u.priviUserId, group));
            }
        management.saveStates({RuleOwner::Group, group}, states);
    }
    // Logs JAN in as start-up does and builds the main window with the
    // start-up's services.
    void startAsJan() {
        vexa::app::StartupState state;
        state.usermanagement = std::make_unique<vexa::users::UserManagement>(*database_, users_);
        ASSERT_TRUE(state.usermanagement->login("JAN", ""));
        const vexa::app::StartupSequence sequence = vexa::app::standardStartupSequence(vexa::app::AppRegistry{});
        for (const vexa::app::Gate& gate : sequence.gates())
            if (gate.name == "privileges for few users") gate.run(state);
        own_ = std::move(state.usermanagement);
        vexa::gui::FrameServices services;
        vexa::app::addUserManagementServices(services, *own_, *database_);
        vexa::app::addAdministrationServices(services, *own_, *database_);
        panelViews_.load_string("<panelviews/>");
        frame_ = new vexa::gui::Frame(*database_, panelViews_.document_element(), false, std::move(services));
        frame_->Show();
        wxTheApp->Yield(true);
    }
    void command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frame_->ProcessWindowEvent(event);
    }
    wxMenuItem* menuEntry(int id) {
        wxMenuBar* bar = frame_->GetMenuBar();
        return bar ? bar->FindItem(id) : nullptr;
    }

    vexa::RunState saved_;
    vexa::persistence::UserTable users_;
    std::unique_ptr<vexa::users::UserManagement> own_;
};

TEST_F(TableViewPrivileges, NewOnPersonsIsRefusedWithoutTheAddRight) {
    groupRules({{"persoon_add", RuleState::Deny}, {"settings", RuleState::Deny}});
    startAsJan();
    ASSERT_FALSE(vexa::runState().privilegesDisabled);

    frame_->select("database/Persoon");
    command(vexa::gui::ID_NEWRECORD);
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].message, "U heeft niet genoeg rechten om deze actie uit te voeren");
    EXPECT_EQ(answers_.asked()[0].title, "Actie geweigerd");
    EXPECT_FALSE(shown("Persoon").getState().isEditState());

    frame_->select("database/Instantie");
    command(vexa::gui::ID_NEWRECORD);
    EXPECT_EQ(answers_.asked().size(), 1u);
    EXPECT_TRUE(shown("Instantie").getState().isEditState());
    tableView("Instantie").abort();

    ASSERT_TRUE(menuEntry(vexa::gui::ID_SETTINGS));
    EXPECT_FALSE(menuEntry(vexa::gui::ID_SETTINGS)->IsEnabled());
    // The user management is allowed by the group's default.
    ASSERT_TRUE(menuEntry(vexa::gui::ID_USERS));
    EXPECT_TRUE(menuEntry(vexa::gui::ID_USERS)->IsEnabled());
}

TEST_F(TableViewPrivileges, WithoutGroupOrRulesEveryMenuEntryWithARightIsDisabled) {
    const vexa::users::PrivilegeDescription none;
    vexa::users::PrivilegesManagement management(*database_, users_, none);
    for (const auto& g : management.getGroups()) management.removeGroup(g.id);
    startAsJan();
    frame_->select("database/Persoon");
    for (int id : {vexa::gui::ID_SETTINGS, vexa::gui::ID_FILE_IMPORT, vexa::gui::ID_USERS, vexa::gui::ID_COMPANYDATA}) {
        ASSERT_TRUE(menuEntry(id)) << id;
        EXPECT_FALSE(menuEntry(id)->IsEnabled()) << id;
    }
    // The privileges management stays reachable: it asks for its password.
    EXPECT_TRUE(menuEntry(vexa::gui::ID_PRIVILEGES)->IsEnabled());
}

}  // namespace
}  // namespace tessivo::test
