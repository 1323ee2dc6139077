// Waiting for database events (POST_EVENT in triggers and procedures) on a
// connection of its own.
//
// Threads: the client library answers an event wait on a thread of its own.
// The callback only copies the answer and wakes the waiting thread; that
// thread computes the changes and queues the next wait, so no work runs on
// the library's thread. cancel() may be called from any thread.
//
// Counting: the server answers a wait with the total count of each event.
// The first answer, which arrives as soon as the constructor queues, is the
// baseline; every later answer is reported as the difference to the one
// before. The next wait is queued as soon as an answer arrives, so events
// posted while the caller handles an answer are counted in the next one.
// Events posted in one transaction arrive together once it commits; a
// rolled-back transaction posts nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vexa/persistence/firebird/error.h"

namespace vexa::fb {

class Events {
public:
    // Every registered name with the number of posts since the last answer.
    using Counts = std::map<std::string, std::uint32_t>;

    // Opens a connection to `database` and registers `names` (at least one,
    // each at most 255 bytes); events posted after the constructor returns
    // are counted. A lost connection never answers a wait, so a waiting
    // thread checks the connection every `connectionCheck`, and queues its
    // wait anew then (an answer lost on its way is made good that way).
    Events(const std::string& database, const std::string& user, const std::string& password,
           std::vector<std::string> names,
           std::chrono::milliseconds connectionCheck = std::chrono::seconds(10));
    // Cancels the wait and closes the connection.
    ~Events();
    Events(const Events&) = delete;
    Events& operator=(const Events&) = delete;

    // Blocks until at least one registered event was posted and committed
    // since the last answer, and answers the counts of every registered name
    // (0 for those not posted). Answers nullopt once cancel() was called.
    // Throws fb::Error (isConnectionLost()) when the connection is lost,
    // found at the next connection check; every later wait fails the same way.
    std::optional<Counts> wait();
    // As wait(), but gives up after `timeout` and then answers all counts 0.
    std::optional<Counts> waitFor(std::chrono::milliseconds timeout);
    // Makes a running wait() return nullopt promptly, and every later one at
    // once. Callable from any thread.
    void cancel();

    const std::vector<std::string>& names() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vexa::fb
