/*
 * Appends text through raw file descriptors, opening and closing the file on each call;
 * LogFileWriter adds a second file that takes a note when the first fails.
 */
#include "vexa/core/logfilewriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace vexa {

bool appendToFile(const std::filesystem::path& path, std::string_view text) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const char* p = text.data();
    std::size_t left = text.size();
    bool ok = true;
    // write may take only part of the text: if 4 of 10 bytes went out, the next round starts at
    // the fifth with 6 left.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // close may overwrite errno, so the error of a failed write is kept across it.
    int saved = errno;
    if (::close(fd) != 0 && ok) return false;
    errno = saved;
    return ok;
}

LogFileWriter::LogFileWriter(std::filesystem::path path, std::filesystem::path errorLog)
    : path_(std::move(path)), errorLog_(std::move(errorLog)) {}

bool LogFileWriter::write(std::string_view text) const {
    if (appendToFile(path_, text)) return true;
    appendToFile(errorLog_, "Error while writing to " + path_.string() + ".\n");
    return false;
}

}  // namespace vexa
