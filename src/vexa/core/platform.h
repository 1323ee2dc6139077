// What the program takes from its platform: the names of this computer and
// its user, the temporary and documents directories, and the desktop's open
// call for documents, web addresses and "mailto:" links.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace vexa {

// The environment value COMPUTERNAME when set, else the host name.
std::string computerName();
// The environment value USERNAME when set, else the login name of the user
// running the program.
std::string userName();
// The environment value TEMP when set, else the system's temporary directory.
std::filesystem::path tempDirectory();
// The user's documents directory: the desktop's own (XDG) choice while the
// toolkit runs, else "Documents" in the home directory.
std::filesystem::path documentsDirectory();

// Opens a file with its default application, or a web address, "mailto:" or
// other link with the desktop's handler. Answers false when the file does
// not exist or nothing could be started.
bool openWithDesktop(const std::string& pathOrUrl);

// Whether `text` is a link ("scheme:...") rather than a file path.
bool looksLikeUrl(const std::string& text);

// Replaces the desktop's open call for the lifetime of this object (tests,
// batch work) and restores the previous one afterwards.
class ScopedDesktopOpener {
public:
    using Opener = std::function<bool(const std::string&)>;
    explicit ScopedDesktopOpener(Opener opener);
    ~ScopedDesktopOpener();
    ScopedDesktopOpener(const ScopedDesktopOpener&) = delete;
    ScopedDesktopOpener& operator=(const ScopedDesktopOpener&) = delete;

private:
    Opener previous_;
};

}  // namespace vexa
