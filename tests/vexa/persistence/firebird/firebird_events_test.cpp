// Event waits between two connections to the test server.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "support/testdatabase.h"
#include "vexa/persistence/firebird/attachment.h"
#include "vexa/persistence/firebird/events.h"
#include "vexa/persistence/firebird/transaction.h"

namespace {

using namespace std::chrono_literals;
using namespace vexa;
using namespace vexa::fb;
using tessivo::test::DatabaseSuite;

// The names that listeners register, and also the keys of every expected answer: counts() walks
// this list, so a name added here appears in all comparisons.
const std::vector<std::string> eventNames{"0", "1", "2", "3", "4", "5", "6", "7", "kick"};

// Posts go out over poster_, while each listener opens a connection of its own from the connection
// string. Firebird delivers events when the posting transaction commits, so the tests control
// delivery through post().
class FirebirdEvents : public DatabaseSuite<FirebirdEvents> {
protected:
    void SetUp() override {
        DatabaseSuite::SetUp();
        // A fatal assertion leaves only the function it is in, so a failed base setup has to be
        // checked for before the database is used.
        if (HasFatalFailure()) return;
        poster_ = db().connect();
    }
    std::unique_ptr<Events> listen() {
        return std::make_unique<Events>(db().connectionString(), db().user(), db().password(), eventNames);
    }
    // Posts each name in one transaction, committed or rolled back.
    void post(const std::vector<std::string>& names, bool commit = true) {
        // For the names 3 and kick this builds: execute block as begin post_event '3'; post_event
        // 'kick'; end. Names are pasted in as they are, so they must not contain an apostrophe.
        std::string sql = "execute block as begin ";
        for (const std::string& n : names) sql += "post_event '" + n + "'; ";
        sql += "end";
        Transaction tr(poster_);
        tr.execute(sql);
        commit ? tr.commit() : tr.rollback();
    }
    static Events::Counts counts(std::map<std::string, std::uint32_t> nonZero) {
        Events::Counts c;
        // An answer holds an entry for each registered name, so names left out by the test are
        // filled in with 0. A name that is not in eventNames is dropped.
        for (const std::string& n : eventNames) c[n] = nonZero.count(n) ? nonZero[n] : 0;
        return c;
    }
    Attachment poster_;
};

TEST_F(FirebirdEvents, PostsOfOneTransactionWakeTheWaitOnceWithTheirCount) {
    // The listener has to exist before the post, since earlier posts are not reported to it.
    auto events = listen();
    post({"3", "3", "3", "kick"});
    const auto answer = events->waitFor(10s);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, counts({{"3", 3}, {"kick", 1}}));
    // No second wake-up for the same posts.
    EXPECT_EQ(events->waitFor(300ms), counts({}));
}

TEST_F(FirebirdEvents, PostsBeforeTheListenerStartedAreNotReported) {
    post({"5"});
    auto events = listen();
    EXPECT_EQ(events->waitFor(300ms), counts({}));
    post({"5"});
    EXPECT_EQ(events->waitFor(10s), counts({{"5", 1}}));
}

TEST_F(FirebirdEvents, ARolledBackTransactionPostsNothing) {
    auto events = listen();
    post({"1", "kick"}, false);
    EXPECT_EQ(events->waitFor(500ms), counts({}));
}

TEST_F(FirebirdEvents, PostsWhileNobodyWaitsAreCountedByTheNextWaits) {
    auto events = listen();
    post({"7"});
    post({"7"});
    post({"0"});
    std::map<std::string, std::uint32_t> total;
    // How the three posts are spread over wake-ups depends on timing: the two 7s may come as 2 at
    // once or as 1 and 1. Summing until a quiet second passes gives 7=2 and 0=1 either way.
    for (;;) {
        const auto answer = events->waitFor(1s);
        ASSERT_TRUE(answer.has_value());
        if (*answer == counts({})) break;
        for (const auto& [name, n] : *answer) total[name] += n;
    }
    EXPECT_EQ(counts(total), counts({{"7", 2}, {"0", 1}}));
}

// At each connection check the wait is queued anew (an answer lost on its
// way would otherwise stop the listener for good). Posts from another
// thread that fall before, between and after those renewals are each
// counted exactly once.
TEST_F(FirebirdEvents, WaitsQueuedAnewAtEachConnectionCheckCountEveryPostOnce) {
    // The last argument is the interval between connection checks; 5 ms forces many renewals while
    // the posts arrive.
    auto events = std::make_unique<Events>(db().connectionString(), db().user(), db().password(), eventNames, 5ms);
    constexpr int posts = 150;
    auto posting = std::async(std::launch::async, [&] {
        for (int i = 0; i < posts; ++i) {
            post({"2"});
            // Pauses after posts 0, 10, 20 and so on, 15 times in all, so that posts come in
            // bursts with gaps between them.
            if (i % 10 == 0) std::this_thread::sleep_for(20ms);
        }
    });
    std::uint32_t total = 0;
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    // One answer may count several posts, so the loop runs on the total, not on the number of
    // waits. The deadline keeps a lost post from hanging the test.
    while (total < posts && std::chrono::steady_clock::now() < giveUp) {
        const auto answer = events->waitFor(50ms);
        ASSERT_TRUE(answer.has_value());
        total += answer->at("2");
    }
    // Joins the posting thread and rethrows any error from it, before the totals are judged.
    posting.get();
    EXPECT_EQ(total, std::uint32_t{posts});
    // The loop stops as soon as the total is reached, so a post counted twice at the end would
    // only show up here.
    EXPECT_EQ(events->waitFor(300ms), counts({}));
}

TEST_F(FirebirdEvents, CancelFromAnotherThreadEndsTheWaitPromptly) {
    auto events = listen();
    auto waiting = std::async(std::launch::async, [&] { return events->wait(); });
    // Still running after 200 ms, so the cancel below most likely meets a wait that is really
    // blocked.
    EXPECT_EQ(waiting.wait_for(200ms), std::future_status::timeout);
    const auto start = std::chrono::steady_clock::now();
    events->cancel();
    ASSERT_EQ(waiting.wait_for(2s), std::future_status::ready);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_FALSE(waiting.get().has_value());
    // Later waits answer at once.
    EXPECT_FALSE(events->wait().has_value());
    EXPECT_FALSE(events->waitFor(10s).has_value());
}

TEST_F(FirebirdEvents, AListenerClosedWhileItsWaitIsQueuedEndsCleanly) {
    // Whether the event arrives before or during the close varies, so the race is run five times.
    for (int i = 0; i < 5; ++i) {
        auto events = listen();
        post({"2"});
        events.reset();
    }
    auto events = listen();
    post({"2"});
    // The count is 1, not 6: the new listener works and sees nothing of the posts made for the
    // closed ones.
    EXPECT_EQ(events->waitFor(10s), counts({{"2", 1}}));
}

TEST_F(FirebirdEvents, ALostConnectionMakesTheWaitFail) {
    // The short check interval lets the listener notice the loss well within the ten seconds
    // allowed below.
    auto events = std::make_unique<Events>(db().connectionString(), db().user(), db().password(),
                                           eventNames, 200ms);
    auto waiting = std::async(std::launch::async, [&] { return events->wait(); });
    // The owner ends every other connection to the database: the listener's.
    Transaction tr(poster_);
    // The poster's own connection is spared, because it still has to commit this statement.
    tr.execute("delete from mon$attachments where mon$attachment_id <> current_connection "
               "and mon$system_flag = 0");
    tr.commit();
    ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
    try {
        waiting.get();
        FAIL() << "the wait answered on a lost connection";
    } catch (const Error& e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.what();
    }
    try {
        // The loss is lasting: a later timed wait must raise the error again, not time out with
        // zero counts.
        events->waitFor(1s);
        FAIL() << "the next wait answered on a lost connection";
    } catch (const Error& e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.what();
    }
}

TEST_F(FirebirdEvents, RefusesAnEmptyListOfNames) {
    // The connection details are valid, so the empty list alone must make the constructor throw.
    EXPECT_THROW(Events(db().connectionString(), db().user(), db().password(), {}), Error);
}

}  // namespace
