/*
 * Works out where the program's files lie from one starting point, the program directory, and
 * creates the log directory. The base, XML and log paths are derived from that directory on each
 * call, so an override set at run time moves them together. The override is shared state behind a
 * mutex, while the executable's own directory is looked up once and kept.
 */
#include "vexa/core/paths.h"

#include <mutex>
#include <system_error>

#include "vexa/core/errors.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"

namespace vexa {

namespace {

// Guards g_override; an empty g_override means that no override is set.
std::mutex g_mutex;
std::filesystem::path g_override;

// Falls back to the working directory when the link cannot be read.
std::filesystem::path executableDirectory() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path(ec);
    return exe.parent_path();
}

}  // namespace

std::filesystem::path programDirectory() {
    {
        std::lock_guard lock(g_mutex);
        if (!g_override.empty()) return g_override;
    }
    // The executable does not move during a run.
    static const std::filesystem::path own = executableDirectory();
    return own;
}

std::filesystem::path baseDirectory() { return programDirectory().parent_path(); }

void setProgramDirectory(const std::filesystem::path& directory) {
    std::lock_guard lock(g_mutex);
    // Made absolute now, so a later change of working directory has no effect: from /srv,
    // "bin/../app/" becomes "/srv/app/" and, after the step below, "/srv/app".
    g_override = directory.empty() ? directory : std::filesystem::absolute(directory).lexically_normal();
    // A trailing separator would make parent_path() answer the directory itself.
    if (!g_override.empty() && !g_override.has_filename()) g_override = g_override.parent_path();
}

std::filesystem::path getXmlfilePath(const std::string& name) {
    if (name == "configuration.xml" || name == "collection.xml" || name == "settings-data.xml")
        return baseDirectory() / "user-data" / "xml" / name;
    return programDirectory() / "xml" / name;
}

std::filesystem::path logDirectory() { return baseDirectory() / "log"; }

std::filesystem::path getLogfilePath(const std::string& name) { return logDirectory() / name; }

void createLogDirectory() {
    const std::filesystem::path dir = logDirectory();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // An existing directory is no error.
    if (ec || !std::filesystem::is_directory(dir))
        throw IOError(vexa::format(_I("Could not create the log directory %s: %s"), dir.string(),
                             (ec ? ec : std::make_error_code(std::errc::not_a_directory)).message()));
}

}  // namespace vexa
