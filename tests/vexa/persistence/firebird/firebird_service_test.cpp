// The services manager of the test server: version, backup and restore,
// connection counts.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/testdatabase.h"
#include "vexa/persistence/firebird/attachment.h"
#include "vexa/persistence/firebird/service.h"
#include "vexa/persistence/firebird/transaction.h"

namespace {

using namespace vexa;
using namespace vexa::fb;
using tessivo::test::DatabaseSuite;

// Logs in to the services manager of the suite's test server as the database's own user or as
// SYSDBA, and checks what each call does through ordinary attachments, the file system and the
// error it raises. Backup and restore work on paths drawn from the test server, and a test
// registers those paths with Cleanup before it calls the service, so a failure halfway still
// removes them. Connection counts are compared with a starting count, not with fixed numbers.
class FirebirdService : public DatabaseSuite<FirebirdService> {
protected:
    Service asOwner() { return Service(db().server().serviceManager(), db().user(), db().password()); }
    Service asSysdba() {
        return Service(db().server().serviceManager(), "SYSDBA", db().server().sysdbaPassword);
    }
};

// Drops a database made by a test, and removes a file the server wrote.
struct Cleanup {
    // Used in the destructor, so the test database must outlive this object.
    const tessivo::test::TestDatabase& db;
    std::vector<std::string> databases, files;
    ~Cleanup() {
        for (const std::string& p : databases) {
            // An exception leaving a destructor would end the whole test program. A database that
            // was never restored makes the connect fail, and the loop goes on to the next path.
            try {
                Attachment::connect(db.server().connectionString(p), db.user(), db.password()).dropDatabase();
            } catch (const std::exception&) {
            }
        }
        std::error_code ec;
        // With an error code argument, remove does not throw when the file is missing.
        for (const std::string& p : files) std::filesystem::remove(p, ec);
    }
};

TEST_F(FirebirdService, TellsTheServerVersion) {
    const std::string version = asOwner().serverVersion();
    EXPECT_NE(version.find("Firebird 3"), std::string::npos) << version;
}

TEST_F(FirebirdService, BackupAndRestoreKeepTheData) {
    // 9 characters in 12 UTF-8 bytes, so a conversion during backup or restore would show.
    const std::string text = "caf\xc3\xa9 \xe2\x82\xac 12";
    {
        Attachment att = db().connect();
        Transaction tr(att);
        tr.execute("create table svc_data (id integer not null primary key, t varchar(30), "
                   "raw varchar(30) character set none, b blob)");
        // Firebird carries out the DDL at commit; the inserts below need the table to exist.
        tr.commit();
        Transaction fill(att);
        // 70000 bytes do not fit in one blob segment, which holds at most 65535.
        fill.execute("insert into svc_data values (1, ?, ?, ?)", {text, text, Bytes{std::string(70000, 'b')}});
        fill.execute("insert into svc_data values (2, null, null, null)");
        fill.commit();
    }
    Cleanup cleanup{db(), {}, {}};
    const std::string backupFile = db().server().uniquePath("backup", ".fbk");
    const std::string restored = db().server().uniquePath("restored");
    cleanup.files.push_back(backupFile);
    cleanup.databases.push_back(restored);

    Service service = asOwner();
    service.backup(db().path(), backupFile);
    ASSERT_TRUE(std::filesystem::exists(backupFile));
    service.restore(backupFile, restored);

    Attachment att = Attachment::connect(db().server().connectionString(restored), db().user(), db().password());
    Transaction tr(att, Access::ReadOnly);
    const auto rows = tr.fetchAll("select id, t, raw, b from svc_data order by id");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (ValueList{1, text, Bytes{text}, Bytes{std::string(70000, 'b')}}));
    EXPECT_EQ(rows[1], (ValueList{2, None{}, None{}, None{}}));
    tr.commit();
    // Replace needs the database to itself, so this attachment has to be gone before the second
    // restore.
    att.detach();

    // Create refuses an existing file; Replace overwrites it.
    EXPECT_THROW(service.restore(backupFile, restored, RestoreMode::Create), Error);
    service.restore(backupFile, restored, RestoreMode::Replace);
}

TEST_F(FirebirdService, ABackupOfAMissingDatabaseFails) {
    Cleanup cleanup{db(), {}, {}};
    const std::string backupFile = db().server().uniquePath("nothing", ".fbk");
    cleanup.files.push_back(backupFile);
    try {
        asOwner().backup(db().server().uniquePath("missing"), backupFile);
        FAIL() << "backing up a missing database succeeded";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("No such file"), std::string::npos) << e.what();
    }
}

TEST_F(FirebirdService, CountsTheConnectionsToADatabase) {
    Service sysdba = asSysdba();
    const std::int64_t before = sysdba.attachmentCount(db().path());
    Attachment first = db().connect();
    Attachment second = db().connect();
    // Counts both new attachments relative to the start, whatever was connected already.
    EXPECT_EQ(sysdba.attachmentCount(db().path()), before + 2);
    second.detach();
    EXPECT_EQ(sysdba.attachmentCount(db().path()), before + 1);
}

TEST_F(FirebirdService, RefusesAWrongPassword) {
    try {
        // Nothing is called on the object: the constructor itself has to log in and throw.
        Service(db().server().serviceManager(), "SYSDBA", db().server().sysdbaPassword + "-wrong");
        FAIL() << "a wrong password was accepted";
    } catch (const Error& e) {
        EXPECT_TRUE(e.isLoginFailure()) << e.what();
    }
}

}  // namespace
