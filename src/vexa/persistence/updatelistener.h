// The change listener: a background thread that waits for database events
// on a connection of its own and hands every answer (the count of each
// registered event since the previous answer) to one function, which for
// the program is Database::onUpdate.
//
// Threads: the function runs on the listener's thread. Whatever it does
// with windows or collections it must hand to the GUI thread (post an
// event); the listener never touches them itself. An error of the wait or
// of the function is logged and the loop goes on, so the listener never
// ends the program; after a failing wait it pauses a moment (interruptible
// by stop) so that a lost connection does not make it spin.
//
// Stopping: stop() sets the stopped flag and cancels the wait, which makes
// a waiting call return at once, then joins the thread. The client library
// catches SIGTERM for itself, so this is the only way the thread ends: the
// owner must call stop() before the program ends (the running thread holds a
// reference to the listener, so dropping the owner's does not stop it).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "vexa/persistence/firebird/events.h"

namespace vexa::persistence {

class UpdateListener : public std::enable_shared_from_this<UpdateListener> {
public:
    using Counts = fb::Events::Counts;
    using Function = std::function<void(const Counts&)>;

    // How long the loop pauses after a failing wait.
    static constexpr std::chrono::milliseconds errorPause{1000};

    // Connects to "server:path" (to the local file `path` when `server` is
    // empty) and registers `eventNames`; events posted once the constructor
    // has returned are counted. A lost connection is found within
    // `connectionCheck`. Throws fb::Error when the connection fails.
    // Create it with std::make_shared: the running thread shares ownership.
    UpdateListener(std::vector<std::string> eventNames, const std::string& server, const std::string& path,
                   const std::string& account, const std::string& password, Function function,
                   std::chrono::milliseconds connectionCheck = std::chrono::seconds(10));
    // Stops and joins the thread when it still runs.
    ~UpdateListener();
    UpdateListener(const UpdateListener&) = delete;
    UpdateListener& operator=(const UpdateListener&) = delete;

    // Starts the thread running run(); at most once.
    void start();
    // The thread's body: waits and passes the counts to the function until
    // stopped.
    void run();
    // Sets the stopped flag, cancels the wait and joins the thread (from the
    // listener's own thread it lets the thread end after the current call
    // instead). Callable more than once.
    void stop();
    // Whether the thread has been started and has not ended yet.
    bool isRunning() const { return running_.load(); }

private:
    // Waits up to `pause` unless stop() comes first.
    void pauseUnlessStopped(std::chrono::milliseconds pause);

    fb::Events events_;
    Function function_;
    std::mutex threadMutex_;  // guards thread_
    std::thread thread_;
    std::atomic<bool> running_{false};

    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    bool stopped_ = false;  // guarded by stopMutex_
};

}  // namespace vexa::persistence
