// A real mail server on loopback for the tests: support/smtp_sink.py (the
// Python aiosmtpd package, Debian python3-aiosmtpd) accepting every message
// and storing each, parsed, as a JSON file in a temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/testenv.h"

// POSIX leaves this declaration to the program; passing it to posix_spawn gives the Python child
// this process's environment.
extern char** environ;

namespace tessivo::test {

// The child process and this class meet only in the temporary folder: a file named ready signals
// that the server is up, and each .json file is one message. The destructor stops the child before
// dir_ is destroyed.
class SmtpSink {
public:
    SmtpSink() {
        port_ = freePort();
        const std::string script = std::string(TESSIVO_SOURCE_DIR) + "/tests/support/smtp_sink.py";
        const std::string dir = dir_.path().string();
        const std::string port = std::to_string(port_);
        std::vector<char*> argv = {const_cast<char*>("/usr/bin/python3"), const_cast<char*>(script.c_str()),
                                   const_cast<char*>(dir.c_str()), const_cast<char*>(port.c_str()), nullptr};
        // posix_spawn reports failure by its return value; pid_ is then set to 0, so that the wait
        // is skipped and the destructor signals nothing.
        if (posix_spawn(&pid_, "/usr/bin/python3", nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
        // Waits up to 150 times 100 ms, or 15 seconds. Running out of time does not throw, so
        // tests have to ask running().
        for (int i = 0; i < 150 && pid_ && !std::filesystem::exists(dir_ / "ready"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ~SmtpSink() {
        if (pid_) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    SmtpSink(const SmtpSink&) = delete;
    SmtpSink& operator=(const SmtpSink&) = delete;

    bool running() const { return pid_ && std::filesystem::exists(dir_ / "ready"); }
    long port() const { return port_; }
    // The stored messages (JSON text), in the order received, once `count`
    // have arrived or a few seconds have passed.
    std::vector<std::string> messages(std::size_t count) const {
        std::vector<std::string> out;
        // At most 100 rounds of 50 ms, about 5 seconds. The result may hold fewer messages than
        // asked for, or more, so callers check its size.
        for (int i = 0; i < 100; ++i) {
            out = read();
            if (out.size() >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return out;
    }

private:
    static long freePort() {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 makes the kernel pick a free one, read back through getsockname.
        a.sin_port = 0;
        bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
        close(s);
        return ntohs(a.sin_port);
    }
    std::vector<std::string> read() const {
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
            if (e.path().extension() == ".json") files.push_back(e.path());
        }
        // Directory iteration has no defined order, so the order of the messages comes from their
        // file names.
        std::sort(files.begin(), files.end());
        std::vector<std::string> out;
        for (const auto& f : files) out.push_back(readFile(f));
        return out;
    }

    TempDir dir_;
    pid_t pid_ = 0;
    long port_ = 0;
};

}  // namespace tessivo::test
