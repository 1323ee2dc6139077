// The privilege tables against the test server: rules stored once by type
// and lower-case data, memberships stored once, assignments granted, denied
// and removed, removals that take memberships and assignments along, and
// ids drawn apart by two workstations at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <thread>

#include "support/database_fixture.h"
#include "vexa/persistence/privileges.h"
#include "support/atonce.h"
#include "vexa/core/errors.h"

namespace {

using namespace vexa;
using namespace vexa::persistence;
using tessivo::test::DatabaseTest;
using tessivo::test::schemaXml;

// Drives the privilege store behind db->privileges() and checks it both through its own getters
// and by counting table rows with plain SQL. The schema declares just the employee table, and
// SetUp opens and initializes a database with it. Two kinds of user id occur: addEmployee gives
// the employee's id, and ensurePriviUser turns that into the id of a privileges user, which
// memberships and assignments refer to. getPriviRulesFromUser, however, takes the employee's id. A
// rule is made first with ensurePriviRule, and its id is then assigned to a user or a group.
const std::string kSchema = schemaXml(
    "<table name=\"Medewerker\">"
    "<column name=\"inlognaam\" type=\"dbtypes.StringType(60)\"/>"
    "<column name=\"wachtwoord\" type=\"dbtypes.passType\"/></table>");
// Tells the membership list which table and column hold the login names, since a privileges user
// stores only the employee's id.
const UserTable kUsers{"Medewerker", "inlognaam", "wachtwoord"};
// The two assignment tables, one for users and one for groups; getPriviRuleAllowed is told by name
// which one to read.
const char* const kUserHasRule = "vexa_privileges_user_has_rule";
const char* const kGroupHasRule = "vexa_privileges_group_has_rule";
// Rules of this type are stored with a table name as data, those of the next type without data.
constexpr std::int64_t kTableNewRecord = 1000;
constexpr std::int64_t kMenuImport = 4005;

class Privileges : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // Without this check a failed base SetUp would still go on to open the database, because a
        // fatal failure only leaves the function it occurs in.
        if (HasFatalFailure()) return;
        db = &openInitialized(kSchema);
    }
    std::int64_t count(const std::string& sql, const ValueList& params = {}) { return scalar(sql, params).asInt(); }
    // Returns the employee's id, which still has to go through ensurePriviUser before it can get
    // memberships or rules. The password stays NULL.
    std::int64_t addEmployee(const std::string& name) {
        return db->addRecord("Medewerker", {{"inlognaam", Bytes{name}}, {"wachtwoord", Value()}}).id;
    }

    // Points at a database opened by the fixture, is set in SetUp and is not deleted here.
    Database* db = nullptr;
};

// Needs no fixture: the text is built without a database.
TEST(PriviRuleDataText, TheBraceFormInLowerCase) {
    EXPECT_EQ(priviRuleDataText({}), "{}");
    EXPECT_EQ(priviRuleDataText({{"tablename", "Persoon"}}), "{'tablename': 'persoon'}");
    // The keys come out in sorted order, so the same data given in another order yields the same
    // text and thus the same rule.
    EXPECT_EQ(priviRuleDataText({{"b", "Y"}, {"a", "X"}}), "{'a': 'x', 'b': 'y'}");
    // A quote in a value would end it early: the text would read {'tablename': 'x', 'y'}. Quotes
    // and backslashes are refused, not escaped.
    EXPECT_THROW(priviRuleDataText({{"tablename", "x', 'y"}}), ValueError);
    EXPECT_THROW(priviRuleDataText({{"table\\name", "x"}}), ValueError);
}

TEST_F(Privileges, ARuleIsStoredOnceByTypeAndLowerCaseData) {
    const std::int64_t persoon = db->privileges().ensurePriviRule(kTableNewRecord, {{"tablename", "Persoon"}});
    // Both spellings become the same lower-case text, so the second call finds the first row and
    // returns its id.
    EXPECT_EQ(db->privileges().ensurePriviRule(kTableNewRecord, {{"tablename", "PERSOON"}}), persoon);
    EXPECT_EQ(text(scalar("SELECT data FROM vexa_privileges_rule WHERE id = ?", {persoon})),
              "{'tablename': 'persoon'}");
    // The lookup lower-cases the given text as well, keys included.
    EXPECT_EQ(db->privileges().getPriviRuleId(kTableNewRecord, "{'TableName': 'Persoon'}"), persoon);
    // The type is part of the identity: the same data under another type is a different rule, here
    // one that does not exist.
    EXPECT_EQ(db->privileges().getPriviRuleId(kMenuImport, "{'tablename': 'persoon'}"), std::nullopt);

    const std::int64_t import = db->privileges().ensurePriviRule(kMenuImport);
    EXPECT_NE(import, persoon);
    EXPECT_EQ(db->privileges().getPriviRuleId(kMenuImport, "{}"), import);
    // Three ensure calls have left two rows, as the second spelling added none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM vexa_privileges_rule"), 2);
}

TEST_F(Privileges, NewIdsAreOneAboveTheHighest) {
    // An empty table starts at 1.
    EXPECT_EQ(db->privileges().getNewId("vexa_privileges_group"), 1);
    // Leaves ids 1 to 6 unused. The next id is 8 all the same, because gaps are not filled.
    execute("INSERT INTO vexa_privileges_group (id, name, description, default_rule) VALUES (7, 'x', '', 0)");
    EXPECT_EQ(db->privileges().getNewId("vexa_privileges_group"), 8);
    // Asking for an id does not reserve it: the 8 returned above is given again to the group added
    // here.
    EXPECT_EQ(db->privileges().addPriviGroup("Sales", "", 1), 8);
    // A table name cannot be bound as a parameter, so only known privilege tables are accepted; an
    // existing table such as this one is refused too.
    EXPECT_THROW(db->privileges().getNewId("Medewerker"), ValueError);
    EXPECT_THROW(db->privileges().getNewId("vexa_privileges_group; --"), ValueError);
}

TEST_F(Privileges, GroupsAreAddedChangedAndListed) {
    const std::int64_t sales = db->privileges().addPriviGroup("Sales", "verkoop", 1);
    const std::int64_t office = db->privileges().addPriviGroup("Office", "", 0);
    db->privileges().renamePriviGroup(sales, "Verkoop");
    db->privileges().savePriviGroup(office, "kantoor");
    db->privileges().changePriviDefaultRule(office, 1);
    // The expected order is that of creation, not of name: Verkoop stands before Office. Each call
    // above changes one field and leaves the others alone.
    EXPECT_EQ(db->privileges().getPriviGroups(), (std::vector<PriviGroupRow>{{sales, "Verkoop", "verkoop", 1},
                                                                {office, "Office", "kantoor", 1}}));
    EXPECT_EQ(db->privileges().getPriviGroupById(office), (std::vector<PriviGroupRow>{{office, "Office", "kantoor", 1}}));
    // An unknown id gives an empty list, not an error.
    EXPECT_TRUE(db->privileges().getPriviGroupById(99).empty());
}

TEST_F(Privileges, OnePrivilegesUserPerEmployee) {
    const std::int64_t jan = addEmployee("JAN");
    const std::int64_t user = db->privileges().ensurePriviUser(jan);
    // The first call creates the row, and this one only finds it.
    EXPECT_EQ(db->privileges().ensurePriviUser(jan), user);
    EXPECT_NE(db->privileges().ensurePriviUser(addEmployee("PIET")), user);
    db->privileges().savePriviUser(user, "boekhouding");
    EXPECT_EQ(db->privileges().getPriviUserById(user), (std::vector<PriviUserRow>{{user, jan, "boekhouding"}}));
    // The lookups go both ways: this one answers a list of privileges user ids, the next a single
    // optional employee id.
    EXPECT_EQ(db->privileges().getPriviUserIdFromProgramUserId(jan), std::vector<std::int64_t>{user});
    EXPECT_EQ(db->privileges().getProgramUserIdFromPriviUserId(user), jan);
    EXPECT_EQ(db->privileges().getProgramUserIdFromPriviUserId(99), std::nullopt);
}

TEST_F(Privileges, MembershipIsStoredOnceAndListsLoginNames) {
    const std::int64_t group = db->privileges().addPriviGroup("Sales", "", 0);
    const std::int64_t jan = db->privileges().ensurePriviUser(addEmployee("JAN"));
    const std::int64_t piet = db->privileges().ensurePriviUser(addEmployee("PIET"));
    db->privileges().ensurePriviUserToGroup(jan, group);
    // Repeated on purpose: the second call must add no row, as the count below shows.
    db->privileges().ensurePriviUserToGroup(jan, group);
    db->privileges().ensurePriviUserToGroup(piet, group);
    EXPECT_EQ(count("SELECT COUNT(*) FROM vexa_privileges_group_has_user WHERE id_user = ?", {jan}), 1);
    // The ids are those of privileges users, while the names are read from the employee table
    // described by kUsers.
    EXPECT_EQ(db->privileges().getPriviUsersFromGroupId(group, kUsers),
              (std::vector<PriviMemberRow>{{jan, "JAN"}, {piet, "PIET"}}));
    EXPECT_EQ(db->privileges().getPriviGroupsFromUserId(jan), (std::vector<PriviGroupRow>{{group, "Sales", "", 0}}));
    db->privileges().removePriviUserFromGroup(piet, group);
    EXPECT_EQ(db->privileges().getPriviUsersFromGroupId(group, kUsers), (std::vector<PriviMemberRow>{{jan, "JAN"}}));
    EXPECT_TRUE(db->privileges().getPriviGroupsFromUserId(piet).empty());
}

TEST_F(Privileges, AnAssignmentIsGrantedDeniedAndRemoved) {
    const std::int64_t group = db->privileges().addPriviGroup("Sales", "", 0);
    const std::int64_t rule = db->privileges().ensurePriviRule(kTableNewRecord, {{"tablename", "Persoon"}});
    // Counts the rows themselves, because the getter alone would not show a duplicate assignment.
    const std::string rows = "SELECT COUNT(*) FROM vexa_privileges_group_has_rule WHERE id_group = ?";

    db->privileges().addPriviRuleToGroup(rule, group, std::nullopt, "persons");  // not set and not there: nothing
    EXPECT_EQ(count(rows, {group}), 0);
    db->privileges().addPriviRuleToGroup(rule, group, 1, "persons");
    EXPECT_EQ(db->privileges().getPriviRuleAllowed(group, "persons", kGroupHasRule), 1);
    // Setting another value changes the existing row, so the count stays at 1.
    db->privileges().addPriviRuleToGroup(rule, group, 0, "persons");
    EXPECT_EQ(db->privileges().getPriviRuleAllowed(group, "persons", kGroupHasRule), 0);
    EXPECT_EQ(count(rows, {group}), 1);
    // No value means not set, and that is kept as the absence of a row. It differs from 0, which
    // is a stored denial.
    db->privileges().addPriviRuleToGroup(rule, group, std::nullopt, "persons");
    EXPECT_EQ(count(rows, {group}), 0);
    EXPECT_EQ(db->privileges().getPriviRuleAllowed(group, "persons", kGroupHasRule), std::nullopt);
    // A real privilege table, but not one that holds assignments, so it is refused.
    EXPECT_THROW(db->privileges().getPriviRuleAllowed(group, "persons", "vexa_privileges_rule"), ValueError);
}

TEST_F(Privileges, RulesOfAUserAndAGroupWithoutDuplicates) {
    const std::int64_t jan = addEmployee("JAN");
    const std::int64_t user = db->privileges().ensurePriviUser(jan);
    const std::int64_t group = db->privileges().addPriviGroup("Sales", "", 0);
    const std::int64_t persoon = db->privileges().ensurePriviRule(kTableNewRecord, {{"tablename", "Persoon"}});
    const std::int64_t import = db->privileges().ensurePriviRule(kMenuImport);
    // The same rule through two rule sets with the same value is one rule.
    db->privileges().addPriviRuleToUser(persoon, user, 1, "persons");
    // A second row for the same rule and user, told apart by the rule set name.
    db->privileges().addPriviRuleToUser(persoon, user, 1, "everything");
    db->privileges().addPriviRuleToUser(import, user, 0, "import");
    // The opposite value of the user's own. The user is not a member of this group, so the two
    // answers must stay apart.
    db->privileges().addPriviRuleToGroup(import, group, 1, "import");

    // Takes the employee's id, not the privileges user id that the assignments above were made
    // with.
    std::vector<PriviRuleRow> ofUser = db->privileges().getPriviRulesFromUser(jan);
    // The check does not depend on the order of the answer; the two types differ, so sorting by
    // type is enough.
    std::sort(ofUser.begin(), ofUser.end(), [](const auto& a, const auto& b) { return a.type < b.type; });
    EXPECT_EQ(ofUser, (std::vector<PriviRuleRow>{{kTableNewRecord, "{'tablename': 'persoon'}", 1},
                                                 {kMenuImport, "{}", 0}}));
    EXPECT_EQ(db->privileges().getPriviRulesFromGroup(group), (std::vector<PriviRuleRow>{{kMenuImport, "{}", 1}}));
    EXPECT_EQ(db->privileges().getPriviRuleAllowed(user, "import", kUserHasRule), 0);
    EXPECT_TRUE(db->privileges().getPriviRulesFromUser(jan + 1).empty());
}

TEST_F(Privileges, RemovingAGroupOrUserTakesItsMembershipsAndRulesAlong) {
    const std::int64_t keep = db->privileges().addPriviGroup("Keep", "", 0);
    const std::int64_t gone = db->privileges().addPriviGroup("Gone", "", 0);
    // Here jan and piet are privileges user ids, unlike the employee's id of that name in the
    // previous test.
    const std::int64_t jan = db->privileges().ensurePriviUser(addEmployee("JAN"));
    const std::int64_t piet = db->privileges().ensurePriviUser(addEmployee("PIET"));
    const std::int64_t rule = db->privileges().ensurePriviRule(kMenuImport);
    // Both users join both groups, so each removal has rows to take along and rows it must leave.
    for (std::int64_t group : {keep, gone}) {
        db->privileges().ensurePriviUserToGroup(jan, group);
        db->privileges().ensurePriviUserToGroup(piet, group);
        db->privileges().addPriviRuleToGroup(rule, group, 1, "import");
    }
    db->privileges().addPriviRuleToUser(rule, jan, 1, "import");
    db->privileges().addPriviRuleToUser(rule, piet, 1, "import");

    db->privileges().removePriviGroup(gone);
    EXPECT_EQ(db->privileges().getPriviGroups().size(), 1u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM vexa_privileges_group_has_user WHERE id_group = ?", {gone}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM vexa_privileges_group_has_rule WHERE id_group = ?", {gone}), 0);
    // The other group keeps both members, so the removal was limited to the one group.
    EXPECT_EQ(count("SELECT COUNT(*) FROM vexa_privileges_group_has_user WHERE id_group = ?", {keep}), 2);

    db->privileges().removePriviUser(jan);
    EXPECT_TRUE(db->privileges().getPriviUserById(jan).empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM vexa_privileges_group_has_user WHERE id_user = ?", {jan}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM vexa_privileges_user_has_rule WHERE id_user = ?", {jan}), 0);
    // Only the removed user's assignment is gone.
    EXPECT_EQ(count("SELECT COUNT(*) FROM vexa_privileges_user_has_rule WHERE id_user = ?", {piet}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM vexa_privileges_rule"), 1);  // rules stay
}

TEST_F(Privileges, TwoWorkstationsAddingAtOnceGetDifferentIds) {
    constexpr int perWorkstation = 25;
    // The second Database is opened on what SetUp has already initialized, so it is not
    // initialized again. Each thread uses only its own object.
    Database* both[2] = {db, &open(kSchema)};
    // One list per thread, so the threads can append without a lock.
    std::vector<std::int64_t> ids[2];
    tessivo::test::runAtOnce([&](int which) {
        for (int i = 0; i < perWorkstation; ++i) {
            // Both sides use the same name, so only the id tells the groups apart.
            ids[which].push_back(both[which]->privileges().addPriviGroup("g", "", 0));
            // The same rule from both: still stored once.
            both[which]->privileges().ensurePriviRule(kTableNewRecord, {{"tablename", "t" + std::to_string(i)}});
        }
    });
    std::vector<std::int64_t> all = ids[0];
    all.insert(all.end(), ids[1].begin(), ids[1].end());
    // Sorting puts equal ids next to each other, which is what adjacent_find looks for.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "a group id was drawn twice";
    // 50 calls with the data t0 to t24 from both sides must leave 25 rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM vexa_privileges_rule"), perWorkstation);
}

}  // namespace
