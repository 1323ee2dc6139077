/*
 * An event that processes of one user can share by name, built on a Unix socket in the runtime
 * directory. The owner listens on the socket, and set() signals by connecting to it, so pending
 * signals are the connections waiting in the queue. wait() polls that socket together with an
 * eventfd, through which interrupt() ends the waiting.
 */
#include "vexa/core/namedevent.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "vexa/core/errors.h"

namespace vexa {

std::filesystem::path userRuntimeDirectory() {
    std::filesystem::path dir;
    if (const char* own = std::getenv("TESSIVO_RUNTIME_DIR"); own && *own) {
        dir = own;
    } else if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg) {
        dir = std::filesystem::path(xdg) / "tessivo";
    } else {
        dir = std::filesystem::path("/tmp") / ("tessivo-" + std::to_string(getuid()));
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    ::chmod(dir.c_str(), 0700);
    return dir;
}

namespace {

sockaddr_un addressOf(const std::filesystem::path& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string p = path.string();
    // sun_path must also hold the closing zero byte, so a path exactly as long as the array is
    // refused too.
    if (p.size() >= sizeof(addr.sun_path)) throw IOError("socket path too long: " + p);
    std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
    return addr;
}

}  // namespace

NamedEvent::NamedEvent(std::string name) : name_(std::move(name)) {
    path_ = userRuntimeDirectory() / (name_ + ".event");
    interruptFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

NamedEvent::~NamedEvent() {
    // Only an object that became the owner has listenFd_ set, so one that merely signals leaves
    // the socket file in place.
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        ::unlink(path_.c_str());
    }
    if (interruptFd_ >= 0) ::close(interruptFd_);
}

void NamedEvent::own() {
    if (listenFd_ >= 0) return;
    sockaddr_un addr = addressOf(path_);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw IOError(std::string("cannot create socket: ") + std::strerror(errno));
    ::unlink(path_.c_str());  // a socket left by an owner that ended
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0) {
        int err = errno;
        ::close(fd);
        throw IOError("cannot listen on " + path_.string() + ": " + std::strerror(err));
    }
    // Set only after bind and listen succeeded, so a failed own() leaves the object a non-owner
    // and may be tried again.
    listenFd_ = fd;
}

bool NamedEvent::set() {
    sockaddr_un addr = addressOf(path_);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // Connecting fails when nobody listens at the path, so a signal sent without an owner is not
    // kept for a later one.
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (ok) {
        char signal = 1;
        // MSG_NOSIGNAL turns a connection closed by the other side into an error result instead of
        // a SIGPIPE that could end the process.
        ok = ::send(fd, &signal, 1, MSG_NOSIGNAL) == 1;
    }
    ::close(fd);
    return ok;
}

bool NamedEvent::wait(std::optional<std::chrono::milliseconds> timeout) {
    if (listenFd_ < 0) return false;
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {interruptFd_, POLLIN, 0}};
    // For poll, -1 means no time limit and 0 means only a look at the present state.
    int ms = timeout ? static_cast<int>(timeout->count()) : -1;
    int n;
    do {
        n = ::poll(fds, 2, ms);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
    if (fds[1].revents & POLLIN) return false;  // interrupted; stays interrupted
    // Consume every signal pending now: one wait, one reset.
    bool signalled = false;
    for (;;) {
        int c = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (c < 0) break;
        signalled = true;
        ::close(c);
        // The listening socket itself is blocking, so accept4 is repeated only when another
        // connection is ready. After three set() calls, one wait takes all three and answers true,
        // and the next wait finds none of them.
        pollfd again = {listenFd_, POLLIN, 0};
        if (::poll(&again, 1, 0) <= 0) break;
    }
    return signalled;
}

void NamedEvent::interrupt() {
    if (interruptFd_ < 0) return;
    // An eventfd takes writes of exactly eight bytes. Nothing here reads the counter back, so it
    // stays readable and later waits end at once as well.
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t w = ::write(interruptFd_, &one, sizeof one);
}

}  // namespace vexa
