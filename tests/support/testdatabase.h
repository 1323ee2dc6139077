// Databases on the test server for the suites that need one.
//
// The server and its accounts come from the environment that
// scripts/firebird-server.sh prints (TESSIVO_TEST_DB_HOST, TESSIVO_TEST_DB_DIR,
// TESSIVO_DB_PASSWORD, TESSIVO_SYSDBA_PASSWORD). Without it the tests that
// need a database fail with a message saying so; they never skip silently.
//
// Each database is created while connected as the program's account `tvo`,
// so that account owns it (and may create tables there), under a unique file
// name in the test database directory, and dropped afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "vexa/persistence/firebird/attachment.h"

namespace tessivo::test {

// The test server as the environment describes it.
struct TestServer {
    std::string host;            // 127.0.0.1
    std::string directory;       // where the server may create databases
    std::string user = "TVO";    // the program's account
    std::string password;        // its password
    std::string sysdbaPassword;  // SYSDBA's

    // Throws std::runtime_error naming the missing variable and how to set it.
    static TestServer fromEnvironment();
    std::string serviceManager() const { return host + ":service_mgr"; }
    // "host:path" for a file in the test directory.
    std::string connectionString(const std::string& path) const { return host + ":" + path; }
    // A path in the test directory that no file has yet.
    std::string uniquePath(const std::string& label, const std::string& extension = ".fdb") const;
};

class TestDatabase {
public:
    // Creates a fresh, empty database (UTF8) owned by the program's account.
    // Throws std::runtime_error (missing environment) or fb::Error.
    explicit TestDatabase(const std::string& label = "db");
    // Drops the database; reports, but does not throw, when that fails.
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const TestServer& server() const { return server_; }
    // The file on the server.
    const std::string& path() const { return path_; }
    std::string connectionString() const { return server_.connectionString(path_); }
    const std::string& user() const { return server_.user; }
    const std::string& password() const { return server_.password; }
    // A new connection as the program's account; call it again for a second
    // workstation.
    vexa::fb::Attachment connect() const;

private:
    TestServer server_;
    std::string path_;
};

// Base of a test suite that shares one database: created before the suite's
// first test, dropped after its last. Each test fails at once, with the
// reason, when the database could not be made.
//   class MyTest : public DatabaseSuite<MyTest> {};
template <class Suite>
class DatabaseSuite : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        try {
            database_ = std::make_unique<TestDatabase>(::testing::UnitTest::GetInstance()
                                                           ->current_test_suite()
                                                           ->name());
        } catch (const std::exception& e) {
            error_ = e.what();
        }
    }
    static void TearDownTestSuite() { database_.reset(); }

protected:
    void SetUp() override {
        ASSERT_TRUE(database_) << "no test database: " << error_;
    }
    static TestDatabase& db() { return *database_; }

private:
    static inline std::unique_ptr<TestDatabase> database_;
    static inline std::string error_;
};

}  // namespace tessivo::test
