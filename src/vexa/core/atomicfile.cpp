#include "vexa/core/atomicfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <system_error>

namespace vexa {

namespace {

[[noreturn]] void fail(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

// The process's file creation mask, read without changing it: setting and
// restoring it with umask() would race with other threads creating files.
mode_t processUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    return 022;
}

}  // namespace

void replaceFileContents(const std::filesystem::path& path, std::string_view content) {
    std::filesystem::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    std::string tmpName = (dir / ("." + path.filename().string() + ".tmp-XXXXXX")).string();

    int fd = ::mkstemp(tmpName.data());
    if (fd < 0) fail(errno, tmpName);

    auto abandon = [&](int error, const std::string& what) {
        ::close(fd);
        ::unlink(tmpName.c_str());
        fail(error, what);
    };

    // mkstemp creates the file private to its owner; the replacement keeps
    // the permissions the old file had, or the usual ones for a new file.
    struct stat st {};
    mode_t mode;
    if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode = 0666 & ~processUmask();
    }
    if (::fchmod(fd, mode) != 0) abandon(errno, tmpName);

    const char* p = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            abandon(errno, tmpName);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) abandon(errno, tmpName);
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(tmpName.c_str());
        fail(error, tmpName);
    }
    if (::rename(tmpName.c_str(), path.c_str()) != 0) {
        int error = errno;
        ::unlink(tmpName.c_str());
        fail(error, path.string());
    }
}

}  // namespace vexa
