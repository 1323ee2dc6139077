#include "vexa/exchange/desktopopen.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "vexa/core/logger.h"

extern char** environ;

namespace vexa::exchange {

bool openWithDesktop(const std::string& target) {
    pid_t pid = 0;
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(target.c_str()), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        debug("DESKTOP: xdg-open could not be started for", target);
        return false;
    }
    // Some desktops keep xdg-open running as long as the document is open:
    // the GUI thread does not wait for it; a helper thread only reaps it.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);  // nothing else: the log belongs to the GUI thread
    }).detach();
    return true;
}

DocumentOpener desktopOpener() {
    return [](const std::filesystem::path& p) { return openWithDesktop(p.string()); };
}

std::filesystem::path uniqueTemporaryFile(const std::string& stem, const std::string& extension) {
    static std::atomic<unsigned> counter{0};
    const auto dir = std::filesystem::temp_directory_path();
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    for (;;) {
        const auto p = dir / (stem + "-" + std::to_string(getpid()) + "-" + std::to_string(now % 1000000) + "-" +
                              std::to_string(counter++) + extension);
        if (!std::filesystem::exists(p)) {
            std::ofstream(p, std::ios::binary);  // claim the name
            return p;
        }
    }
}

}  // namespace vexa::exchange
