// Listener lists: registration order, changes to the list while it fires,
// and listeners that throw.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "vexa/model/listenerlist.h"

namespace {

using vexa::model::ListenerId;
using vexa::model::ListenerList;

TEST(ListenerList, ListenersMayChangeTheListWhileItFires) {
    ListenerList<int> list;
    std::vector<std::string> calls;
    ListenerId self = 0, later = 0;
    list.add([&](int n) { calls.push_back("first " + std::to_string(n)); });
    self = list.add([&](int) {
        calls.push_back("self");
        list.remove(self);  // once only
        list.remove(later);
        list.add([&](int) { calls.push_back("added"); });
    });
    later = list.add([&](int) { calls.push_back("later"); });

    list.fire(1);
    // The removed one is not called; the one added joins the next firing.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "self"}));
    calls.clear();
    list.fire(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "added"}));
    EXPECT_FALSE(list.remove(self));
}

TEST(ListenerList, AThrowingListenerDoesNotStopTheOthers) {
    ListenerList<> list;
    int called = 0;
    list.add([] { throw std::runtime_error("first"); });
    list.add([] { throw std::logic_error("second"); });
    list.add([&] { ++called; });
    try {
        list.fire();
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "first");
    }
    EXPECT_EQ(called, 1);
}

}  // namespace
