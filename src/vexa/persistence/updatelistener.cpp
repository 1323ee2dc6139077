#include "vexa/persistence/updatelistener.h"

#include <exception>
#include <optional>

#include "vexa/core/logger.h"

namespace vexa::persistence {

namespace {

void logListenerError(const std::string& text) {
    debug("UpdateListener.run(): Listener raises exception:\n" + text);
}

std::string connectionString(const std::string& server, const std::string& path) {
    return server.empty() ? path : server + ":" + path;
}

}  // namespace

UpdateListener::UpdateListener(std::vector<std::string> eventNames, const std::string& server,
                               const std::string& path, const std::string& account, const std::string& password,
                               Function function, std::chrono::milliseconds connectionCheck)
    : events_(connectionString(server, path), account, password, std::move(eventNames), connectionCheck),
      function_(std::move(function)) {}

UpdateListener::~UpdateListener() {
    // A started thread holds a reference to this object until its loop has
    // ended, which takes stop(); this only guards against a thread left over.
    bool joinable = false;
    {
        std::lock_guard<std::mutex> lock(threadMutex_);
        joinable = thread_.joinable();
    }
    if (joinable) stop();
}

void UpdateListener::start() {
    std::lock_guard<std::mutex> lock(threadMutex_);
    if (thread_.joinable() || running_.load()) return;
    running_.store(true);
    // The thread keeps the listener alive until its loop has ended, also
    // when stop() came from the listener's own thread and could not join.
    thread_ = std::thread([self = shared_from_this()] { self->run(); });
}

void UpdateListener::run() {
    debug("UpdateListener.run(): starting thread");
    auto stopped = [this] {
        std::lock_guard<std::mutex> lock(stopMutex_);
        return stopped_;
    };
    while (!stopped()) {
        std::optional<Counts> counts;
        try {
            counts = events_.wait();
        } catch (const std::exception& e) {
            logListenerError(e.what());
            pauseUnlessStopped(errorPause);
            continue;
        } catch (...) {
            logListenerError("unknown error");
            pauseUnlessStopped(errorPause);
            continue;
        }
        // No answer: the wait was cancelled, which only stop() does.
        if (!counts || stopped()) continue;
        try {
            function_(*counts);
        } catch (const std::exception& e) {
            logListenerError(e.what());
        } catch (...) {
            logListenerError("unknown error");
        }
    }
    debug("UpdateListener.run(): Stopped.");
    running_.store(false);
}

void UpdateListener::stop() {
    {
        std::lock_guard<std::mutex> lock(stopMutex_);
        if (!stopped_) debug("UpdateListener.stop(): Stopping...");
        stopped_ = true;
    }
    stopSignal_.notify_all();
    events_.cancel();
    std::lock_guard<std::mutex> lock(threadMutex_);
    if (!thread_.joinable()) return;
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();  // ends once the current call returns to the loop
    else
        thread_.join();
}

void UpdateListener::pauseUnlessStopped(std::chrono::milliseconds pause) {
    std::unique_lock<std::mutex> lock(stopMutex_);
    stopSignal_.wait_for(lock, pause, [this] { return stopped_; });
}

}  // namespace vexa::persistence
