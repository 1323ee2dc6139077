// The names of changed tables as a database's update listener reports them
// from its thread, for tests that wait for another workstation's change.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

namespace tessivo::test {

class TableNameQueue {
public:
    void push(const std::string& table) {
        std::lock_guard lock(mutex_);
        names_.push_back(table);
        changed_.notify_all();
    }
    // The next table name, or empty after `timeout`.
    std::string pop(std::chrono::seconds timeout = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, timeout, [&] { return !names_.empty(); })) return {};
        std::string name = names_.front();
        names_.pop_front();
        return name;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> names_;
};

}  // namespace tessivo::test
