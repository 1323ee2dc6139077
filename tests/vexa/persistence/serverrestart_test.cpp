// The database server goes away while a workstation works: a server of the
// test's own (support/privateserver.h) is stopped and started again while a
// workstation (a Database with a Model) adds and changes records on another
// thread. Nothing that was committed is lost, the workstation gets the
// lost-connection error that the program shows as such, it closes without
// hanging, and after connecting again it works on with every record.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <pugixml.hpp>

#include "support/database_fixture.h"
#include "support/privateserver.h"
#include "vexa/gui/reporting/exceptionhandler.h"
#include "vexa/model/collection.h"
#include "vexa/model/model.h"
#include "vexa/persistence/changelistener.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/firebird/attachment.h"
#include "vexa/persistence/firebird/error.h"
#include "vexa/persistence/firebird/transaction.h"
#include "vexa/persistence/table.h"

namespace {

using namespace vexa;
using namespace vexa::persistence;
using namespace std::chrono_literals;

const std::string kSchema = tessivo::test::schemaXml(
    "<table name=\"Item\">"
    "  <column name=\"naam\" type=\"dbtypes.stringType\"/>"
    "  <column name=\"stand\" type=\"dbtypes.intType\"/>"
    "</table>");

// Waits for `future`; a call that does not end in time is a hang, which ends
// the test binary rather than leaving a thread that uses freed objects.
template <class T>
T within(std::future<T>& future, std::chrono::seconds limit, const char* what) {
    if (future.wait_for(limit) != std::future_status::ready) {
        std::fprintf(stderr, "%s did not end within %llds: the workstation hangs\n", what,
                     static_cast<long long>(limit.count()));
        std::abort();
    }
    return future.get();
}

class ServerRestart : public ::testing::Test {
protected:
    void SetUp() override {
        const char* password = std::getenv("TESSIVO_DB_PASSWORD");
        ASSERT_TRUE(password && *password) << "TESSIVO_DB_PASSWORD is not set: start the test server with "
                                              "`eval \"$(scripts/firebird-server.sh)\"` first";
        try {
            server = std::make_unique<tessivo::test::PrivateServer>(password);
            server->start();
        } catch (const std::exception& e) {
            FAIL() << "no private database server: " << e.what();
        }
        path = server->path("restart.fdb");
        fb::Attachment::create(server->host() + ":" + path, Database::account, server->password()).detach();
        ASSERT_TRUE(schema.load_string(kSchema.c_str()));
    }

    // The live ids as a connection of their own reads them.
    std::set<std::int64_t> storedIds() {
        fb::Attachment att = fb::Attachment::connect(server->host() + ":" + path, Database::account, server->password());
        std::set<std::int64_t> ids;
        {
            fb::Transaction tr(att, fb::Access::ReadOnly);
            for (const ValueList& row : tr.fetchAll("SELECT id FROM Item WHERE deleted = 0")) ids.insert(row.at(0).asInt());
            tr.commit();
        }
        att.detach();
        return ids;
    }

    std::unique_ptr<tessivo::test::PrivateServer> server;
    std::string path;
    pugi::xml_document schema;
};

TEST_F(ServerRestart, NothingCommittedIsLostAndTheWorkstationGoesOnAfterConnectingAgain) {
    Database db(schema.document_element().first_child(), server->host(), path, server->password());
    db.initialize();
    Table& items = db.getTableByName("Item");
    auto model = std::make_unique<model::Model>(items);

    // The workstation works until the database fails it.
    std::mutex mutex;
    std::vector<std::int64_t> committed;
    std::atomic<int> writes{0};
    std::promise<std::exception_ptr> failure;
    std::future<std::exception_ptr> failed = failure.get_future();
    std::thread worker([&] {
        try {
            for (int i = 0;; ++i) {
                const auto object = items.addObject({{"naam", std::string("item")}, {"stand", std::int64_t{0}}});
                {
                    std::lock_guard lock(mutex);
                    committed.push_back(object->id());
                }
                object->set("stand", Value(std::int64_t{i}));
                items.updateObject(*object);
                ++writes;
            }
        } catch (...) {
            failure.set_value(std::current_exception());
        }
    });
    while (writes < 30) std::this_thread::sleep_for(10ms);
    server->stop();
    server->start();
    const std::exception_ptr error = within(failed, 60s, "the write during the restart");
    worker.join();

    ASSERT_TRUE(error);
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        EXPECT_TRUE(gui::isLostConnection(error)) << "not reported as a lost connection: " << e.what();
    }

    // Every add that returned is stored.
    const std::set<std::int64_t> stored = storedIds();
    for (std::int64_t id : committed) EXPECT_TRUE(stored.contains(id)) << "record " << id << " was lost";
    EXPECT_EQ(stored.size(), committed.size());

    // Closing does not hang on the dead connection, and never throws.
    auto closing = std::async(std::launch::async, [&] { db.close(); });
    EXPECT_NO_THROW(within(closing, 30s, "closing the workstation"));
    EXPECT_FALSE(db.isConnected());

    // Connected again, it works on: its records are there, it adds more and
    // it hears changes again.
    db.connect();
    db.changes().start();
    for (std::int64_t id : committed) EXPECT_NO_THROW(items.getObjectById(id)) << id;
    const std::int64_t after = items.addObject({{"naam", std::string("after")}, {"stand", std::int64_t{1}}})->id();
    EXPECT_GT(after, *std::max_element(committed.begin(), committed.end()));
    EXPECT_EQ(items.getSize(), static_cast<std::int64_t>(committed.size() + 1));
    const std::vector<std::int64_t> shown = model->getCollectionByName("default")->getIdList();
    EXPECT_NE(std::find(shown.begin(), shown.end(), after), shown.end());
    EXPECT_TRUE(db.changes().isRunning());
    model.reset();
    db.close();
}

TEST_F(ServerRestart, AWorkstationWhoseServerIsGoneClosesCleanly) {
    auto db = std::make_unique<Database>(schema.document_element().first_child(), server->host(), path,
                                         server->password());
    db->initialize();
    Table& items = db->getTableByName("Item");
    auto model = std::make_unique<model::Model>(items);
    const std::int64_t id = items.addObject({{"naam", std::string("kept")}, {"stand", std::int64_t{7}}})->id();
    server->stop();

    // A read while the server is down fails as a lost connection.
    items.removeFromCache(id);
    try {
        items.getObjectById(id);
        ADD_FAILURE() << "a read without a server succeeded";
    } catch (const std::exception& e) {
        EXPECT_TRUE(gui::isLostConnection(std::current_exception())) << e.what();
    }
    // The program closes: model and database go without hanging or throwing.
    auto closing = std::async(std::launch::async, [&] {
        model.reset();
        db.reset();
    });
    EXPECT_NO_THROW(within(closing, 30s, "closing without a server"));

    server->start();
    EXPECT_EQ(storedIds(), (std::set<std::int64_t>{id}));
}

}  // namespace
