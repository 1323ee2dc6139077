/*
 * Gives a test a database file of its own on the test server, which lives as long as its
 * TestDatabase object. The constructor takes the server from the environment, picks a path that no
 * file has yet and creates the database there, closing that first connection at once. Users then
 * open their own connections through connect(), and the destructor opens one more to drop the
 * database.
 */
#include "support/testdatabase.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <stdexcept>

#include <unistd.h>

#include "vexa/persistence/firebird/error.h"

namespace tessivo::test {

namespace {

std::string requireEnv(const char* name) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as missing.
    if (!v || !*v)
        throw std::runtime_error(std::string(name) +
                                 " is not set: start the test server with "
                                 "`eval \"$(scripts/firebird-server.sh)\"` (as root) before running "
                                 "the database tests");
    return v;
}

// The label becomes part of a file name: "Gates/Old" turns into "Gates-Old", so it cannot add a
// directory. The cast is needed because isalnum is undefined for negative char values.
std::string cleanLabel(const std::string& label) {
    std::string out;
    for (char c : label) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    return out.substr(0, 40);
}

}  // namespace

TestServer TestServer::fromEnvironment() {
    TestServer s;
    s.host = requireEnv("TESSIVO_TEST_DB_HOST");
    s.directory = requireEnv("TESSIVO_TEST_DB_DIR");
    s.password = requireEnv("TESSIVO_DB_PASSWORD");
    s.sysdbaPassword = requireEnv("TESSIVO_SYSDBA_PASSWORD");
    return s;
}

std::string TestServer::uniquePath(const std::string& label, const std::string& extension) const {
    static std::mt19937_64 gen{std::random_device{}()};
    for (;;) {
        const std::string p = directory + "/t-" + cleanLabel(label) + "-" + std::to_string(::getpid()) +
                              "-" + std::to_string(gen() % 1000000000) + extension;
        if (!std::filesystem::exists(p)) return p;
    }
}

TestDatabase::TestDatabase(const std::string& label)
    : server_(TestServer::fromEnvironment()), path_(server_.uniquePath(label)) {
    vexa::fb::Attachment::create(connectionString(), server_.user, server_.password).detach();
}

TestDatabase::~TestDatabase() {
    try {
        connect().dropDatabase();
    } catch (const std::exception& e) {
        // A destructor must not throw, so the failure is only printed and the file is removed
        // directly, ignoring an error there too.
        std::cerr << "could not drop the test database " << path_ << ": " << e.what() << "\n";
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
}

vexa::fb::Attachment TestDatabase::connect() const {
    return vexa::fb::Attachment::connect(connectionString(), server_.user, server_.password);
}

}  // namespace tessivo::test
