// Shared set-up of every test process.
#pragma once

#include <filesystem>
#include <string>

namespace tessivo::test {

// Called once by each test binary's main before the tests run.
void prepareTestProcess();

// A fresh, empty directory under the system's temporary directory, removed
// with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& p);
void writeFile(const std::filesystem::path& p, const std::string& content);

}  // namespace tessivo::test
