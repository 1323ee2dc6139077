// The privilege checks against the test server: the switch for fewer than
// two users (set by the start-up's own gate), deny without group or rules,
// a group's default with one denying rule, the user's own rule over the
// group's, table names in any case, the strict rule data parser, and rules
// changed after loading that take effect only in a new Security.
#include <gtest/gtest.h>

#include "support/users_fixture.h"
#include "vexa/persistence/privileges.h"
#include "vexa/persistence/sessions.h"
#include "vexa/app/appregistry.h"
#include "vexa/app/startupsequence.h"
#include "vexa/core/errors.h"
#include "vexa/core/globals.h"
#include "vexa/users/privilegesmanagement.h"
#include "vexa/users/security.h"

namespace {

using namespace vexa;
using namespace vexa::users;
using tessivo::test::UsersTest;

// Fixture for one logged-in employee. The UserManagement that loginAs returns by reference lives
// in um_, so a Security built on it must not be used after a second loginAs, which replaces that
// object.
class SecurityTest : public UsersTest {
protected:
    // Logs `name` in and runs the start-up gate that switches the privileges
    // off for fewer than two users.
    UserManagement& loginAs(const std::string& name) {
        app::StartupState state;
        state.usermanagement = std::make_unique<UserManagement>(*db, tessivo::test::kEmployeeUsers);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(state.usermanagement->login(name, ""));
        const app::StartupSequence sequence = app::standardStartupSequence(vexa::app::AppRegistry{});
        // The gate is picked by its exact name, so this string has to match the one in the
        // standard sequence. The other gates are not run, as the state holds nothing but the user
        // management.
        for (const app::Gate& gate : sequence.gates())
            if (gate.name == "privileges for few users") gate.run(state);
        // Taken back out of the state, which ends with this function, so that the returned
        // reference stays valid.
        um_ = std::move(state.usermanagement);
        return *um_;
    }
    // The user management was built on the database of the base fixture, so it goes first.
    void TearDown() override {
        um_.reset();
        UsersTest::TearDown();
    }
    std::int64_t priviUser(std::int64_t employee) { return db->privileges().ensurePriviUser(employee); }
    // Stores the rule, then links it to the privileges user of the employee. An allowed of 0
    // denies and 1 allows.
    void grantUser(std::int64_t employee, int type, std::map<std::string, std::string> args, int allowed) {
        db->privileges().addPriviRuleToUser(db->privileges().ensurePriviRule(type, args), priviUser(employee), allowed, "test");
    }
    // Makes a group with the given default (1 allows what no rule covers) and puts the employee in
    // it. The group comes first because the membership needs its id.
    std::int64_t group(int defaultRule, std::int64_t member) {
        const std::int64_t g = db->privileges().addPriviGroup("office", "", defaultRule);
        db->privileges().ensurePriviUserToGroup(priviUser(member), g);
        return g;
    }

    std::unique_ptr<UserManagement> um_;
};

// With one employee the gate switches the checks off, so even the stored denial for Persoon has no
// effect.
TEST_F(SecurityTest, OneEmployeeIsAllowedEverythingWhateverIsStored) {
    const std::int64_t jan = addEmployee("JAN", "");
    grantUser(jan, TABLE_DELETE_RECORD, {{"tablename", "Persoon"}}, 0);
    Security security(*db, loginAs("JAN"));
    EXPECT_TRUE(security.hasPermission(TABLE_DELETE_RECORD, {"Persoon"}));
    EXPECT_TRUE(security.hasPermission(MENU_SECURITYMANAGEMENT));
    EXPECT_TRUE(security.hasPermission("MENU_IMPORT"));
}

TEST_F(SecurityTest, TwoEmployeesWithoutGroupOrRulesAreDeniedEverything) {
    addEmployee("JAN", "");
    addEmployee("PIET", "");
    Security security(*db, loginAs("JAN"));
    EXPECT_FALSE(security.getDefaultRule());
    // Types that concern a table are asked with a table name, the others with an empty argument.
    for (const PrivilegeTypeInfo& type : registeredPrivilegeTypes())
        EXPECT_FALSE(security.hasPermission(type.id, {type.table ? "Persoon" : ""})) << type.name;
    // The privileges user is made on demand.
    EXPECT_EQ(db->privileges().getPriviUserIdFromProgramUserId(1).size(), 1u);
}

// The denial covers one pair of type and table. Deleting in Instantie and adding to Persoon find
// no rule and fall back to the group default of 1.
TEST_F(SecurityTest, GroupDefaultAllowWithOneDenyingRule) {
    const std::int64_t jan = addEmployee("JAN", "");
    addEmployee("PIET", "");
    const std::int64_t g = group(1, jan);
    db->privileges().addPriviRuleToGroup(db->privileges().ensurePriviRule(TABLE_DELETE_RECORD, {{"tablename", "Persoon"}}), g, 0, "persons");
    Security security(*db, loginAs("JAN"));
    EXPECT_FALSE(security.hasPermission(TABLE_DELETE_RECORD, {"Persoon"}));
    EXPECT_TRUE(security.hasPermission(TABLE_DELETE_RECORD, {"Instantie"}));
    EXPECT_TRUE(security.hasPermission(TABLE_NEW_RECORD, {"Persoon"}));
    EXPECT_TRUE(security.hasPermission(MENU_CHANGESETTINGS));
}

// The user's rule wins in both directions: it allows the delete that the group denies, and it
// denies MENU_IMPORT although the group default allows it.
TEST_F(SecurityTest, TheUsersOwnRuleBeatsTheGroupsRule) {
    const std::int64_t jan = addEmployee("JAN", "");
    addEmployee("PIET", "");
    const std::int64_t g = group(1, jan);
    db->privileges().addPriviRuleToGroup(db->privileges().ensurePriviRule(TABLE_DELETE_RECORD, {{"tablename", "Persoon"}}), g, 0, "persons");
    grantUser(jan, TABLE_DELETE_RECORD, {{"tablename", "Persoon"}}, 1);
    grantUser(jan, MENU_IMPORT, {}, 0);
    Security security(*db, loginAs("JAN"));
    EXPECT_TRUE(security.hasPermission(TABLE_DELETE_RECORD, {"Persoon"}));
    EXPECT_FALSE(security.hasPermission(MENU_IMPORT));
}

TEST_F(SecurityTest, TableNamesInAnyCaseGetTheSameAnswer) {
    const std::int64_t jan = addEmployee("JAN", "");
    addEmployee("PIET", "");
    grantUser(jan, TABLE_NEW_RECORD, {{"tablename", "Persoon"}}, 1);
    Security security(*db, loginAs("JAN"));
    for (const char* name : {"Persoon", "persoon", "PERSOON"}) {
        EXPECT_TRUE(security.hasPermission(TABLE_NEW_RECORD, {name})) << name;
        // The overload that takes the type by name and the table as plain text must agree with the
        // one above.
        EXPECT_TRUE(security.hasPermission("TABLE_NEW_RECORD", name)) << name;
    }
    // Ignoring case does not widen the rule: another table still gets the default, which denies
    // without a group.
    EXPECT_FALSE(security.hasPermission(TABLE_NEW_RECORD, {"Instantie"}));
}

TEST_F(SecurityTest, RulesChangedInTheManagementApplyOnlyToANewSecurity) {
    const std::int64_t jan = addEmployee("JAN", "");
    addEmployee("PIET", "");
    // Kept as a reference because both Security objects below need the same login; calling loginAs
    // again would destroy this one.
    UserManagement& um = loginAs("JAN");
    Security running(*db, um);
    // The starting point has to be a denial, or the later difference between the two objects would
    // prove nothing.
    ASSERT_FALSE(running.hasPermission(MENU_IMPORT));

    pugi::xml_document doc;
    doc.load_string("<privileges><subtree guiname='Functions'><ruleset guiname='Import' name='import'>"
                    "<rule type='MENU_IMPORT' data='{}'/></ruleset></subtree></privileges>");
    const PrivilegeDescription description = readPrivilegeDescription(doc.document_element(), "user-privileges.xml");
    PrivilegesManagement management(*db, tessivo::test::kEmployeeUsers, description);
    // Stores Allow for the rule set import as a rule of Jan himself, not of a group.
    management.saveStates({RuleOwner::User, priviUser(jan)}, {{"import", RuleState::Allow}});

    EXPECT_FALSE(running.hasPermission(MENU_IMPORT));
    EXPECT_TRUE(Security(*db, um).hasPermission(MENU_IMPORT));
}

TEST_F(SecurityTest, TheGuestHasNoPrivilegesUserAndIsDenied) {
    addEmployee("JAN", "");
    addEmployee("PIET", "");
    // Built here and not through loginAs, so the start-up gate does not run for the guest.
    UserManagement um(*db, tessivo::test::kEmployeeUsers);
    ASSERT_TRUE(um.login("Gast", ""));
    Security security(*db, um);
    EXPECT_EQ(security.getPriviUserId(), std::nullopt);
    EXPECT_FALSE(security.hasPermission(MENU_IMPORT));
    um.logout();
}

TEST_F(SecurityTest, RowsOfUnknownTypesOrBadDataAreLeftOutAndADenialWinsWithinOneSource) {
    addEmployee("JAN", "");
    addEmployee("PIET", "");
    Security security(*db, loginAs("JAN"));
    // Fed in directly as rows. The first has an unregistered type, the second has data that is not
    // in brace form, and the last two name the same table in different case with opposite answers.
    security.insertRulesFromDBIntoDict({{1004, "{'tablename': 'persoon'}", 1},
                                        {TABLE_ACTION, "__import__('os')", 1},
                                        {TABLE_NEW_RECORD, "{'tablename': 'Persoon'}", 1},
                                        {TABLE_NEW_RECORD, "{'tablename': 'persoon'}", 0}});
    // Asks hasRule, since hasPermission would be false here anyway through the default and could
    // not show that the row was dropped.
    EXPECT_FALSE(security.hasRule(TABLE_ACTION, {"persoon"}));
    // Shows that the denial below comes from a stored rule and not from the default.
    EXPECT_TRUE(security.hasRule(TABLE_NEW_RECORD, {"PERSOON"}));
    EXPECT_FALSE(security.hasPermission(TABLE_NEW_RECORD, {"persoon"}));
    EXPECT_FALSE(security.hasPermission(1004, {"persoon"}));
}

TEST(RuleData, ParsesOnlyTheBraceForm) {
    EXPECT_EQ(parseRuleData("{}"), (std::map<std::string, std::string>{}));
    EXPECT_EQ(parseRuleData("{'tablename': 'persoon'}"), (std::map<std::string, std::string>{{"tablename", "persoon"}}));
    EXPECT_EQ(parseRuleData("{'a': 'x', 'b': ''}"), (std::map<std::string, std::string>{{"a", "x"}, {"b", ""}}));
    // In order: nothing, no closing brace, no space after the colon, a trailing comma, a trailing
    // space, double quotes, an unquoted value and another kind of expression.
    for (const char* bad : {"", "{", "{'a':'x'}", "{'a': 'x',}", "{'a': 'x'} ", "{\"a\": \"x\"}", "{'a': x}", "dict(a=1)"})
        EXPECT_THROW(parseRuleData(bad), ValueError) << bad;
}

TEST(RuleData, FindsTypesByNameOrId) {
    EXPECT_EQ(findPrivilegeType("MENU_IMPORT")->id, 4005);
    EXPECT_EQ(std::string(findPrivilegeType("1002")->name), "TABLE_DELETE_RECORD");
    EXPECT_FALSE(findPrivilegeType("1004"));
    EXPECT_FALSE(findPrivilegeType("TABLE_SEARCH_RECORD"));
    // The whole text must be the number; a valid id with something behind it is no match.
    EXPECT_FALSE(findPrivilegeType("4005x"));
}

}  // namespace
