#include "vexa/core/streamredirect.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "vexa/core/logfilewriter.h"
#include "vexa/core/paths.h"

namespace vexa {

namespace {

bool redirect(int target, const std::filesystem::path& file) {
    bool ok = true;
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        ok = false;
        appendToFile("error.log", "Error while writing to " + file.string() + ".\n");
        fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (fd < 0) return false;
    }
    // dup2 leaves the close-on-exec flag off, so child processes write to
    // the logs as well.
    ::dup2(fd, target);
    ::close(fd);
    return ok;
}

}  // namespace

bool redirectStandardStreams() {
    return redirectStandardStreams(getLogfilePath("stdoutlog.log"), getLogfilePath("stderrlog.log"));
}

bool redirectStandardStreams(const std::filesystem::path& stdoutFile, const std::filesystem::path& stderrFile) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    bool ok = redirect(STDOUT_FILENO, stdoutFile);
    ok = redirect(STDERR_FILENO, stderrFile) && ok;
    // A file makes stdout fully buffered; line buffering keeps the log
    // current should the program end abruptly.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    return ok;
}

}  // namespace vexa
