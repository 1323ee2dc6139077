// Helpers of the runtime-service tests: a program directory of their own, and
// scoped changes of the environment, the working directory and the file size
// limit.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/testenv.h"

namespace tessivo::test {

// Makes every test of the binary log into a temporary base directory rather
// than beside the test binary (called once from the test main).
void logIntoTemporaryDirectory();

// Gives each test a base directory of its own: the program directory is
// <temp>/bin and the log directory <temp>/log exists.
class ProgramDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path base() const { return dir_.path(); }
    std::filesystem::path userData(const std::string& name) const { return dir_.path() / "user-data" / "xml" / name; }
    std::filesystem::path log(const std::string& name) const { return dir_.path() / "log" / name; }

private:
    TempDir dir_;
    std::filesystem::path previous_;
};

// Sets (or, with no value, removes) an environment variable for the scope.
class ScopedEnv {
public:
    ScopedEnv(std::string name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

// Changes the working directory for the scope.
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const std::filesystem::path& dir);
    ~ScopedCurrentDir();
    ScopedCurrentDir(const ScopedCurrentDir&) = delete;
    ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

private:
    std::filesystem::path previous_;
};

// Limits the size of files this process writes, so that writes fail even
// for root; SIGXFSZ is ignored meanwhile so the failure comes back as EFBIG.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(unsigned long bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    unsigned long previousSoft_;
    void (*previousHandler_)(int);
};

}  // namespace tessivo::test
