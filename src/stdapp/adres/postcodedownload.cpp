#include "stdapp/adres/postcodedownload.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <memory>
#include <vector>

#include "vexa/core/logger.h"
#include "vexa/core/platform.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"

namespace fs = std::filesystem;

namespace stdapp::adres {

namespace {

const char* const kDownloadFailed = _N(
    "Unable to download postalcode.zip. Please try again later. If the problem keeps existing, please contact "
    "Quennick Software");
const char* const kNothingReceived = _N(
    "postalcode.zip not found. Invalid file format. Please try to download again. If the problem keeps existing, "
    "please contact Quennick Software");
const char* const kInvalidArchive = _N(
    "Unable to open postalcode.zip. Invalid file format. Please try to download again. If the problem keeps "
    "existing, please contact Quennick Software");
const char* const kInstalled = _N(
    "Download and install of Postalcode database was successful. \nChanges made wil not take effect until you "
    "restart TVO");

// Ends the busy notice once: before a message, or when leaving early.
class BusyGuard {
public:
    BusyGuard(BusyNotice& busy, const std::string& message) : busy_(busy) { busy_.start(message); }
    ~BusyGuard() { end(); }
    void end() {
        if (active_) busy_.end();
        active_ = false;
    }

private:
    BusyNotice& busy_;
    bool active_ = true;
};

// A temporary file removed when it goes out of scope unless released.
class TempFile {
public:
    // Creates an empty file named after `pattern` (ending in XXXXXX).
    explicit TempFile(const fs::path& pattern) {
        std::string name = pattern.string();
        fd_ = ::mkstemp(name.data());
        if (fd_ >= 0) path_ = name;
    }
    ~TempFile() {
        close();
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool ok() const { return fd_ >= 0 || !path_.empty(); }
    int fd() const { return fd_; }
    const fs::path& path() const { return path_; }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    // Keeps the file: the caller has linked it into place or removes it.
    void forget() { path_.clear(); }

private:
    int fd_ = -1;
    fs::path path_;
};

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::size_t toFile(char* data, std::size_t size, std::size_t count, void* fd) {
    return writeAll(*static_cast<int*>(fd), data, size * count) ? size * count : 0;
}

// Fetches `url` into the open file `fd`. False when the server cannot be
// reached, the transfer breaks off, or the server answers an error status.
bool fetch(const std::string& url, int fd) {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return false;
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    // A transfer that stalls below 1 byte a second for a minute is given up.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, toFile);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &fd);
    CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        vexa::debug("postal code download failed", url, curl_easy_strerror(rc));
        return false;
    }
    return true;
}

// The entry's path below the working directory, or none when it is absolute,
// empty or climbs out with "..".
std::optional<fs::path> safeRelativePath(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) return std::nullopt;
    fs::path p = fs::path(name).lexically_normal();
    if (p.empty() || p.is_absolute()) return std::nullopt;
    for (const auto& part : p)
        if (part == "..") return std::nullopt;
    return p;
}

struct Unpacked {
    std::unique_ptr<TempFile> file;  // the entry's contents, beside its target
    fs::path target;
};

// Makes `path` and its missing parents, remembering each one it made.
void makeDirectories(const fs::path& path, std::vector<fs::path>& made) {
    std::vector<fs::path> missing;
    std::error_code ec;
    for (fs::path p = path; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) missing.push_back(p);
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (fs::create_directory(*it, ec)) made.push_back(*it);
    }
}

// Reads every file entry of the archive at `zipPath` into a temporary file
// beside its target in `dir`, making the directories the entries need (each
// one made is added to `madeDirs`). False when the archive or one of its
// entries cannot be read whole.
bool unpackAll(const fs::path& zipPath, const fs::path& dir, std::vector<Unpacked>& out,
               std::vector<fs::path>& madeDirs) {
    int err = 0;
    std::unique_ptr<zip_t, decltype(&zip_discard)> archive(zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err),
                                                           zip_discard);
    if (!archive) {
        vexa::debug("postal code archive cannot be opened, libzip error", err);
        return false;
    }
    zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* rawName = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!rawName) return false;
        std::string name = rawName;
        auto rel = safeRelativePath(name);
        if (!rel) {
            vexa::debug("postal code archive: entry outside the working directory skipped", name);
            continue;
        }
        fs::path target = dir / *rel;
        std::error_code ec;
        if (name.back() == '/') {
            makeDirectories(target, madeDirs);
            continue;
        }
        if (fs::exists(fs::symlink_status(target, ec))) {
            vexa::debug("postal code archive: existing file kept", target.string());
            continue;
        }
        makeDirectories(target.parent_path(), madeDirs);
        auto tmp = std::make_unique<TempFile>(target.parent_path() / (target.filename().string() + ".part-XXXXXX"));
        if (tmp->fd() < 0) return false;
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> entry(
            zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0), zip_fclose);
        if (!entry) return false;
        std::vector<char> buffer(1 << 16);
        for (;;) {
            // A damaged entry (bad data or checksum) answers -1 here.
            zip_int64_t n = zip_fread(entry.get(), buffer.data(), buffer.size());
            if (n < 0) return false;
            if (n == 0) break;
            if (!writeAll(tmp->fd(), buffer.data(), static_cast<std::size_t>(n))) return false;
        }
        if (::fsync(tmp->fd()) != 0) return false;
        tmp->close();
        out.push_back({std::move(tmp), target});
    }
    return true;
}

}  // namespace

bool isPostalCodeDownloadOffered(const fs::path& workingDirectory) {
    std::error_code ec;
    return !fs::exists(fs::symlink_status(workingDirectory / kPostalCodeFileName, ec));
}

DownloadResult downloadPostalCodeDatabase(const std::string& url, const fs::path& workingDirectory,
                                          BusyNotice& busy) {
    BusyGuard guard(busy, _I("Please wait, this can take some moments ..."));
    auto fail = [&](DownloadResult result, const char* message) {
        guard.end();
        vexa::gui::errormessage(message, _I("Error"));
        return result;
    };

    TempFile archive(vexa::tempDirectory() / "postalcode.zip-XXXXXX");
    if (archive.fd() < 0 || url.empty() || !fetch(url, archive.fd()))
        return fail(DownloadResult::DownloadFailed, kDownloadFailed);
    archive.close();
    std::error_code ec;
    if (fs::file_size(archive.path(), ec) == 0 || ec) return fail(DownloadResult::NothingReceived, kNothingReceived);

    std::vector<Unpacked> files;
    std::vector<fs::path> madeDirs;
    if (!unpackAll(archive.path(), workingDirectory, files, madeDirs)) {
        // Nothing of a broken archive stays: its files and the directories made for them.
        files.clear();
        for (auto it = madeDirs.rbegin(); it != madeDirs.rend(); ++it) fs::remove(*it, ec);
        return fail(DownloadResult::InvalidArchive, kInvalidArchive);
    }
    // Every entry is complete: link each into place. link() never replaces
    // a file that appeared meanwhile.
    for (auto& f : files) {
        if (::link(f.file->path().c_str(), f.target.c_str()) != 0)
            vexa::debug("postal code archive: not installed", f.target.string(), std::strerror(errno));
    }
    files.clear();  // removes the temporary names

    guard.end();
    vexa::gui::infomessage(_I(kInstalled), _I("Info"));
    return DownloadResult::Installed;
}

}  // namespace stdapp::adres
