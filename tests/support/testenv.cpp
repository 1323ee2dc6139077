/*
 * Gives tests scratch directories that vanish with their object, and reads and writes whole files
 * without newline translation.
 */
#include "support/testenv.h"

#include "support/runtime_support.h"

#include <fstream>
#include <random>
#include <sstream>

namespace tessivo::test {

void prepareTestProcess() { logIntoTemporaryDirectory(); }

TempDir::TempDir() {
    std::random_device rd;
    std::mt19937_64 gen(rd());
    path_ = std::filesystem::temp_directory_path() / ("tessivo-test-" + std::to_string(gen()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::filesystem::path& p, const std::string& content) {
    // An ofstream creates the file but not its directories.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << content;
}

}  // namespace tessivo::test
