// A named, automatically resetting event shared by the processes of one user:
// the way a second start of the program wakes the copy that already runs.
//
// The event lives in a local (Unix domain) socket under the user's runtime
// directory. The process that owns the event listens on it; `set` from any
// other process connects and leaves one byte. Signals that arrive before the
// owner first waits stay queued in the socket, and one wait consumes every
// signal pending at that moment (automatic reset).
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace vexa {

// The directory for the program's per-user locks and sockets: the
// environment value TESSIVO_RUNTIME_DIR when set, else "tessivo" under
// XDG_RUNTIME_DIR, else "/tmp/tessivo-<uid>". Created (mode 0700) on demand.
std::filesystem::path userRuntimeDirectory();

class NamedEvent {
public:
    // Opens the event of this name for signalling.
    explicit NamedEvent(std::string name);
    ~NamedEvent();
    NamedEvent(const NamedEvent&) = delete;
    NamedEvent& operator=(const NamedEvent&) = delete;

    // Becomes the event's owner, the one process that waits on it. A stale
    // socket of an owner that ended is replaced. Throws vexa::IOError.
    void own();
    bool isOwner() const { return listenFd_ >= 0; }

    // Signals the event; false when no process owns it.
    bool set();

    // Owner only: blocks until the event is signalled (true), the timeout
    // passes (false), or `interrupt` is called (false).
    bool wait(std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    // A wait with no time: whether a signal is pending (and consumes it).
    bool isSet() { return wait(std::chrono::milliseconds(0)); }
    // Makes a running or later wait return false. Safe from any thread.
    void interrupt();

    const std::filesystem::path& socketPath() const { return path_; }

private:
    std::string name_;
    std::filesystem::path path_;
    int listenFd_ = -1;
    int interruptFd_ = -1;  // eventfd
};

}  // namespace vexa
