/*
 * Exercises signalling between a named event's owner and other holders of the name, and the
 * single-copy check built on top of it. One object calls own() and waits; others of the same name
 * call set(), which answers whether the signal was delivered. The last tests let a forked process
 * play the second copy of the program.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/testenv.h"
#include "vexa/core/checkrunning.h"
#include "vexa/core/namedevent.h"

using namespace std::chrono_literals;
using tessivo::test::TempDir;

namespace {

// Every test gets its own runtime directory, so locks and sockets of other
// runs cannot interfere.
class RuntimeDirTest : public testing::Test {
protected:
    void SetUp() override { setenv("TESSIVO_RUNTIME_DIR", dir.path().c_str(), 1); }
    void TearDown() override { unsetenv("TESSIVO_RUNTIME_DIR"); }
    TempDir dir;
};

using NamedEventTest = RuntimeDirTest;
using CheckRunningTest = RuntimeDirTest;

}  // namespace

TEST_F(NamedEventTest, SignalWithoutOwnerIsNotDelivered) {
    vexa::NamedEvent e("ev");
    EXPECT_FALSE(e.set());
}

TEST_F(NamedEventTest, SignalsBeforeTheFirstWaitStayAndResetOnce) {
    vexa::NamedEvent owner("ev");
    owner.own();
    vexa::NamedEvent other("ev");
    EXPECT_TRUE(other.set());
    EXPECT_TRUE(other.set());
    EXPECT_TRUE(owner.wait(1s));   // both signals consumed by one wait
    EXPECT_FALSE(owner.isSet());   // reset
    EXPECT_TRUE(other.set());
    EXPECT_TRUE(owner.isSet());
}

TEST_F(NamedEventTest, InterruptEndsABlockedWait) {
    vexa::NamedEvent owner("ev");
    owner.own();
    std::atomic<bool> returned{false};
    std::thread t([&] {
        owner.wait();
        returned = true;
    });
    // Gives the thread time to block in wait(); a wait that returned at once is caught by the next
    // check.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(returned.load());
    owner.interrupt();
    t.join();
    EXPECT_TRUE(returned.load());
}

TEST_F(NamedEventTest, AStaleSocketIsReplacedByTheNewOwner) {
    {
        vexa::NamedEvent first("ev");
        first.own();
    }
    // A plain file now occupies the owner's path, and own() must replace it instead of failing.
    tessivo::test::writeFile(dir / "ev.event", "left behind");
    vexa::NamedEvent second("ev");
    EXPECT_NO_THROW(second.own());
    EXPECT_TRUE(vexa::NamedEvent("ev").set());
    EXPECT_TRUE(second.wait(1s));
}

TEST_F(CheckRunningTest, SecondCopyEndsAndWakesTheFirst) {
    auto first = vexa::checkRunning();
    ASSERT_NE(first, nullptr);

    std::atomic<int> wakeUps{0};
    vexa::WakeUpListener listener(first->wakeUpEvent(), [&] { ++wakeUps; });

    // The second copy is another process; it is told to end.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit, so its copies of `first` and `listener` are not destroyed
    // and no further tests run in it.
    if (pid == 0) _exit(vexa::checkRunning() == nullptr ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // Signalled while nobody listened yet: delivered once the listener starts.
    listener.start();
    // Polls for at most 200 times 10 ms, about two seconds, and stops at the first wake-up.
    for (int i = 0; i < 200 && wakeUps.load() == 0; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(wakeUps.load(), 1);
    listener.stop();
}

TEST_F(CheckRunningTest, TheLockEndsWithItsHolder) {
    auto first = vexa::checkRunning();
    ASSERT_NE(first, nullptr);
    // The holder must be gone before the next call, which would otherwise answer null.
    first.reset();
    EXPECT_NE(vexa::checkRunning(), nullptr);
}
