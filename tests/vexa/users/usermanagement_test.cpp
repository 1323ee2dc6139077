// The user management against the test server: automatic login (guest, the
// only user without password), the login dialog's "None" retry, the kick
// check between workstations, kicking all or this computer's sessions, and
// the shipped usermanagement.xml.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <set>
#include <thread>

#include "support/testenv.h"
#include "support/users_fixture.h"
#include "vexa/core/errors.h"
#include "vexa/core/passwordhash.h"
#include "vexa/persistence/schemadescription.h"
#include "vexa/users/usermanagementfile.h"
#include "vexa/persistence/changelistener.h"
#include "vexa/persistence/privileges.h"
#include "vexa/persistence/sessions.h"

namespace {

using namespace std::chrono_literals;
using namespace vexa;
using namespace vexa::users;
using tessivo::test::KickCounter;
using tessivo::test::TempDir;
using tessivo::test::UsersTest;
using tessivo::test::writeFile;
using vexa::persistence::SessionRow;

using UserManagementTest = UsersTest;

// An empty user table is the one case in which the guest gets in without a dialog. The guest has a
// session like anybody else, but no user id and an empty short name.
TEST_F(UserManagementTest, WithoutUsersTheGuestLogsInAutomatically) {
    UserManagement& um = adopt(*db);
    EXPECT_TRUE(um.automaticLogin());
    EXPECT_TRUE(runState().guestMode);
    EXPECT_EQ(um.getUsername(), "Gast");
    EXPECT_EQ(um.getSessionId(), 1);
    EXPECT_EQ(um.getUserId(), std::nullopt);
    EXPECT_EQ(um.getUserShortName(), "");
    EXPECT_EQ(sessionNames(), std::vector<std::string>{"Gast"});
    const SessionRow row = db->sessions().getUsersWhoAreLoggedIn().at(0);
    EXPECT_EQ(row.computerName, "PC1");
    // "DD-MM-YYYY HH:MM:SS"
    EXPECT_TRUE(std::regex_match(row.loginTime, std::regex(R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d)"))) << row.loginTime;
}

TEST_F(UserManagementTest, TheOnlyUserWithoutPasswordLogsInAutomatically) {
    addEmployee("PIET", std::nullopt, "pj");  // deleted users do not count
    // Piet is the first employee added and so has id 1. Removed this way he must not count, or
    // there would be two users and no automatic login.
    db->removeRecord("Medewerker", 1);
    const std::int64_t jan = addEmployee("JAN", "", "jv");
    UserManagement& um = adopt(*db);
    EXPECT_TRUE(um.automaticLogin());
    EXPECT_FALSE(runState().guestMode);
    EXPECT_EQ(um.getUsername(), "JAN");
    EXPECT_EQ(um.getUserId(), jan);
    EXPECT_EQ(um.getUserShortName(), "jv");
    EXPECT_EQ(um.getUserCount(), 1u);
}

TEST_F(UserManagementTest, AChoiceOrAPasswordNeedsTheDialog) {
    struct Case {
        const char* label;
        std::vector<std::pair<std::string, std::optional<std::string>>> users;
    };
    const Case cases[] = {
        {"one user with a password", {{"JAN", "geheim"}}},
        {"two users without passwords", {{"JAN", std::nullopt}, {"PIET", std::nullopt}}},
    };
    for (const Case& c : cases) {
        // Empties the table first, so that each case has exactly its own users.
        execute("DELETE FROM Medewerker");
        for (const auto& [name, password] : c.users) addEmployee(name, password);
        UserManagement& um = adopt(*db);
        EXPECT_FALSE(um.automaticLogin()) << c.label;
        // A refused automatic login must leave nothing behind, neither a session id here nor a row
        // in the sessions table.
        EXPECT_EQ(um.getSessionId(), std::nullopt) << c.label;
        EXPECT_EQ(sessionNames().size(), 0u) << c.label;
    }
}

// Jan's stored password is the word None. A plain login with an empty text fails on it;
// loginWithEntry then tries the word None in place of the empty entry.
TEST_F(UserManagementTest, AnEmptyEntryIsTriedAgainAsNone) {
    const std::int64_t jan = addEmployee("JAN", "None");
    addEmployee("PIET", "geheim");
    UserManagement& um = adopt(*db);
    EXPECT_EQ(um.login("JAN", ""), std::nullopt);
    EXPECT_TRUE(um.loginWithEntry("JAN", ""));
    EXPECT_EQ(um.getUserId(), jan);
    // Stored as a hash now, the old value still opens with an empty entry.
    EXPECT_TRUE(isPasswordHash(text(scalar("SELECT wachtwoord FROM Medewerker WHERE id = ?", {jan}))));
    EXPECT_TRUE(adopt(*db).loginWithEntry("JAN", ""));
    // The second try is an ordinary login and does not open an account that has another password.
    EXPECT_FALSE(adopt(*db).loginWithEntry("PIET", ""));
    EXPECT_TRUE(adopt(*db).loginWithEntry("PIET", "geheim"));
}

// The two workstations have a database connection each. A kick deletes the session row and
// notifies both, and each then looks whether its own row is still there. Only the one whose row is
// gone forgets its session and calls its listeners.
TEST_F(UserManagementTest, AKickedWorkstationForgetsItsSessionAndTellsItsListeners) {
    UserManagement& a = workstation("PC-A");
    UserManagement& b = workstation("PC-B");
    KickCounter kickedA, kickedB;
    vexa::Subscription listening1 = a.addKickListener(kickedA.listener());
    vexa::Subscription listening2 = b.addKickListener(kickedB.listener());
    ASSERT_TRUE(a.login("Gast", ""));
    ASSERT_TRUE(b.login("Gast", ""));
    KickCounter heardA;
    vexa::Subscription listening3 = a.getDatabase().changes().addKickListener(heardA.listener());  // after A's check

    a.kickUser(*b.getSessionId());
    // The notice arrives asynchronously, so the test waits for it before it looks at the state of
    // B.
    EXPECT_TRUE(kickedB.waitFor(1));
    EXPECT_EQ(b.getSessionId(), std::nullopt);
    EXPECT_FALSE(b.checkIfKicked());  // nothing held any more
    // A heard the kick too, found its own row and stays.
    ASSERT_TRUE(heardA.waitFor(1));
    EXPECT_EQ(kickedA.count(), 0);
    EXPECT_EQ(a.getSessionId(), 1);
    EXPECT_EQ(sessionNames().size(), 1u);
}

// A logout also deletes a row and sends the same notice as a kick, so both sides run into the
// check. B must find its row, and A must not take its own missing row for a kick.
TEST_F(UserManagementTest, ClosingNormallyKicksNobody) {
    UserManagement& a = workstation("PC-A");
    UserManagement& b = workstation("PC-B");
    KickCounter kickedA, kickedB, heardA, heardB;
    vexa::Subscription listening4 = a.addKickListener(kickedA.listener());
    vexa::Subscription listening5 = b.addKickListener(kickedB.listener());
    ASSERT_TRUE(a.login("Gast", ""));
    ASSERT_TRUE(b.login("Gast", ""));
    // Registered after the kick checks, so they hear the kick after the checks ran.
    vexa::Subscription listening6 = a.getDatabase().changes().addKickListener(heardA.listener());
    vexa::Subscription listening7 = b.getDatabase().changes().addKickListener(heardB.listener());

    a.logout();
    ASSERT_TRUE(heardB.waitFor(1));  // B ran its check ...
    ASSERT_TRUE(heardA.waitFor(1));
    EXPECT_EQ(kickedB.count(), 0);  // ... and found its own row
    EXPECT_EQ(kickedA.count(), 0);  // A's own logout is no kick
    EXPECT_EQ(b.getSessionId(), 2);
    EXPECT_EQ(a.getSessionId(), std::nullopt);
}

// Without a session there is no row to find, and that must not be read as having been kicked.
TEST_F(UserManagementTest, AWorkstationNotLoggedInIgnoresKicks) {
    UserManagement& a = workstation("PC-A");
    UserManagement& waiting = workstation("PC-B");
    KickCounter kicked, heard;
    vexa::Subscription listening8 = waiting.addKickListener(kicked.listener());
    ASSERT_TRUE(a.login("Gast", ""));
    waiting.login("NIEMAND", "");  // refused: registers nothing
    // The refused login did not hook up the check, so the test does it by hand. It is registered
    // before the heard listener, which therefore reports only after the check has run.
    vexa::Subscription listening9 = waiting.getDatabase().changes().addKickListener([&] { waiting.onCheckKicked(); });
    vexa::Subscription listening10 = waiting.getDatabase().changes().addKickListener(heard.listener());
    a.logout();
    ASSERT_TRUE(heard.waitFor(1));
    EXPECT_EQ(kicked.count(), 0);
}

// Sessions 1 and 2 exist before the login, which gets id 3, and session 4 is added after it. So
// both older and newer sessions have to go, and the list must be read at the time of the call.
TEST_F(UserManagementTest, KickAllLeavesOnlyTheOwnSessionAndPausesAfterEachKick) {
    addSession(1, "JAN", "PC-X");
    addSession(2, "PIET", "PC-Y");
    UserManagement& a = adopt(*db);
    ASSERT_EQ(a.login("Gast", ""), 3);
    addSession(4, "KEES", "PC-Z");
    a.setKickPause(150ms);
    const auto start = std::chrono::steady_clock::now();
    a.kickAllUsers();
    // Three sessions are kicked with a pause after each, so at least 450 ms must pass. Only the
    // lower bound is checked, as a slow server may take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 3 * 150ms);
    EXPECT_EQ(sessionNames(), std::vector<std::string>{"Gast"});
    EXPECT_EQ(a.getSessionId(), 3);
}

// Without a login there is no own session to spare, so the row of this computer, PC1, goes as
// well.
TEST_F(UserManagementTest, KickAllBeforeLoggingInKicksEverybody) {
    addSession(1, "JAN", "PC-X");
    addSession(2, "PIET", "PC1");
    adopt(*db).kickAllUsers();
    EXPECT_TRUE(sessionNames().empty());
}

// The computer name decides, not the user: the rows of Jan and Kees both say PC1 and go, while
// Piet's on PC2 stays.
TEST_F(UserManagementTest, KickingThisComputerLeavesOtherComputers) {
    addSession(1, "JAN", "PC1");
    addSession(2, "PIET", "PC2");
    addSession(3, "KEES", "PC1");
    adopt(*db).kickUsersOnThisComputer();  // this Database is "PC1"
    EXPECT_EQ(sessionNames(), std::vector<std::string>{"PIET"});
}

// The privileges user belongs to the employee and must go with him, together with his place in the
// group. Piet's privileges user shows that nothing else is touched.
TEST_F(UserManagementTest, RemovingAUserRemovesItsPrivilegesUser) {
    const std::int64_t jan = addEmployee("JAN");
    const std::int64_t piet = addEmployee("PIET");
    const std::int64_t group = db->privileges().addPriviGroup("Sales", "", 0);
    const std::int64_t janUser = db->privileges().ensurePriviUser(jan);
    db->privileges().ensurePriviUserToGroup(janUser, group);
    db->privileges().ensurePriviUser(piet);
    UserManagement& um = adopt(*db);
    um.removeUser(jan);
    EXPECT_TRUE(db->privileges().getPriviUserIdFromProgramUserId(jan).empty());
    EXPECT_TRUE(db->privileges().getPriviUsersFromGroupId(group, tessivo::test::kEmployeeUsers).empty());
    EXPECT_EQ(db->privileges().getPriviUserIdFromProgramUserId(piet).size(), 1u);
    // An id without an employee or a privileges user is accepted and does nothing.
    EXPECT_NO_THROW(um.removeUser(99));
}

// Compares the file with the schema shipped beside it, since the names in it are used as table and
// column names.
TEST(UserManagementFile, TheShippedFileNamesADescribedTableAndColumns) {
    const std::filesystem::path xml = std::filesystem::path(TESSIVO_SOURCE_DIR) / "xml";
    const persistence::UserTable users = readUserManagementFile(xml / "usermanagement.xml");
    EXPECT_EQ(users, (persistence::UserTable{"Medewerker", "inlognaam", "wachtwoord"}));
    pugi::xml_document schema;
    ASSERT_TRUE(schema.load_file((xml / "database.xml").c_str()));
    bool found = false;
    for (const auto& table : persistence::readSchemaDescription(schema.document_element().first_child())) {
        if (table.name != users.table) continue;
        std::set<std::string> columns;
        for (const auto& c : table.columns) columns.insert(c.name);
        // The column initialen is not named in the file, but the table has to have it as well.
        found = columns.contains(users.loginColumn) && columns.contains(users.passwordColumn) &&
                columns.contains("initialen");
    }
    EXPECT_TRUE(found);
}

TEST(UserManagementFile, MissingOrIncompleteFilesAreRefused) {
    TempDir dir;
    // Nothing has been written to the folder yet, so this is the case of the missing file.
    EXPECT_THROW(readUserManagementFile(dir / "usermanagement.xml"), DescriptionError);
    // In order: the password column is not given, the table name is more than a plain name, and
    // the XML has no end tag. Each must raise the same kind of error as the missing file, so a
    // caller has one type to catch.
    const char* faulty[] = {
        "<usermanagement><data name=\"tablename\" value=\"Medewerker\"/>"
        "<data name=\"userfield\" value=\"inlognaam\"/></usermanagement>",
        "<usermanagement><data name=\"tablename\" value=\"Medewerker; --\"/>"
        "<data name=\"userfield\" value=\"inlognaam\"/><data name=\"passfield\" value=\"wachtwoord\"/></usermanagement>",
        "<usermanagement>",
    };
    for (const char* text : faulty) {
        writeFile(dir / "usermanagement.xml", text);
        EXPECT_THROW(readUserManagementFile(dir / "usermanagement.xml"), DescriptionError) << text;
    }
}

}  // namespace
