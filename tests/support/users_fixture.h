// Shared pieces of the user management tests: a fresh test database with a
// small employee table, workstations (each a Database on its own connection
// with its own computer name, and a UserManagement on it), and the program's
// run switches put back after each test.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>

#include "support/database_fixture.h"
#include "vexa/core/globals.h"
#include "vexa/users/usermanagement.h"

namespace tessivo::test {

inline const std::string kEmployeeSchema = schemaXml(
    "<table name=\"Medewerker\">"
    "<column name=\"inlognaam\" type=\"dbtypes.StringType(60)\"/>"
    "<column name=\"initialen\" type=\"dbtypes.StringType(20)\"/>"
    "<column name=\"wachtwoord\" type=\"dbtypes.passType\"/></table>");

inline const vexa::persistence::UserTable kEmployeeUsers{"Medewerker", "inlognaam", "wachtwoord"};

// Counts the calls of a kick listener and waits (bounded) for them.
class KickCounter {
public:
    std::function<void()> listener() {
        return [this] {
            std::lock_guard lock(mutex_);
            ++count_;
            changed_.notify_all();
        };
    }
    // True when at least `n` kicks came within `limit`.
    bool waitFor(int n, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return count_ >= n; });
    }
    int count() {
        std::lock_guard lock(mutex_);
        return count_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

class UsersTest : public DatabaseTest {
protected:
    void SetUp() override {
        saved_ = vexa::runState();
        DatabaseTest::SetUp();
        if (HasFatalFailure()) return;
        db = &openInitialized(kEmployeeSchema);
        db->setWorkstation("tester", "PC1");
    }
    void TearDown() override {
        // The user managements go before the databases they use.
        for (auto& um : managements_) um.reset();
        DatabaseTest::TearDown();
        vexa::runState() = saved_;
    }

    // Adds an employee; `password` none stores no value.
    std::int64_t addEmployee(const std::string& name, std::optional<std::string> password = std::nullopt,
                             const std::string& initials = "") {
        using vexa::Bytes;
        using vexa::Value;
        return db->addRecord("Medewerker",
                             {{"inlognaam", Bytes{name}},
                              {"initialen", initials.empty() ? Value() : Value(Bytes{initials})},
                              {"wachtwoord", password ? Value(Bytes{*password}) : Value()}})
            .id;
    }
    // A user management on a workstation of its own (its own connection,
    // its change listener running), named `computer`, kicking without pause.
    vexa::users::UserManagement& workstation(const std::string& computer) {
        vexa::persistence::Database& own = openInitialized(kEmployeeSchema);
        own.setWorkstation("tester", computer);
        return adopt(own);
    }
    // A user management on `database`.
    vexa::users::UserManagement& adopt(vexa::persistence::Database& database) {
        auto& um = managements_.emplace_back(std::make_unique<vexa::users::UserManagement>(database, kEmployeeUsers));
        um->setKickPause(std::chrono::milliseconds(0));
        return *um;
    }
    std::vector<std::string> sessionNames() {
        std::vector<std::string> out;
        for (const auto& row : rows("SELECT inlognaam FROM vexa_loggedin ORDER BY id")) out.push_back(text(row.at(0)));
        return out;
    }
    void addSession(std::int64_t id, const std::string& name, const std::string& computer) {
        execute("INSERT INTO vexa_loggedin (id, inlognaam, computernaam, datetime) VALUES (?, ?, ?, ?)",
                {id, vexa::Bytes{name}, vexa::Bytes{computer}, vexa::Bytes{"01-01-2024 08:00:00"}});
    }

    vexa::persistence::Database* db = nullptr;

private:
    vexa::RunState saved_;
    std::list<std::unique_ptr<vexa::users::UserManagement>> managements_;
};

}  // namespace tessivo::test
