// The errors the Firebird layer raises: server codes, SQLCODE, SQLSTATE and
// the text people read.
#include <gtest/gtest.h>

#include <ibase.h>

#include <chrono>
#include <iostream>

#include "support/testdatabase.h"
#include "vexa/persistence/firebird/attachment.h"
#include "vexa/persistence/firebird/statement.h"
#include "vexa/persistence/firebird/transaction.h"

namespace {

using namespace vexa;
using namespace vexa::fb;
using tessivo::test::DatabaseSuite;

// Creates three tables once, then each test provokes one kind of failure and checks what the
// caught Error reports. Failures that need a single statement go through errorOf; the lock and
// login tests open their own connections. The tests share the tables, so they depend on row 1
// being in err_parent and err_row, and none of them commits a change of its own.
class FirebirdErrors : public DatabaseSuite<FirebirdErrors> {
protected:
    static void SetUpTestSuite() {
        DatabaseSuite::SetUpTestSuite();
        try {
            Attachment att = db().connect();
            Transaction tr(att);
            tr.execute("create table err_parent (id integer not null primary key)");
            tr.execute("create table err_child (id integer, parent integer references err_parent (id))");
            tr.execute("create table err_row (id integer not null primary key, v integer)");
            tr.commit();
            // The rows go in through a second transaction because Firebird does not let a
            // transaction use a table it has created but not yet committed.
            Transaction fill(att);
            fill.execute("insert into err_parent values (1)");
            fill.execute("insert into err_row values (1, 0)");
            fill.commit();
        } catch (const std::exception& e) {
            // The tests then fail on the missing tables; say why.
            std::cerr << "setting up the tables failed: " << e.what() << "\n";
        }
    }
};

// Runs `sql` on a fresh connection and answers the error it raised.
Error errorOf(const tessivo::test::TestDatabase& db, const std::string& sql, const ValueList& params = {}) {
    Attachment att = db.connect();
    Transaction tr(att);
    try {
        tr.execute(sql, params);
    } catch (const Error& e) {
        // Returned by value, so the error outlives the transaction and connection that end with
        // this function.
        return e;
    }
    // FAIL() returns from a void function only, so this records the failure and carries on; the
    // dummy error below then fails the caller's checks as well.
    ADD_FAILURE() << "no error from: " << sql;
    return Error("none");
}

TEST_F(FirebirdErrors, SyntaxErrorsCarryCodeAndText) {
    const Error e = errorOf(db(), "selec 1 from rdb$database");
    EXPECT_EQ(e.gdsCode(), isc_dsql_error);
    EXPECT_EQ(e.sqlCode(), -104);
    EXPECT_EQ(e.sqlState(), "42000");
    const std::string text = e.what();
    EXPECT_NE(text.find("Token unknown"), std::string::npos) << text;
    EXPECT_NE(text.find("selec 1 from rdb$database"), std::string::npos) << text;
}

TEST_F(FirebirdErrors, UnknownTablesNameTheTable) {
    const Error e = errorOf(db(), "select * from no_such_table");
    EXPECT_EQ(e.sqlCode(), -204);
    EXPECT_TRUE(e.hasCode(isc_dsql_relation_err));
    // Firebird folds unquoted names to upper case, so the message names NO_SUCH_TABLE although the
    // statement was written in lower case.
    EXPECT_NE(std::string(e.what()).find("NO_SUCH_TABLE"), std::string::npos) << e.what();
}

TEST_F(FirebirdErrors, ConstraintViolationsAreRecognised) {
    // The suite's setup already inserted id 1, so this repeats a primary key, which must count as
    // a unique violation.
    const Error unique = errorOf(db(), "insert into err_parent values (?)", {1});
    EXPECT_TRUE(unique.isUniqueViolation());
    EXPECT_FALSE(unique.isForeignKeyViolation());
    EXPECT_EQ(unique.sqlState(), "23000");
    EXPECT_NE(std::string(unique.what()).find("ERR_PARENT"), std::string::npos) << unique.what();

    // No parent 99 exists, and err_child has no key of its own, so the foreign key is the only
    // constraint that can fail.
    const Error foreign = errorOf(db(), "insert into err_child values (1, ?)", {99});
    EXPECT_TRUE(foreign.isForeignKeyViolation());
    EXPECT_FALSE(foreign.isUniqueViolation());
    EXPECT_FALSE(foreign.isLockConflict());
}

TEST_F(FirebirdErrors, ARowHeldByAnotherConnectionIsALockConflict) {
    Attachment first = db().connect();
    Attachment second = db().connect();
    Transaction holder(first);
    holder.execute("update err_row set v = v + 1 where id = ?", {1});
    // A lock timeout of 0 means the update must fail at once instead of waiting for the holder,
    // whose uncommitted change keeps the row locked.
    Transaction noWait(second, Access::ReadWrite, 0);
    try {
        noWait.execute("update err_row set v = v + 1 where id = ?", {1});
        FAIL() << "the held row was updated";
    } catch (const Error& e) {
        EXPECT_TRUE(e.isLockConflict()) << e.what();
    }
    // With a lock timeout the writer waits, then gives up. The server counts
    // the timeout in whole seconds, so two seconds wait at least one.
    Transaction timed(second, Access::ReadWrite, 2);
    // The clock starts after the transaction has begun, so only the blocked update is measured.
    // The lower bound of 900 ms leaves a little slack under one second.
    const auto start = std::chrono::steady_clock::now();
    try {
        timed.execute("update err_row set v = v + 1 where id = ?", {1});
        FAIL() << "the held row was updated";
    } catch (const Error& e) {
        EXPECT_TRUE(e.isLockConflict()) << e.what();
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    holder.rollback();
}

TEST_F(FirebirdErrors, ARefusedLoginAndAMissingFileAreTold) {
    try {
        Attachment::connect(db().connectionString(), db().user(), db().password() + "-wrong");
        FAIL() << "a wrong password was accepted";
    } catch (const Error& e) {
        EXPECT_TRUE(e.isLoginFailure()) << e.what();
    }
    try {
        // The login is the correct one here, so the failure comes from the file and must not be
        // taken for a refused login.
        Attachment::connect(db().server().connectionString(db().server().uniquePath("missing")),
                            db().user(), db().password());
        FAIL() << "a missing database was opened";
    } catch (const Error& e) {
        EXPECT_EQ(e.gdsCode(), isc_io_error) << e.what();
        EXPECT_FALSE(e.isLoginFailure());
    }
}

TEST_F(FirebirdErrors, ErrorsAreVexaErrors) {
    Attachment att = db().connect();
    Transaction tr(att);
    // Nothing is committed, so the error has to come from execute itself; catching it by the base
    // type shows that callers need not know the Firebird layer.
    EXPECT_THROW(tr.execute("drop table no_such_table"), vexa::VexaError);
}

}  // namespace
