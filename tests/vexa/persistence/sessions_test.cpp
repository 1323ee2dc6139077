// Sessions, users and compression against the test server: session ids
// drawn across workstations, the password rules of the login (plain values
// of older databases upgraded to hashes), and compression that removes
// deleted records for good without reusing their ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "support/database_fixture.h"
#include "support/atonce.h"
#include "vexa/core/errors.h"
#include "vexa/core/passwordhash.h"
#include "vexa/persistence/changelistener.h"
#include "vexa/persistence/sessions.h"

namespace {

using namespace std::chrono_literals;
using namespace vexa;
using namespace vexa::persistence;
using tessivo::test::DatabaseTest;
using tessivo::test::schemaXml;

// Medewerker holds the users the sessions log in with; Item is a plain table that gives the
// compression test records of another kind.
const std::string kSchema = schemaXml(
    "<table name=\"Medewerker\">"
    "<column name=\"inlognaam\" type=\"dbtypes.StringType(60)\"/>"
    "<column name=\"initialen\" type=\"dbtypes.StringType(20)\"/>"
    "<column name=\"wachtwoord\" type=\"dbtypes.passType\"/></table>"
    "<table name=\"Item\"><column name=\"naam\" type=\"dbtypes.stringType\"/></table>");

// The table, its login name column and its password column, in that order. They must match the
// names in kSchema.
const UserTable kUsers{"Medewerker", "inlognaam", "wachtwoord"};

class SessionRows : public DatabaseTest {
protected:
    // A fatal failure in the base SetUp only returns from that function, so without the check this
    // one would go on to open a database on a failed fixture.
    void SetUp() override {
        DatabaseTest::SetUp();
        if (HasFatalFailure()) return;
        db = &openInitialized(kSchema);
    }

    // Adds a user record; `password` none stores no value.
    std::int64_t addUser(const std::string& name, std::optional<std::string> password) {
        // No password becomes an empty Value, which is not the same as a stored empty text;
        // PasswordRules tests both.
        return db->addRecord("Medewerker", {{"inlognaam", Bytes{name}},
                                            {"initialen", Bytes{"x"}},
                                            {"wachtwoord", password ? Value(Bytes{*password}) : Value()}})
            .id;
    }
    // Computer name and time are fixed, so sessions made here differ only in id and login name. No
    // value means the login was refused. `on` picks another workstation; null means `db`.
    std::optional<std::int64_t> login(const std::string& name, const std::string& password, Database* on = nullptr) {
        return (on ? on : db)->sessions().loginUser(name, password, "PC1", "01-02-2024 10:11:12", kUsers);
    }
    // Reads the column with SQL, to see what is really stored rather than what the login makes of
    // it.
    std::string storedPassword(std::int64_t id) {
        return text(scalar("SELECT wachtwoord FROM Medewerker WHERE id = ?", {id}));
    }
    // Counts session rows, so a test can show that a refused login wrote none.
    std::int64_t sessionCount() { return scalar("SELECT COUNT(*) FROM vexa_loggedin").asInt(); }

    Database* db = nullptr;
};

// Two workstations draw from one series: 1 here, 2 on the other, and so on, whichever sessions
// have ended in between.
TEST_F(SessionRows, IdsAreNeverHandedOutTwice) {
    Database& other = open(kSchema);
    EXPECT_EQ(login("Gast", ""), 1);
    EXPECT_EQ(login("Gast", "", &other), 2);
    // The highest session ends (a kick, or a close): its id stays used, so
    // the kicked workstation can never take a new session for its own.
    db->sessions().logoutUser(2);
    // Only row 1 is left at this point, so the highest row plus one would give 2 again.
    EXPECT_EQ(login("Gast", ""), 3);
    db->sessions().logoutUser(3);
    db->sessions().logoutUser(1);
    // Session 2 has already ended, so with 3 and 1 gone the table is empty. Getting 4 shows that
    // the last number is kept apart from the rows.
    EXPECT_EQ(login("Gast", "", &other), 4);
    const std::vector<SessionRow> sessions = db->sessions().getUsersWhoAreLoggedIn();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0], (SessionRow{4, "Gast", "PC1", "01-02-2024 10:11:12"}));
}

TEST_F(SessionRows, RowsFromBeforeTheCounterAreSkipped) {
    // A database whose sessions were numbered by the rows alone.
    execute("INSERT INTO vexa_loggedin (id, inlognaam, computernaam, datetime) VALUES (41, 'oud', 'PC9', 't')");
    // The counter has not seen row 41, so the new id has to pass the highest row as well: 42, and
    // then 43 as usual.
    EXPECT_EQ(login("Gast", ""), 42);
    EXPECT_EQ(login("Gast", ""), 43);
}

TEST_F(SessionRows, WorkstationsLoggingInAtOnceGetDifferentIds) {
    constexpr int perWorkstation = 40;
    Database* both[2] = {db, &open(kSchema)};
    std::vector<std::int64_t> ids[2];
    // The two calls get different values of `which`, and each appends only to its own vector, so
    // the vectors need no lock.
    tessivo::test::runAtOnce([&](int which) {
        for (int i = 0; i < perWorkstation; ++i) ids[which].push_back(*login("Gast", "", both[which]));
    });
    std::vector<std::int64_t> all = ids[0];
    all.insert(all.end(), ids[1].begin(), ids[1].end());
    // Every login got an id of its own; a try that lost a conflict may have
    // used a number up, so the ids need not be consecutive.
    std::sort(all.begin(), all.end());
    // Two times 40 logins give 80 ids. The sort matters for the next check, since adjacent_find
    // compares neighbours only.
    EXPECT_EQ(all.size(), std::size_t{2 * perWorkstation});
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

TEST_F(SessionRows, GuestNeedsNoUserTable) {
    // A user table that does not exist shows that nothing was read.
    const UserTable missing{"Nergens", "naam", "geheim"};
    EXPECT_EQ(db->sessions().loginUser("Gast", "", "PC1", "t", missing), 1);
    // With a password the guest goes through the user lookup, which fails on the missing table.
    // Only the empty password skips it.
    EXPECT_THROW(db->sessions().loginUser("Gast", "x", "PC1", "t", missing), std::exception);
    EXPECT_EQ(sessionCount(), 1);
}

TEST_F(SessionRows, PasswordRules) {
    const std::string hash = hashPassword("geheim");
    struct Case {
        const char* label;
        std::optional<std::string> stored;
        std::string entered;
        bool accepted;
    };
    // "None" as stored text is an ordinary plain password, not a missing value, so an empty entry
    // fails and "None" itself passes. Entering the stored hash must fail: a hash is verified
    // against the entry, not compared with it as text.
    const Case cases[] = {
        {"no value, empty entry", std::nullopt, "", true},
        {"no value, an entry", std::nullopt, "geheim", false},
        {"empty text, empty entry", "", "", true},
        {"plain, matching", "geheim", "geheim", true},
        {"plain, other case", "geheim", "Geheim", false},
        {"plain, empty entry", "geheim", "", false},
        {"hash, matching", hash, "geheim", true},
        {"hash, wrong", hash, "fout", false},
        {"hash, the hash itself", hash, hash, false},
        {"None, empty entry", "None", "", false},
        {"None, None", "None", "None", true},
    };
    for (const Case& c : cases) {
        // The position in the array gives each case a user of its own, U0, U1 and so on. The loop
        // variable must stay a reference, as the subtraction needs the address of the element
        // itself.
        const std::string name = std::string("U") + std::to_string(&c - cases);
        addUser(name, c.stored);
        // Sessions of earlier accepted cases stay open, so the count is compared with the one just
        // before the login.
        const std::int64_t before = sessionCount();
        const bool accepted = login(name, c.entered).has_value();
        EXPECT_EQ(accepted, c.accepted) << c.label;
        EXPECT_EQ(sessionCount(), before + (c.accepted ? 1 : 0)) << c.label;
    }
}

TEST_F(SessionRows, UnknownOrDeletedUsersAreRefusedAndNothingIsWritten) {
    // Without a stored password an empty entry would be accepted, so the refusal below can only
    // come from the deletion.
    const std::int64_t id = addUser("PIET", std::nullopt);
    db->removeRecord("Medewerker", id);
    EXPECT_EQ(login("PIET", ""), std::nullopt);
    EXPECT_EQ(login("KEES", ""), std::nullopt);
    EXPECT_EQ(login("Gast", "x"), std::nullopt);  // the guest has no record to hold a password
    EXPECT_EQ(sessionCount(), 0);
}

TEST_F(SessionRows, PlainPasswordIsReplacedByItsHashAfterTheFirstLogin) {
    const std::int64_t id = addUser("JAN", "geheim");
    const std::int64_t version = db->getRecordVersion("Medewerker", id);
    // This login still compares plain text; the one further down has to pass against the hash that
    // replaced it.
    ASSERT_TRUE(login("JAN", "geheim"));
    const std::string stored = storedPassword(id);
    EXPECT_TRUE(isPasswordHash(stored)) << stored;
    EXPECT_EQ(stored.find("geheim"), std::string::npos);
    // Other workstations take the new value in by its version.
    EXPECT_GT(db->getRecordVersion("Medewerker", id), version);
    EXPECT_TRUE(login("JAN", "geheim"));
    EXPECT_FALSE(login("JAN", "fout"));
    EXPECT_EQ(storedPassword(id), stored);  // a hash is not hashed again
}

TEST_F(SessionRows, LoginNamesAreUtf8) {
    addUser("JOSÉ", std::nullopt);
    EXPECT_TRUE(login("JOSÉ", ""));
    // The accent counts: JOSE is another user. The refused login leaves no row, so the session
    // read next is the only one.
    EXPECT_FALSE(login("JOSE", ""));
    EXPECT_EQ(db->sessions().getUsersWhoAreLoggedIn().at(0).loginName, "JOSÉ");
}

TEST_F(SessionRows, GetUsersLeavesOutDeletedRecords) {
    addUser("A", std::nullopt);
    const std::int64_t removed = addUser("B", "x");
    addUser("C", "geheim");
    db->removeRecord("Medewerker", removed);
    // The removed record keeps its id, so C is 3 and not 2. A missing password comes back as no
    // value, a plain one as it is stored.
    const std::vector<UserRow> users = db->sessions().getUsers(kUsers);
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0], (UserRow{1, "A", std::nullopt}));
    EXPECT_EQ(users[1], (UserRow{3, "C", "geheim"}));
}

TEST_F(SessionRows, UserTableNamesAreCheckedBeforeUse) {
    // Table and column names cannot be bound as statement parameters, so they have to be checked
    // before they go into the SQL. Each entry spoils a different field.
    const UserTable bad[] = {{"Medewerker; DROP TABLE Item", "inlognaam", "wachtwoord"},
                             {"Medewerker", "inlognaam = inlognaam OR 1", "wachtwoord"},
                             {"Medewerker", "inlognaam", ""}};
    for (const UserTable& users : bad) {
        EXPECT_THROW(db->sessions().getUsers(users), ValueError);
        // JAN and not the guest, because a guest with an empty password does not touch the user
        // table.
        EXPECT_THROW(db->sessions().loginUser("JAN", "", "PC1", "t", users), ValueError);
    }
}

TEST_F(SessionRows, LogoutReachesEveryWorkstationAsAKick) {
    Database& other = openInitialized(kSchema);
    std::mutex mutex;
    std::condition_variable heard;
    int kicks = 0;
    // Declared after the mutex, condition and counter that the callback captures by reference, so
    // it is destroyed before them.
    Subscription listening = other.changes().addKickListener([&] {
        std::lock_guard lock(mutex);
        ++kicks;
        heard.notify_all();
    });
    const std::int64_t id = *login("Gast", "");
    db->sessions().logoutUser(id);
    std::unique_lock lock(mutex);
    // The predicate catches a kick that came before the wait began. If none comes within ten
    // seconds the wait gives false and the test fails.
    EXPECT_TRUE(heard.wait_for(lock, 10s, [&] { return kicks > 0; }));
    EXPECT_EQ(sessionCount(), 0);
}

TEST_F(SessionRows, LogoutErrorsAreLoggedNotThrown) {
    login("Gast", "");
    db->close();
    // Id 1 is a real session and 99 does not exist; with the database closed neither may throw.
    EXPECT_NO_THROW(db->sessions().logoutUser(1));
    EXPECT_NO_THROW(db->sessions().logoutUser(99));
    // The logout had no connection to work with, so the row is still there.
    EXPECT_EQ(sessionCount(), 1);
}

TEST_F(SessionRows, CompressRemovesDeletedRecordsForGoodAndIdsStayFresh) {
    for (const char* name : {"a", "b", "c", "d", "e"}) db->addRecord("Item", {{"naam", Bytes{name}}});
    // Item 2 lies in the middle and 5 is the highest id, the one that numbering by the remaining
    // rows would hand out again.
    db->removeRecord("Item", 2);
    db->removeRecord("Item", 5);
    const std::int64_t removedUser = addUser("WEG", std::nullopt);
    db->removeRecord("Medewerker", removedUser);
    addUser("BLIJFT", std::nullopt);

    db->compressDatabase();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Item"), Value(std::int64_t{3}));
    // The count of three alone would not show that the right records went.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Item WHERE id IN (2, 5)"), Value(std::int64_t{0}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Medewerker"), Value(std::int64_t{1}));
    {
        // The block ends the life of `reverse` before the next record is added. The three live
        // items do not count in this mode, hence 0.
        tessivo::test::ReverseDeleteMode reverse;
        EXPECT_EQ(db->getTableSize("Item"), 0);  // nothing left to restore
    }
    // Items 1, 3 and 4 remain, so the highest row plus one would be 5; the next id must be 6.
    EXPECT_EQ(db->addRecord("Item", {{"naam", Bytes{"f"}}}).id, 6);
}

}  // namespace
