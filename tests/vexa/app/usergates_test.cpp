// The user gates of start-up against the test server: the user management
// needs its description file, this computer's old sessions end only when
// the setting says so, the login asks only when there is a choice, and the
// privilege checks go off for fewer than two users.
#include <gtest/gtest.h>

#include "support/testenv.h"
#include "support/users_fixture.h"
#include "vexa/app/usergates.h"
#include "vexa/core/paths.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/gui/admin/logindialog.h"

namespace {

using namespace vexa;
using namespace vexa::app;
using tessivo::test::TempDir;
using tessivo::test::writeFile;

// Gate 12 needs this description: it names the table of the users and the fields holding the login
// name and the password.
const char* kUserManagementXml =
    "<usermanagement><data name=\"tablename\" value=\"Medewerker\"/>"
    "<data name=\"userfield\" value=\"inlognaam\"/><data name=\"passfield\" value=\"wachtwoord\"/></usermanagement>";

// Runs chosen user gates on one StartupState that lasts for the whole test, so what one gate
// leaves in the state, such as the user management, is there for the next gate and for a later
// call of run.
class UserGates : public tessivo::test::UsersTest {
protected:
    void SetUp() override {
        UsersTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function. Without this check
        // the set-up would go on with a test database that may not be there.
        if (HasFatalFailure()) return;
        setProgramDirectory(dir.path() / "bin");
        std::filesystem::create_directories(dir / "log");
        writeFile(dir / "bin/xml/usermanagement.xml", kUserManagementXml);
        writeSettings("");
        // The document is a member because the database gets a node out of it, and a pugixml node
        // is only a handle into its document. It has to stay loaded as long as the database may
        // use the node.
        schema.load_string(tessivo::test::kEmployeeSchema.c_str());
        state.database = std::make_unique<persistence::Database>(
            schema.document_element().first_child(), testDatabase().server().host, testDatabase().path(),
            testDatabase().password());
        state.database->initialize();
        // PC1 is this computer's name for the sessions; the test of old sessions depends on it.
        state.database->setWorkstation("tester", "PC1");
    }
    // Takes things down in the reverse order of their making: the user management, then the
    // database it was started with, and the base class's own part last.
    void TearDown() override {
        state.usermanagement.reset();
        state.database.reset();
        setProgramDirectory({});
        UsersTest::TearDown();
    }
    // Replaces the whole settings file on each call, so entries from an earlier call do not
    // remain. The extra text goes in as raw XML and must be complete data elements.
    void writeSettings(const std::string& extra) {
        writeFile(dir / "user-data/xml/settings-data.xml",
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?><settings>" + extra + "</settings>");
    }
    // The user gates numbered `numbers`, run on the state.
    bool run(std::vector<double> numbers) {
        // The gates run in the order of their numbers, whatever the order in the argument. Numbers
        // are compared exactly, and one that fits no user gate is left out without a message, so a
        // mistyped number makes a test run less than it seems to.
        StartupSequence all;
        addUserGates(all);
        StartupSequence s;
        for (const Gate& g : all.gates())
            if (std::find(numbers.begin(), numbers.end(), g.number) != numbers.end()) s.add(g);
        return s.run(state);
    }

    TempDir dir;
    pugi::xml_document schema;
    StartupState state;
    gui::ScriptedDialogSeam seam;
    gui::ScopedDialogSeam scopedSeam{seam};
};

TEST_F(UserGates, WithoutItsDescriptionFileTheStartUpStops) {
    std::filesystem::remove(dir / "bin/xml/usermanagement.xml");
    EXPECT_FALSE(run({12}));
    EXPECT_FALSE(state.usermanagement);
    ASSERT_EQ(seam.asked().size(), 1u);
    EXPECT_EQ(seam.asked()[0].kind, "errormessage");
    EXPECT_NE(seam.asked()[0].message.find("usermanagement.xml"), std::string::npos) << seam.asked()[0].message;
}

TEST_F(UserGates, OldSessionsOfThisComputerEndOnlyWhenTheSettingIsFalse) {
    struct Case {
        const char* setting;  // none: no entry
        bool kicked;
    };
    // Only the exact text "False" ends old sessions. No entry, "True" and the lower-case "false"
    // all keep them.
    const Case cases[] = {{nullptr, false}, {"True", false}, {"false", false}, {"False", true}};
    for (const Case& c : cases) {
        // The cases share one table, so each starts by emptying it. JAN sits on PC1, this
        // computer, and PIET on PC2; with "False" only JAN's row may go, which leaves PIET.
        execute("DELETE FROM vexa_loggedin");
        addSession(1, "JAN", "PC1");
        addSession(2, "PIET", "PC2");
        writeSettings(c.setting ? std::string("<data name=\"dontkickusersonthispc\" value=\"") + c.setting + "\"/>"
                                : std::string());
        ASSERT_TRUE(run({12, 22}));
        const std::vector<std::string> expected =
            c.kicked ? std::vector<std::string>{"PIET"} : std::vector<std::string>{"JAN", "PIET"};
        EXPECT_EQ(sessionNames(), expected) << (c.setting ? c.setting : "no entry");
    }
}

TEST_F(UserGates, LoginAsksOnlyWhenThereIsAChoice) {
    int asked = 0;
    // The counter is the real check: with an empty user table the handler must not be called at
    // all, and the session is the guest's, "Gast".
    gui::ScopedLoginHandler handler([&](users::UserManagement& um) {
        ++asked;
        return um.login("PIET", "geheim").has_value();
    });
    // No users: the guest, without asking; the checks are off.
    ASSERT_TRUE(run({12, 23, 24}));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(sessionNames(), std::vector<std::string>{"Gast"});
    EXPECT_TRUE(runState().privilegesDisabled);
    EXPECT_TRUE(runState().guestMode);
}

// One user is still no free choice of user, but the password has to be asked for, so the handler
// runs once. The privilege checks are off because there are fewer than two users, yet this is a
// real login and not guest mode.
TEST_F(UserGates, OneUserWithAPasswordIsAskedAndTheChecksStayOff) {
    addEmployee("PIET", "geheim");
    int asked = 0;
    gui::ScopedLoginHandler handler([&](users::UserManagement& um) {
        ++asked;
        return um.login("PIET", "geheim").has_value();
    });
    ASSERT_TRUE(run({12, 23, 24}));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(state.usermanagement->getUsername(), "PIET");
    EXPECT_TRUE(runState().privilegesDisabled);
    EXPECT_FALSE(runState().guestMode);
}

TEST_F(UserGates, TwoUsersAreAskedAndTheChecksStayOn) {
    addEmployee("JAN");
    addEmployee("PIET");
    int asked = 0;
    gui::ScopedLoginHandler handler([&](users::UserManagement& um) {
        ++asked;
        // The employees were added without a password, so an empty one logs in. With two users the
        // checks stay on.
        return um.login("JAN", "").has_value();
    });
    ASSERT_TRUE(run({12, 23, 24}));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(sessionNames(), std::vector<std::string>{"JAN"});
    EXPECT_FALSE(runState().privilegesDisabled);
}

TEST_F(UserGates, NoLoginStopsWithoutASession) {
    addEmployee("JAN");
    addEmployee("PIET");
    gui::ScopedLoginHandler handler([](users::UserManagement&) { return false; });  // Cancel
    // A handler that returns false makes the whole run fail, and no session row may have been
    // written by then.
    EXPECT_FALSE(run({12, 23, 24}));
    EXPECT_TRUE(sessionNames().empty());
    EXPECT_FALSE(runState().privilegesDisabled);
}

// A gate after the login that stops (a faulty tree description, say) or
// fails ends the session the login made: no row is left behind.
TEST_F(UserGates, AStopAfterTheLoginEndsTheSession) {
    // A Stop and an exception must have the same effect. No users are added, so the login is the
    // guest's and needs no handler; number 30 places the extra gate after the login of gate 23.
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "a failing gate" : "a stopping gate");
        StartupSequence all;
        addUserGates(all);
        StartupSequence s;
        for (const Gate& g : all.gates())
            if (g.number == 12 || g.number == 23) s.add(g);
        s.add({30, "after the login", [throws](StartupState&) -> GateResult {
                   if (throws) throw std::runtime_error("treeview.xml is faulty");
                   return GateResult::Stop;
               }});
        EXPECT_FALSE(s.run(state));
        EXPECT_TRUE(sessionNames().empty());
        EXPECT_EQ(state.usermanagement->getSessionId(), std::nullopt);
        // The state is used again in the second pass, so the user management is dropped to let
        // gate 12 build a new one.
        state.usermanagement.reset();
    }
}

}  // namespace
