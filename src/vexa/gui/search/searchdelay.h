// The delayed query of the search dialogs. Typing in a condition row asks
// for a query at every key; the timer thread lets the query run only once
// the user pauses: every request restarts a countdown, and the thread posts
// one update when it runs out.
//
// The thread shares only the countdown and the mark that an update is
// wanted with the GUI thread, both atomic. It never touches windows or
// collections: it calls the post function, which must only queue an event.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vexa::gui {

// The pause in milliseconds after which a search dialog queries: 0 for the
// setting `searchdelay` "0" (query at every change), 800 for "800", else
// 400. A missing or unreadable settings file counts as no setting.
int searchDelayMilliseconds();

class SearchDelayTimer {
public:
    static constexpr int kStepMs = 100;

    // Starts the thread; `post` runs on it each time a countdown ends.
    SearchDelayTimer(int delayMs, std::function<void()> post);
    // Stops the thread; it ends within one step (at once when it waits).
    ~SearchDelayTimer();
    SearchDelayTimer(const SearchDelayTimer&) = delete;
    SearchDelayTimer& operator=(const SearchDelayTimer&) = delete;

    // (Re)starts the countdown and marks an update as wanted.
    void request();
    // Forgets a pending update.
    void cancel();
    bool isPending() const { return wanted_.load(); }

private:
    void run();

    const int delayMs_;
    std::function<void()> post_;
    std::atomic<int> countdown_{0};
    std::atomic<bool> wanted_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;  // guarded by mutex_
    std::thread thread_;
};

}  // namespace vexa::gui
