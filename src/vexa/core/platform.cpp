/*
 * Answers questions about the computer, the user and the standard directories, and hands documents
 * and links to the desktop. The names and the temporary directory come from environment values
 * first and from system calls only when those are unset or empty. Opening goes through a
 * replaceable function shared by the whole process under a mutex; while it is empty, the toolkit's
 * launch calls are used.
 */
#include "vexa/core/platform.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

namespace vexa {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Looks up the effective user. getpwuid_r answers 0 with a null result for an id without an entry,
// so both are tested before USER is tried.
std::string loginName() {
    std::vector<char> buf(16384);
    struct passwd pw {};
    struct passwd* result = nullptr;
    if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &result) == 0 && result) return pw.pw_name;
    return environment("USER");
}

// Existence is tested first, so an existing file whose name looks like "ab:c" opens as a file.
bool desktopOpen(const std::string& target) {
    std::error_code ec;
    if (std::filesystem::exists(target, ec)) return wxLaunchDefaultApplication(wxString::FromUTF8(target));
    if (looksLikeUrl(target)) return wxLaunchDefaultBrowser(wxString::FromUTF8(target));
    return false;
}

std::mutex g_openerMutex;
ScopedDesktopOpener::Opener g_opener;

}  // namespace

std::string computerName() {
    std::string name = environment("COMPUTERNAME");
    if (!name.empty()) return name;
    // One byte less is offered and the array starts zeroed, so a cut-off name still ends in a
    // null.
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0) return host;
    return {};
}

std::string userName() {
    std::string name = environment("USERNAME");
    return name.empty() ? loginName() : name;
}

std::filesystem::path tempDirectory() {
    std::string temp = environment("TEMP");
    if (!temp.empty()) return temp;
    std::error_code ec;
    std::filesystem::path p = std::filesystem::temp_directory_path(ec);
    return ec ? std::filesystem::path("/tmp") : p;
}

std::filesystem::path documentsDirectory() {
    // The toolkit's standard paths need a running application.
    if (wxTheApp) return std::filesystem::path(wxStandardPaths::Get().GetDocumentsDir().utf8_string());
    std::string home = environment("HOME");
    if (home.empty()) {
        std::vector<char> buf(16384);
        struct passwd pw {};
        struct passwd* result = nullptr;
        if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &result) == 0 && result) home = pw.pw_dir;
    }
    return std::filesystem::path(home) / "Documents";
}

bool looksLikeUrl(const std::string& text) {
    // A scheme is a letter followed by letters, digits, "+", "-" or "."; one
    // letter alone would be a drive name, which a path never has here anyway.
    std::size_t colon = text.find(':');
    // "mailto:a@b" has its colon at 6 and passes; "C:\x" has it at 1 and fails, and "notes/a:b"
    // fails below at the slash.
    if (colon == std::string::npos || colon < 2) return false;
    if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

bool openWithDesktop(const std::string& pathOrUrl) {
    ScopedDesktopOpener::Opener opener;
    {
        // The opener is copied and then called without the lock, so it may itself call
        // openWithDesktop or create a ScopedDesktopOpener without deadlock.
        std::lock_guard lock(g_openerMutex);
        opener = g_opener;
    }
    return opener ? opener(pathOrUrl) : desktopOpen(pathOrUrl);
}

ScopedDesktopOpener::ScopedDesktopOpener(Opener opener) {
    std::lock_guard lock(g_openerMutex);
    previous_ = std::exchange(g_opener, std::move(opener));
}

// Puts back what was set at construction, so nested objects must end in reverse order of creation.
ScopedDesktopOpener::~ScopedDesktopOpener() {
    std::lock_guard lock(g_openerMutex);
    g_opener = std::move(previous_);
}

}  // namespace vexa
