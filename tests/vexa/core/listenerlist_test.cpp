// Listener lists and their handles: registration order, changes to the list
// while it fires, listeners that throw; a Subscription removes exactly its
// listener, once, whenever it goes; it may outlive its list and be moved.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "vexa/core/listenerlist.h"

namespace {

using vexa::ListenerList;
using vexa::Subscription;

TEST(Subscriptions, EachHandleRemovesExactlyItsOwnListener) {
    ListenerList<int> list;
    std::vector<std::string> calls;
    // Three identical functions: removal by position or by comparison could
    // not tell them apart.
    std::vector<Subscription> handles;
    for (const char* name : {"a", "b", "c"})
        handles.push_back(list.add([&calls, name](int n) { calls.push_back(name + std::to_string(n)); }));

    handles[1].reset();
    list.fire(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "c1"}));

    handles[1].reset();  // a second reset removes nothing more
    handles.erase(handles.begin());  // destroying removes too
    calls.clear();
    list.fire(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"c2"}));
    EXPECT_EQ(list.size(), 1u);
}

TEST(Subscriptions, MovingKeepsTheListenerAndAssigningRemovesTheOldOne) {
    ListenerList<> list;
    int first = 0, second = 0;
    Subscription held = list.add([&] { ++first; });
    Subscription moved = std::move(held);
    EXPECT_FALSE(held);
    list.fire();
    EXPECT_EQ(first, 1);

    moved = list.add([&] { ++second; });  // the first listener goes
    list.fire();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST(Subscriptions, AHandleMayOutliveItsList) {
    Subscription handle;
    {
        ListenerList<> list;
        handle = list.add([] {});
    }
    EXPECT_TRUE(handle);
    handle.reset();  // nothing left to remove: no crash, nothing thrown
    EXPECT_FALSE(handle);
}

TEST(Subscriptions, ListenersMayChangeTheListWhileItFires) {
    ListenerList<int> list;
    std::vector<std::string> calls;
    Subscription self, later, added;
    Subscription first = list.add([&](int n) { calls.push_back("first " + std::to_string(n)); });
    self = list.add([&](int) {
        calls.push_back("self");
        self.reset();  // once only
        later.reset();
        added = list.add([&](int) { calls.push_back("added"); });
    });
    later = list.add([&](int) { calls.push_back("later"); });

    list.fire(1);
    // The removed one is not called; the one added joins the next firing.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "self"}));
    calls.clear();
    list.fire(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "added"}));
}

TEST(Subscriptions, AThrowingListenerDoesNotStopTheOthersAndTheFirstErrorIsThrown) {
    ListenerList<> list;
    int called = 0;
    Subscription first = list.add([] { throw std::runtime_error("first"); });
    Subscription second = list.add([] { throw std::logic_error("second"); });
    Subscription other = list.add([&] { ++called; });
    try {
        list.fire();
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "first");
    }
    EXPECT_EQ(called, 1);
}

TEST(Subscriptions, AddingAndRemovingOnOtherThreadsWhileFiring) {
    ListenerList<> list;
    std::atomic<int> calls{0};
    Subscription steady = list.add([&] { ++calls; });
    std::thread churn([&] {
        for (int i = 0; i < 2000; ++i) Subscription passing = list.add([] {});
    });
    for (int i = 0; i < 2000; ++i) list.fire();
    churn.join();
    EXPECT_EQ(calls.load(), 2000);
    EXPECT_EQ(list.size(), 1u);
}

}  // namespace
