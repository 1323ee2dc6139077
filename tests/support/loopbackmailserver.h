// A real SMTP server on the loopback interface for the tests that send
// mail: aiosmtpd (Debian python3-aiosmtpd) on a free port, started with
// the system's /usr/bin/python3. Each message received is parsed by Python's email package and
// stored as a directory "NNN" under the server's folder: "envelope.txt"
// (sender, then each recipient on a line), "headers.txt" ("From", "To",
// "Subject" decoded, "Content-Type"), "text.txt" and "html.txt" (the plain
// text and HTML parts, decoded, line ends as line feeds) and
// "attachments/<file name>" (each attachment, decoded).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/testenv.h"

namespace tessivo::test {

class LoopbackMailServer {
public:
    LoopbackMailServer() : port_(freePort()) {
        const std::string command = "/usr/bin/python3 -c '" + script() + "' " + dir_.path().string() + " " +
                                    std::to_string(port_) + " >" + (dir_ / "server.log").string() + " 2>&1";
        server_ = ::popen(command.c_str(), "w");
        if (!server_) throw std::runtime_error("python3 could not be started");
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!accepts()) {
            if (std::chrono::steady_clock::now() > until)
                throw std::runtime_error("the loopback mail server did not start: " + readLog());
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ~LoopbackMailServer() {
        if (server_) ::pclose(server_);  // closing its input stops it
    }
    LoopbackMailServer(const LoopbackMailServer&) = delete;
    LoopbackMailServer& operator=(const LoopbackMailServer&) = delete;

    // "127.0.0.1:<port>", as the mail hosts are given.
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    int port() const { return port_; }

    struct Message {
        std::string envelope;  // the sender, then each recipient, a line each
        std::string sender;
        std::vector<std::string> recipients;
        std::map<std::string, std::string> headers;
        std::string text;
        std::string html;
        std::map<std::string, std::string> attachments;  // file name -> content
    };
    // The messages received so far, in order.
    std::vector<Message> messages() const {
        std::vector<std::filesystem::path> dirs;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
            if (entry.is_directory() && entry.path().extension().empty()) dirs.push_back(entry.path());
        std::sort(dirs.begin(), dirs.end());
        std::vector<Message> out;
        for (const auto& d : dirs) {
            Message m;
            m.envelope = readFile(d / "envelope.txt");
            std::istringstream envelope(m.envelope);
            std::getline(envelope, m.sender);
            for (std::string line; std::getline(envelope, line);) m.recipients.push_back(line);
            std::istringstream headers(readFile(d / "headers.txt"));
            for (std::string line; std::getline(headers, line);) {
                const auto colon = line.find(": ");
                if (colon != std::string::npos) m.headers[line.substr(0, colon)] = line.substr(colon + 2);
            }
            m.text = readFile(d / "text.txt");
            m.html = readFile(d / "html.txt");
            for (const auto& a : std::filesystem::directory_iterator(d / "attachments"))
                m.attachments[a.path().filename().string()] = readFile(a.path());
            out.push_back(std::move(m));
        }
        return out;
    }
    // The messages received, once `count` have arrived or `seconds` have
    // passed.
    std::vector<Message> messages(std::size_t count, int seconds = 10) const {
        waitForMessages(count, seconds);
        return messages();
    }
    // Waits until `count` messages arrived; false after `seconds`.
    bool waitForMessages(std::size_t count, int seconds = 30) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (messages().size() < count) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return true;
    }
    std::string readLog() const {
        return std::filesystem::exists(dir_ / "server.log") ? readFile(dir_ / "server.log") : std::string();
    }

    // A loopback port on which nothing listens (for hosts that fail).
    static int freePort() {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(s);
        return ntohs(addr.sin_port);
    }

private:
    bool accepts() const {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port_));
        const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        ::close(s);
        return ok;
    }

    // The server: no single quotes inside (it is passed between them).
    static std::string script() {
        return R"PY(
import os, sys, email, email.policy
from aiosmtpd.controller import Controller
out, port = sys.argv[1], int(sys.argv[2])
class Store:
    count = 0
    async def handle_DATA(self, server, session, envelope):
        Store.count += 1
        final = os.path.join(out, "%03d" % Store.count)
        work = final + ".part"
        os.makedirs(os.path.join(work, "attachments"))
        m = email.message_from_bytes(envelope.original_content or envelope.content, policy=email.policy.default)
        with open(os.path.join(work, "envelope.txt"), "w") as f:
            f.write(envelope.mail_from + "\n" + "\n".join(envelope.rcpt_tos) + "\n")
        with open(os.path.join(work, "headers.txt"), "w", encoding="utf-8") as f:
            for k in ("From", "To", "Subject", "Content-Type"):
                f.write(k + ": " + str(m.get(k, "")) + "\n")
        for kind in ("plain", "html"):
            body = m.get_body(preferencelist=(kind,))
            name = "text.txt" if kind == "plain" else "html.txt"
            with open(os.path.join(work, name), "w", encoding="utf-8", newline="") as f:
                f.write(body.get_content().replace("\r\n", "\n") if body is not None else "")
        for part in m.iter_attachments():
            with open(os.path.join(work, "attachments", part.get_filename()), "wb") as f:
                f.write(part.get_payload(decode=True))
        os.rename(work, final)
        return "250 OK"
c = Controller(Store(), hostname="127.0.0.1", port=port)
c.start()
sys.stdin.read()
c.stop()
)PY";
    }

    TempDir dir_;
    int port_;
    FILE* server_ = nullptr;
};

}  // namespace tessivo::test
