/*
 * Builds each debug line completely before taking g_logMutex, then prints it if verbose and
 * appends it to the file under that lock, so lines from different threads do not mix. A failure to
 * write the file is reported on the standard output and goes no further.
 */
#include "vexa/core/logger.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "vexa/core/globals.h"
#include "vexa/core/paths.h"

namespace vexa {

namespace {

std::atomic<bool> g_verbose{false};
// The change listener logs from its own thread: one line at a time.
std::mutex g_logMutex;

}  // namespace

void setVerbose(bool verbose) { g_verbose.store(verbose); }
bool isVerbose() { return g_verbose.load(); }

std::string formatLocalTime() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    // localtime_r fills the caller's own struct, so threads share no buffer. It counts years from
    // 1900 and months from 0, hence the additions below.
    localtime_r(&now, &t);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

void writeDebugLine(const std::vector<std::string>& parts) {
    std::string line = std::string(kProgramVersion) + " " + formatLocalTime() + " ";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) line += ", ";
        line += parts[i];
    }
    line += '\n';

    const std::filesystem::path file = getLogfilePath("debug.log");
    std::lock_guard lock(g_logMutex);
    if (isVerbose()) {
        std::fputs(line.c_str(), stdout);
        std::fflush(stdout);
    }
    int error = 0;
    if (std::FILE* f = std::fopen(file.c_str(), "ab")) {
        if (std::fwrite(line.data(), 1, line.size(), f) != line.size()) error = errno ? errno : EIO;
        // Buffered text may reach the file only at fclose, so its result counts too. An error
        // already noted from fwrite is kept, and EIO stands in when errno is 0.
        if (std::fclose(f) != 0 && !error) error = errno ? errno : EIO;
    } else {
        error = errno;
    }
    if (error) {
        std::printf("Error writing to debug.log, Error: %s: '%s'\n", std::strerror(error), file.c_str());
        std::fflush(stdout);
    }
}

}  // namespace vexa
