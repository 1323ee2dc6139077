#include "support/runtime_support.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <memory>

#include "vexa/core/paths.h"

namespace tessivo::test {

namespace {

// Every test of this binary runs in a temporary installed tree (its own log
// directory, the source tree's description files and data) rather than
// beside the test binary.
class LogsInTempDir : public ::testing::Environment {
public:
    void SetUp() override {
        dir_ = std::make_unique<TempDir>();
        std::filesystem::create_directories(dir_->path() / "bin");
        // The shipped description files and data, where an installed tree has them.
        std::filesystem::create_directory_symlink(TESSIVO_SOURCE_DIR "/xml", dir_->path() / "bin" / "xml");
        linkData(dir_->path() / "data");
        vexa::setProgramDirectory(dir_->path() / "bin");
        vexa::createLogDirectory();
    }
    void TearDown() override {
        vexa::setProgramDirectory({});
        dir_.reset();
    }

private:
    // The source tree's data, except the icons: the build copies those from
    // the icon theme into its own data tree.
    static void linkData(const std::filesystem::path& data) {
        std::filesystem::create_directory(data);
        for (const auto& entry : std::filesystem::directory_iterator(TESSIVO_SOURCE_DIR "/data"))
            if (entry.path().filename() != "icons")
                std::filesystem::create_symlink(entry.path(), data / entry.path().filename());
        std::filesystem::create_directory_symlink(TESSIVO_BUILD_DATA_DIR "/icons", data / "icons");
    }

    std::unique_ptr<TempDir> dir_;
};

}  // namespace

void logIntoTemporaryDirectory() { ::testing::AddGlobalTestEnvironment(new LogsInTempDir); }

void ProgramDirTest::SetUp() {
    previous_ = vexa::programDirectory();
    std::filesystem::create_directories(dir_.path() / "bin");
    vexa::setProgramDirectory(dir_.path() / "bin");
    vexa::createLogDirectory();
}

void ProgramDirTest::TearDown() { vexa::setProgramDirectory(previous_); }

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) previous_ = old;
    if (value)
        ::setenv(name_.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
    if (previous_)
        ::setenv(name_.c_str(), previous_->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

ScopedCurrentDir::ScopedCurrentDir(const std::filesystem::path& dir) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
}

ScopedCurrentDir::~ScopedCurrentDir() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
}

ScopedFileSizeLimit::ScopedFileSizeLimit(unsigned long bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{};
    ::getrlimit(RLIMIT_FSIZE, &lim);
    previousSoft_ = lim.rlim_cur;
    lim.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lim);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
    rlimit lim{};
    ::getrlimit(RLIMIT_FSIZE, &lim);
    lim.rlim_cur = previousSoft_;
    ::setrlimit(RLIMIT_FSIZE, &lim);
    std::signal(SIGXFSZ, previousHandler_);
}

}  // namespace tessivo::test
