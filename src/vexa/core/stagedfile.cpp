/*
 * Files a copy in two steps: stage clears old leftovers, copies and syncs under a temporary name,
 * then place tries free names until a rename wins one. The state lies in two paths: temporary_
 * alone means waiting, placed_ set means filed, both empty means moved from or discarded. The
 * destructor reads that state and deletes a copy that is still waiting, so the object must live
 * until place has succeeded. Looking for a free name is only a guess; the rename or link that
 * refuses an existing name decides.
 */
#include "vexa/core/stagedfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>
#include <utility>

#include "vexa/core/logger.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"

namespace vexa {

namespace fs = std::filesystem;

namespace {

constexpr const char* kStagedPrefix = ".import-";
constexpr const char* kStagedSuffix = ".part";
// randomSuffix and isStagedFileName share this length, so a full name has 8 + 10 + 5 = 23
// characters. After a change, copies left under the former length are no longer recognised as
// stale.
constexpr std::size_t kRandomLength = 10;

void flush(const fs::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error(std::strerror(errno));
    const int result = ::fsync(fd);
    // Kept before close, which may overwrite errno.
    const int saved = errno;
    ::close(fd);
    // Directories on some file systems cannot be synchronised; their entries are still written.
    if (result != 0 && !((flags & O_DIRECTORY) && (saved == EINVAL || saved == EBADF)))
        throw std::runtime_error(std::strerror(saved));
}

std::string randomSuffix() {
    static std::mt19937_64 generator{std::random_device{}()};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    // The - 1 leaves out the terminating zero of the array, so the index runs from 0 to 35.
    for (std::size_t i = 0; i < kRandomLength; ++i) suffix += letters[generator() % (sizeof letters - 1)];
    return suffix;
}

// Gives `from` the name `to` in the same directory unless `to` exists.
// Answers false when `to` exists; throws on other failures.
bool renameWithoutReplacing(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    // Only these errors mean that the rename flag is not supported here and the link is worth
    // trying; any other is a real failure.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) throw std::runtime_error(std::strerror(errno));
    // A file system without that rename: a hard link fails on an existing name too.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    throw std::runtime_error(std::strerror(errno));
}

}  // namespace

fs::path freeFileName(const fs::path& directory, const std::string& name) {
    std::error_code error;
    fs::path candidate = directory / name;
    const fs::path plain(name);
    // exists follows links and answers false for a dangling one, so is_symlink is asked too. Only
    // the last extension is split off: a taken "a.tar.gz" becomes "a.tar (2).gz".
    for (int n = 2; fs::exists(candidate, error) || fs::is_symlink(candidate, error); ++n)
        candidate = directory / (plain.stem().string() + " (" + std::to_string(n) + ")" + plain.extension().string());
    return candidate;
}

std::optional<StagedFile> StagedFile::stage(const fs::path& source, const fs::path& directory, std::string& error) {
    std::error_code failure;
    if (!fs::is_regular_file(source, failure)) {
        error = vexa::format(_I("The file %s does not exist"), source.string());
        return std::nullopt;
    }
    fs::create_directories(directory, failure);
    if (failure) {
        error = directory.string() + ": " + failure.message();
        return std::nullopt;
    }
    // What an earlier run that stopped halfway left here goes first.
    removeStaleStagedFiles(directory);
    const fs::path temporary = directory / (kStagedPrefix + randomSuffix() + kStagedSuffix);
    fs::copy_file(source, temporary, fs::copy_options::none, failure);
    if (failure) {
        // The message is built first because the removal below reuses `failure`.
        error = temporary.string() + ": " + failure.message();
        fs::remove(temporary, failure);
        return std::nullopt;
    }
    // From here the object owns the copy, so leaving early deletes it.
    StagedFile staged(directory, temporary);
    try {
        flush(temporary, O_RDONLY);
    } catch (const std::exception& e) {
        error = temporary.string() + ": " + e.what();
        return std::nullopt;  // `staged` removes the copy
    }
    return staged;
}

// A moved-from path need not be empty, so exchange empties both explicitly. Otherwise the
// destructor of the source could delete the file that the new object now owns.
StagedFile::StagedFile(StagedFile&& other) noexcept
    : directory_(std::move(other.directory_)),
      temporary_(std::exchange(other.temporary_, {})),
      placed_(std::exchange(other.placed_, {})) {}

StagedFile::~StagedFile() {
    if (placed_.empty()) discard();
}

void StagedFile::discard() {
    std::error_code ignored;
    // Once placed, the copy no longer goes by its temporary name, so just one of the two removals
    // runs. Clearing both paths makes a second call do nothing and a later place refuse.
    if (!temporary_.empty() && placed_.empty()) fs::remove(temporary_, ignored);
    if (!placed_.empty()) fs::remove(placed_, ignored);
    temporary_.clear();
    placed_.clear();
}

std::optional<fs::path> StagedFile::place(const std::string& name, std::string& error) {
    if (temporary_.empty() || !placed_.empty()) {
        error = "the copy was placed or removed before";
        return std::nullopt;
    }
    try {
        // Another workstation may take the free name at the same moment: try the next one.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const fs::path target = freeFileName(directory_, name);
            if (renameWithoutReplacing(temporary_, target)) {
                placed_ = target;
                // Syncing the file covered its contents; the new name is an entry of the
                // directory, which needs its own sync.
                flush(directory_, O_RDONLY | O_DIRECTORY);
                return placed_;
            }
        }
        error = name + ": no free name";
    } catch (const std::exception& e) {
        error = name + ": " + e.what();
    }
    return std::nullopt;
}

bool isStagedFileName(const std::string& name) {
    const std::string prefix = kStagedPrefix, suffix = kStagedSuffix;
    // Checked first, because the subtraction and the indexing below rely on the exact length.
    if (name.size() != prefix.size() + kRandomLength + suffix.size()) return false;
    if (name.compare(0, prefix.size(), prefix) != 0 || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < prefix.size() + kRandomLength; ++i)
        if (!((name[i] >= 'a' && name[i] <= 'z') || (name[i] >= '0' && name[i] <= '9'))) return false;
    return true;
}

int removeStaleStagedFiles(const fs::path& directory, std::chrono::seconds age) {
    int removed = 0;
    std::error_code error;
    fs::directory_iterator entries(directory, error);
    if (error) return 0;
    // With an age of 60 seconds, a copy written 61 seconds ago goes and one written 59 seconds ago
    // stays.
    const auto limit = fs::file_time_type::clock::now() - age;
    for (const fs::directory_entry& entry : entries) {
        std::error_code failure;
        if (!isStagedFileName(entry.path().filename().string())) continue;
        // is_regular_file looks through a link at its target, so links are excluded separately.
        if (!entry.is_regular_file(failure) || entry.is_symlink(failure)) continue;
        const auto written = entry.last_write_time(failure);
        if (failure || written > limit) continue;
        // False without an error means the entry was already gone, which is neither counted nor
        // logged.
        if (fs::remove(entry.path(), failure)) {
            ++removed;
            vexa::debug("FILING: left-over temporary copy removed:", entry.path().string());
        } else if (failure) {
            vexa::debug("FILING: left-over temporary copy not removed:", entry.path().string(), failure.message());
        }
    }
    return removed;
}

}  // namespace vexa
