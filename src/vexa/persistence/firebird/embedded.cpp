/*
 * Prepares the files and environment variables that the embedded engine reads at start-up. The
 * configuration is written first if its content differs, then the lock directory is made private,
 * and the variables are set last, so a failure in any earlier step throws with the environment
 * unchanged.
 */
#include "vexa/persistence/firebird/embedded.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include <unistd.h>

#include "vexa/core/errors.h"

namespace vexa::fb {

namespace {

const char* const configText =
    "# Written by the program for its local database mode: lets several\n"
    "# processes of this user open one database file and see each other's events.\n"
    "ServerMode = SuperClassic\n";

// A missing or unreadable file gives an empty string, which differs from configText and so leads
// to a write.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void makeDirectories(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) throw IOError("cannot create directory " + dir.string() + ": " + ec.message());
}

}  // namespace

void prepareEmbeddedEnvironment(const std::filesystem::path& configRoot,
                                const std::filesystem::path& lockDir) {
    // Made absolute so that the exported paths stay right if the process later changes its working
    // directory.
    const std::filesystem::path root = std::filesystem::absolute(configRoot);
    const std::filesystem::path locks = std::filesystem::absolute(lockDir);
    makeDirectories(root);
    const std::filesystem::path conf = root / "firebird.conf";
    if (readAll(conf) != configText) {
        // Another process of this user may be reading the file right now:
        // replace it in one step.
        const std::filesystem::path tmp = root / ("firebird.conf." + std::to_string(::getpid()));
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            out << configText;
            // Flushing inside the block brings out write errors before the rename could put a
            // partial file in place.
            if (!out.flush()) throw IOError("cannot write " + tmp.string());
        }
        std::error_code ec;
        std::filesystem::rename(tmp, conf, ec);
        if (ec) {
            std::filesystem::remove(tmp, ec);
            throw IOError("cannot write " + conf.string());
        }
    }
    makeDirectories(locks);
    std::error_code ec;
    // Replaces the mode even of a directory that existed before.
    std::filesystem::permissions(locks, std::filesystem::perms::owner_all, ec);
    if (ec) throw IOError("cannot set the permissions of " + locks.string() + ": " + ec.message());
    ::setenv("FIREBIRD", root.c_str(), 1);
    ::setenv("FIREBIRD_LOCK", locks.c_str(), 1);
}

}  // namespace vexa::fb
