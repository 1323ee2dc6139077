// Only one copy of the program runs per user. A second start does not open a
// second main window: it wakes the running copy, which brings its main window
// to the front, and ends at once.
//
// The running copy holds the lock "TVO" (an flock on a file in the user's
// runtime directory, released by the system when the process ends, however
// it ends) and owns the wake-up event "start_vexa". The wake-up listener is a
// background thread that waits on the event and only calls its callback,
// which posts to the GUI thread; it never touches a window itself.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "vexa/core/namedevent.h"

namespace vexa {

inline constexpr const char* kRunningLockName = "TVO";
inline constexpr const char* kWakeUpEventName = "start_vexa";

// The guard's outcome in the first copy: the held lock and the owned event.
class RunningCopy {
public:
    RunningCopy(int lockFd, std::unique_ptr<NamedEvent> event);
    ~RunningCopy();
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;
    NamedEvent& wakeUpEvent() { return *event_; }

private:
    int lockFd_;
    std::unique_ptr<NamedEvent> event_;
};

// Takes the running-copy lock. When another copy holds it, signals that
// copy's wake-up event and answers nothing: the caller ends the process.
std::unique_ptr<RunningCopy> checkRunning();

// The running copy of this process, once checkRunning has succeeded.
RunningCopy* runningCopy();
void setRunningCopy(std::unique_ptr<RunningCopy> copy);

// The listening thread: calls `onWakeUp` each time the event is signalled,
// until stopped.
class WakeUpListener {
public:
    WakeUpListener(NamedEvent& event, std::function<void()> onWakeUp);
    ~WakeUpListener();  // stops
    void start();
    void stop();

private:
    NamedEvent& event_;
    std::function<void()> onWakeUp_;
    std::atomic<bool> stopped_{false};
    std::thread thread_;
};

}  // namespace vexa
