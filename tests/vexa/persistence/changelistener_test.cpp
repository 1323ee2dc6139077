// Change notification between workstations: two Database objects on one
// server database act as two workstations; what one writes reaches the
// other's update and kick listeners through the server's events. Waits are
// bounded (condition variables), never fixed sleeps.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <pugixml.hpp>

#include "support/database_fixture.h"
#include "support/testdatabase.h"
#include "support/testenv.h"
#include "vexa/core/errors.h"
#include "vexa/core/paths.h"
#include "vexa/persistence/changelistener.h"
#include "vexa/persistence/schemasync.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/firebird/attachment.h"
#include "vexa/persistence/firebird/events.h"
#include "vexa/persistence/firebird/transaction.h"
#include "vexa/persistence/updatelistener.h"

namespace {

using namespace std::chrono_literals;
using namespace vexa;
using namespace vexa::persistence;
using tessivo::test::DatabaseSuite;
using tessivo::test::schemaXml;
using Clock = std::chrono::steady_clock;

// Four tables: codes 00000001, 00000010, 00000011 and 00000100. A and B
// changing together merge into C's code; A and D into no code.
const std::string kSchema = schemaXml(
    "<table name=\"A\"><column name=\"naam\" type=\"dbtypes.stringType\"/></table>"
    "<table name=\"B\"><column name=\"naam\" type=\"dbtypes.stringType\"/></table>"
    "<table name=\"C\"><column name=\"naam\" type=\"dbtypes.stringType\"/></table>"
    "<table name=\"D\"><column name=\"naam\" type=\"dbtypes.stringType\"/></table>");

constexpr auto kEventLimit = 10s;

ValuesMap named(const std::string& name) { return {{"naam", Bytes{name}}}; }

// What the listeners of one workstation heard, in order: "update <table>"
// and "kick".
class Heard {
public:
    void note(std::string what) {
        std::lock_guard<std::mutex> lock(mutex_);
        notes_.push_back(std::move(what));
        changed_.notify_all();
    }
    // Waits (bounded) until `n` notes have come; answers all so far.
    std::vector<std::string> waitFor(std::size_t n) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, kEventLimit, [&] { return notes_.size() >= n; });
        return notes_;
    }
    std::vector<std::string> notes() {
        std::lock_guard<std::mutex> lock(mutex_);
        return notes_;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        notes_.clear();
    }
    void listenTo(Database& db) {
        std::lock_guard<std::mutex> lock(mutex_);
        subscriptions_.push_back(
            db.changes().addUpdateListener([this](const std::string& table) { note("update " + table); }));
        subscriptions_.push_back(db.changes().addKickListener([this] { note("kick"); }));
    }

private:
    std::vector<Subscription> subscriptions_;  // may outlive the workstations
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> notes_;
};

using Notes = std::vector<std::string>;

// The debug log from the moment of construction on.
class LogFromHere {
public:
    LogFromHere() : start_(size()) {}
    std::string text() const {
        const std::string all = tessivo::test::readFile(getLogfilePath("debug.log"));
        return all.size() > start_ ? all.substr(start_) : std::string();
    }
    // Waits (bounded) until the log since construction holds `needle` `times` times.
    bool waitFor(const std::string& needle, int times = 1) const {
        const auto until = Clock::now() + kEventLimit;
        for (;;) {
            if (occurrences(needle) >= times) return true;
            if (Clock::now() > until) return false;
            std::unique_lock<std::mutex> lock(mutex_);
            poll_.wait_for(lock, 20ms);  // the log has no notification of its own
        }
    }
    int occurrences(const std::string& needle) const {
        const std::string t = text();
        int n = 0;
        for (std::size_t at = t.find(needle); at != std::string::npos; at = t.find(needle, at + 1)) ++n;
        return n;
    }

private:
    static std::size_t size() {
        std::error_code ec;
        const auto n = std::filesystem::file_size(getLogfilePath("debug.log"), ec);
        return ec ? 0 : static_cast<std::size_t>(n);
    }
    std::size_t start_;
    mutable std::mutex mutex_;
    mutable std::condition_variable poll_;
};

class ChangeListening : public DatabaseSuite<ChangeListening> {
protected:
    void TearDown() override { opened_.clear(); }

    // A new, initialised workstation on the suite's database.
    Database& workstation(const std::string& computer) {
        auto& doc = documents_.emplace_back();
        EXPECT_TRUE(doc.load_string(kSchema.c_str()));
        opened_.push_back(std::make_unique<Database>(doc.document_element().first_child(), db().server().host,
                                                     db().path(), db().password()));
        Database& ws = *opened_.back();
        ws.setWorkstation("tester", computer);
        ws.initialize();
        return ws;
    }

    // Runs statements in one transaction on a connection of its own.
    void inOneTransaction(const std::vector<std::string>& statements) {
        fb::Attachment att = db().connect();
        fb::Transaction tr(att);
        for (const std::string& sql : statements) tr.execute(sql);
        tr.commit();
    }

    // Brings `ws`'s last known version of `table` up to what is stored.
    static void catchUp(Database& ws, const std::string& table) {
        ws.getTableByName(table).setLastVersion(ws.getLastVersion(table));
    }

    // What the listeners heard; outlives the workstations, which TearDown closes.
    Heard heard;

    std::list<pugi::xml_document> documents_;
    std::vector<std::unique_ptr<Database>> opened_;
};

TEST_F(ChangeListening, StoreOnOneWorkstationNamesTheTableOnTheOther) {
    Database& a = workstation("PC1");
    Database& b = workstation("PC2");
    heard.listenTo(b);
    // What the server posts for the first table: "7" only.
    fb::Events raw(db().connectionString(), db().user(), db().password(), ChangeListener::changeEventNames());

    const AddAnswer added = a.addRecord("A", named("eerste"));

    EXPECT_EQ(heard.waitFor(1), Notes{"update A"});
    const auto counts = raw.waitFor(kEventLimit);
    ASSERT_TRUE(counts);
    for (const std::string& name : ChangeListener::changeEventNames())
        EXPECT_EQ(counts->at(name), name == "7" ? 1u : 0u) << "event " << name;

    EXPECT_EQ(b.getChangedIdList("A"), std::vector<std::int64_t>{added.id});
    catchUp(b, "A");
    EXPECT_TRUE(b.getChangedIdList("A").empty());
}

TEST_F(ChangeListening, LockTakenElsewhereCallsTheListenerButChangesNothing) {
    Database& a = workstation("PC1");
    Database& b = workstation("PC2");
    const std::int64_t id = a.addRecord("B", named("slot")).id;
    catchUp(b, "B");
    heard.listenTo(b);

    ASSERT_TRUE(a.lockRecord("B", id).acquired);

    EXPECT_EQ(heard.waitFor(1), Notes{"update B"});
    EXPECT_TRUE(b.getChangedIdList("B").empty());
}

TEST_F(ChangeListening, KickAloneCallsOnlyKickListenersAndDumpsTheSessions) {
    Database& b = workstation("PC2");
    inOneTransaction({"INSERT INTO vexa_loggedin (inlognaam, computernaam, datetime, id) "
                      "VALUES ('blijft', 'PC7', '2024/01/02-03:04:05', 7001)",
                      "INSERT INTO vexa_loggedin (inlognaam, computernaam, datetime, id) "
                      "VALUES ('gaat', 'PC8', '2024/01/02-03:04:05', 7002)"});
    heard.listenTo(b);
    LogFromHere log;

    inOneTransaction({"DELETE FROM vexa_loggedin WHERE id = 7002"});

    EXPECT_EQ(heard.waitFor(1), Notes{"kick"});
    const std::string text = log.text();
    const std::size_t received = text.find("Database.onUpdate(): received kick trigger, firing kick event...");
    const std::size_t dump = text.find("Database.onUpdate(): Dump of table 'vexa_loggedin':\n");
    ASSERT_NE(received, std::string::npos) << text;
    ASSERT_NE(dump, std::string::npos) << text;
    EXPECT_LT(received, dump);
    EXPECT_NE(text.find("'blijft', 'PC7'", dump), std::string::npos) << text;
    EXPECT_EQ(text.find("'gaat'", dump), std::string::npos) << text;
    inOneTransaction({"DELETE FROM vexa_loggedin WHERE id = 7001"});
    EXPECT_EQ(heard.waitFor(2), (Notes{"kick", "kick"}));
}

TEST_F(ChangeListening, ChangeAndKickInOneAnswerCallUpdateThenKickListeners) {
    Database& a = workstation("PC1");
    Database& b = workstation("PC2");
    const std::int64_t id = a.addRecord("D", named("x")).id;
    inOneTransaction({"INSERT INTO vexa_loggedin (inlognaam, computernaam, datetime, id) "
                      "VALUES ('weg', 'PC8', '2024/01/02-03:04:05', 7100)"});
    heard.listenTo(b);

    // Committed together, so they arrive in one answer of the wait.
    inOneTransaction({"UPDATE D SET naam = 'y' WHERE id = " + std::to_string(id),
                      "DELETE FROM vexa_loggedin WHERE id = 7100"});

    EXPECT_EQ(heard.waitFor(2), (Notes{"update D", "kick"}));
}

TEST_F(ChangeListening, MergedPatternsNameAnotherTableOrNone) {
    Database& a = workstation("PC1");
    Database& b = workstation("PC2");
    std::map<std::string, std::int64_t> ids;
    for (const char* t : {"A", "B", "D"}) ids[t] = a.addRecord(t, named("m")).id;
    inOneTransaction({"INSERT INTO vexa_loggedin (inlognaam, computernaam, datetime, id) "
                      "VALUES ('einde', 'PC8', '2024/01/02-03:04:05', 7200)"});
    heard.listenTo(b);
    auto touch = [&](const std::string& table) {
        return "UPDATE " + table + " SET naam = 'n' WHERE id = " + std::to_string(ids[table]);
    };

    // A and D: 00000101 is no table's code. The kick that follows is a
    // marker: once it is heard, an update from the merged answer would have
    // been heard too.
    inOneTransaction({touch("A"), touch("D")});
    inOneTransaction({"DELETE FROM vexa_loggedin WHERE id = 7200"});
    EXPECT_EQ(heard.waitFor(1), Notes{"kick"});

    // A and B: 00000011 is C's code, so C is named; A's and B's changes
    // wait above their last known versions for their next events.
    heard.clear();
    inOneTransaction({touch("A"), touch("B")});
    EXPECT_EQ(heard.waitFor(1), Notes{"update C"});
    EXPECT_TRUE(b.getChangedIdList("C").empty());
    EXPECT_EQ(b.getChangedIdList("A"), std::vector<std::int64_t>{ids["A"]});
}

TEST_F(ChangeListening, DecodingOfPatterns) {
    Database& ws = workstation("PC1");
    struct Case {
        ChangeListener::EventCounts counts;
        std::optional<std::string> table;
    } cases[] = {
        {{{"7", 1}}, "A"},
        {{{"6", 3}}, "B"},
        {{{"6", 1}, {"7", 2}}, "C"},
        {{{"5", 1}}, "D"},
        {{{"5", 1}, {"7", 1}}, std::nullopt},  // no table has 00000101
        {{{"0", 1}}, std::nullopt},
        {{{"kick", 1}}, std::nullopt},
        {{{"7", 0}, {"kick", 0}}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const auto& [name, n] : c.counts) label += name + "=" + std::to_string(n) + " ";
        EXPECT_EQ(ws.changes().decodeTableName(c.counts), c.table) << label;
    }
}

TEST_F(ChangeListening, ListenersRunInOrderOnACopyAndCanBeRemoved) {
    Database& ws = workstation("PC1");
    ws.changes().stop();  // onUpdate is called by the test alone
    std::vector<std::string> calls;
    std::vector<Subscription> late;
    Subscription first = ws.changes().addUpdateListener([&](const std::string& t) { calls.push_back("first " + t); });
    Subscription second = ws.changes().addUpdateListener([&](const std::string& t) {
        calls.push_back("second " + t);
        // Added during a call: runs from the next call on.
        late.push_back(ws.changes().addUpdateListener([&](const std::string& t2) { calls.push_back("late " + t2); }));
    });
    Subscription kick = ws.changes().addKickListener([&] { calls.push_back("kick"); });

    ws.changes().onUpdate({{"7", 1}, {"kick", 1}});
    EXPECT_EQ(calls, (Notes{"first A", "second A", "kick"}));

    // Each handle removes exactly its own listener, once.
    calls.clear();
    first.reset();
    EXPECT_FALSE(first);
    first.reset();
    kick.reset();
    ws.changes().onUpdate({{"6", 1}, {"kick", 1}});
    EXPECT_EQ(calls, (Notes{"second B", "late B"}));

    late.clear();
    calls.clear();
    ws.changes().onUpdate({{"6", 1}});
    EXPECT_EQ(calls, (Notes{"second B"}));
}

TEST_F(ChangeListening, AFailingListenerIsLoggedTheOthersRunAndTheLoopGoesOn) {
    Database& a = workstation("PC1");
    Database& b = workstation("PC2");
    Subscription failing = b.changes().addUpdateListener([](const std::string&) { throw ValueError("listener faalt"); });
    heard.listenTo(b);
    LogFromHere log;

    a.addRecord("A", named("een"));
    EXPECT_EQ(heard.waitFor(1), Notes{"update A"});
    EXPECT_TRUE(log.waitFor("UpdateListener.run(): Listener raises exception:\nlistener faalt"));

    a.addRecord("B", named("twee"));
    EXPECT_EQ(heard.waitFor(2), (Notes{"update A", "update B"}));
    EXPECT_TRUE(log.waitFor("UpdateListener.run(): Listener raises exception:\nlistener faalt", 2));
}

// A workstation whose listener cannot connect would never hear changes or
// kicks: its start fails with the reason. The server refuses new
// connections while a shutdown with "deny new attachments" waits for the
// existing ones (which stay, so the shutdown fails and the database is
// back online afterwards).
TEST_F(ChangeListening, AListenerThatCannotConnectFailsTheStartWithItsReason) {
    auto& doc = documents_.emplace_back();
    ASSERT_TRUE(doc.load_string(kSchema.c_str()));
    opened_.push_back(
        std::make_unique<Database>(doc.document_element().first_child(), db().server().host, db().path(), db().password()));
    Database& ws = *opened_.back();
    ws.schema().synchronise();

    const std::string shutdown = "fbsvcmgr " + db().server().serviceManager() + " user SYSDBA password '" +
                                 db().server().sysdbaPassword + "' action_properties dbname '" + db().path() +
                                 "' prp_shutdown_mode prp_sm_full prp_deny_new_attachments 4 >/dev/null 2>&1";
    std::thread refusing([&] { std::system(shutdown.c_str()); });
    // Until the server refuses new connections.
    const auto until = Clock::now() + 3s;
    for (bool refused = false; !refused && Clock::now() < until;) {
        try {
            db().connect();
            std::this_thread::sleep_for(20ms);
        } catch (const fb::Error&) {
            refused = true;
        }
    }
    try {
        ws.changes().start();
        ADD_FAILURE() << "the listener started";
    } catch (const ChangeListenerError& e) {
        EXPECT_NE(std::string(e.what()).find("shutdown"), std::string::npos) << e.what();
    }
    refusing.join();
    EXPECT_FALSE(ws.changes().isRunning());
    // Back online: the next start works.
    EXPECT_NO_THROW(ws.initialize());
    EXPECT_TRUE(ws.changes().isRunning());
}

TEST_F(ChangeListening, CloseEndsTheThreadPromptly) {
    Database& ws = workstation("PC1");
    EXPECT_TRUE(ws.changes().isRunning());
    LogFromHere log;

    const auto start = Clock::now();
    ws.close();
    EXPECT_LT(Clock::now() - start, 3s);

    EXPECT_FALSE(ws.changes().isRunning());
    const std::string text = log.text();
    const std::size_t stopping = text.find("UpdateListener.stop(): Stopping...");
    const std::size_t stopped = text.find("UpdateListener.run(): Stopped.");
    ASSERT_NE(stopping, std::string::npos) << text;
    ASSERT_NE(stopped, std::string::npos) << text;
    EXPECT_LT(stopping, stopped);
}

TEST_F(ChangeListening, ASecondInitializeKeepsTheRunningListener) {
    LogFromHere log;
    Database& a = workstation("PC1");
    Database& b = workstation("PC2");
    heard.listenTo(b);
    const std::string starting = "UpdateListener.run(): starting thread";
    ASSERT_TRUE(log.waitFor(starting, 2));

    b.initialize();
    a.addRecord("C", named("nog"));

    EXPECT_EQ(heard.waitFor(1), Notes{"update C"});
    EXPECT_EQ(log.occurrences(starting), 2);
}

// The listener on its own: a wait that fails (its connection is cut by the
// server) is logged again and again without ending the loop, and stop()
// still ends it at once, also during the pause after a failure.
TEST_F(ChangeListening, LostConnectionIsLoggedAndStopStillEndsTheLoop) {
    workstation("PC1").close();  // the schema, without any other connection
    LogFromHere log;
    auto listener = std::make_shared<UpdateListener>(
        ChangeListener::changeEventNames(), db().server().host, db().path(), db().user(), db().password(),
        [](const UpdateListener::Counts&) {}, 200ms);
    listener->start();
    ASSERT_TRUE(log.waitFor("UpdateListener.run(): starting thread"));

    fb::Attachment sysdba = fb::Attachment::connect(db().connectionString(), "SYSDBA", db().server().sysdbaPassword);
    {
        fb::Transaction tr(sysdba);
        tr.execute("DELETE FROM MON$ATTACHMENTS WHERE MON$USER = ?", {db().user()});
        tr.commit();
    }

    EXPECT_TRUE(log.waitFor("UpdateListener.run(): Listener raises exception:\n", 2)) << log.text();
    EXPECT_TRUE(listener->isRunning());
    const auto start = Clock::now();
    listener->stop();
    EXPECT_LT(Clock::now() - start, UpdateListener::errorPause);
    EXPECT_FALSE(listener->isRunning());
    EXPECT_TRUE(log.waitFor("UpdateListener.run(): Stopped."));
}

}  // namespace
