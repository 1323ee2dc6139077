/*
 * Lets the first copy hold a file lock and makes later ones signal it and give up. RunningCopy
 * keeps the lock's descriptor open for as long as it lives. WakeUpListener only refers to the
 * event, so it must be stopped before the RunningCopy that owns the event is destroyed.
 */
#include "vexa/core/checkrunning.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

#include "vexa/core/logger.h"

namespace vexa {

namespace {
std::unique_ptr<RunningCopy> g_runningCopy;
}

RunningCopy::RunningCopy(int lockFd, std::unique_ptr<NamedEvent> event) : lockFd_(lockFd), event_(std::move(event)) {}

RunningCopy::~RunningCopy() {
    // The event goes before the lock, so no new copy can get the lock while this one still holds
    // its event.
    event_.reset();
    if (lockFd_ >= 0) ::close(lockFd_);  // releases the lock
}

std::unique_ptr<RunningCopy> checkRunning() {
    debug("Checking for another running TVO...");
    const auto lockPath = userRuntimeDirectory() / (std::string(kRunningLockName) + ".lock");
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Without a lock file the guard cannot work; do not stop the user.
        debug("Cannot open the running-copy lock", lockPath);
        // The -1 marks a guard without a lock. The caller still gets an object and goes on, but
        // the event is not owned.
        return std::make_unique<RunningCopy>(-1, std::make_unique<NamedEvent>(kWakeUpEventName));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        debug("Detected another running TVO, closing...");
        NamedEvent(kWakeUpEventName).set();
        return nullptr;
    }
    auto event = std::make_unique<NamedEvent>(kWakeUpEventName);
    event->own();
    return std::make_unique<RunningCopy>(fd, std::move(event));
}

RunningCopy* runningCopy() { return g_runningCopy.get(); }
void setRunningCopy(std::unique_ptr<RunningCopy> copy) { g_runningCopy = std::move(copy); }

WakeUpListener::WakeUpListener(NamedEvent& event, std::function<void()> onWakeUp)
    : event_(event), onWakeUp_(std::move(onWakeUp)) {}

WakeUpListener::~WakeUpListener() { stop(); }

void WakeUpListener::start() {
    if (thread_.joinable()) return;
    thread_ = std::thread([this] {
        while (!stopped_.load()) {
            try {
                // stop() also ends the wait, so the flag is tested again before the callback.
                if (event_.wait() && !stopped_.load()) onWakeUp_();
            } catch (const std::exception& e) {
                std::printf("Error: %s\n", e.what());
            }
        }
    });
}

void WakeUpListener::stop() {
    // Set before the interrupt, or the woken thread could see false and wait again. It is never
    // cleared, so a stopped listener cannot be restarted.
    stopped_.store(true);
    event_.interrupt();
    if (thread_.joinable()) thread_.join();
}

}  // namespace vexa
