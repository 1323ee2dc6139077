// Delivery by SMTP, against a small mail server on the loopback interface
// that speaks just enough of the protocol and records what it was sent.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "vexa/core/smtpmail.h"

using vexa::sendSmtpMail;
using vexa::toCrLf;

namespace {

// Serves a single connection on a thread of its own and records the commands and the message. The
// thread fills the public strings without a lock, so a test has to call finish() before it reads
// them.
class FakeMailServer {
public:
    // With `refuseRecipients` every RCPT is answered with 550.
    explicit FakeMailServer(bool refuseRecipients = false) : refuse_(refuseRecipients) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port, which getsockname reads back below.
        addr.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 1);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, when the socket already listens and port_ is known. A client that connects
        // before accept is reached waits in the queue.
        thread_ = std::thread([this] { serve(); });
    }
    ~FakeMailServer() {
        // The thread may still be polling the listening socket, so it is joined before that socket
        // is closed.
        finish();
        ::close(listener_);
    }

    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    // Waits until the conversation is over; then the records may be read.
    void finish() {
        // The destructor calls this again after a test has done so; joining twice would throw.
        if (thread_.joinable()) thread_.join();
    }
    std::string commands;  // every command line, each ended by "\n"
    std::string data;      // the message as received, up to the closing dot

private:
    void serve() {
        pollfd p{listener_, POLLIN, 0};
        // Waits ten seconds at most, so a client that never connects cannot keep finish() waiting
        // for ever.
        if (::poll(&p, 1, 10000) <= 0) return;
        client_ = ::accept(listener_, nullptr, nullptr);
        say("220 fake.test ESMTP");
        // Ends at QUIT, or when readLine gives up because the client closed or stayed silent.
        for (std::string line; readLine(line);) {
            // readLine succeeds only with CR LF at the end, so there are at least two characters
            // to cut off: "QUIT\r\n" is recorded as "QUIT\n".
            commands += line.substr(0, line.size() - 2) + "\n";
            const std::string verb = line.substr(0, 4);
            if (verb == "EHLO" || verb == "HELO") say("250 fake.test");
            else if (verb == "MAIL") say("250 OK");
            else if (verb == "RCPT") say(refuse_ ? "550 No such user" : "250 OK");
            else if (verb == "DATA") {
                say("354 End data with <CR><LF>.<CR><LF>");
                // The closing dot is consumed but not stored. Doubled dots are left as they came,
                // so a test sees the form used on the wire.
                for (std::string d; readLine(d) && d != ".\r\n";) data += d;
                say("250 Queued");
            } else if (verb == "QUIT") {
                say("221 Bye");
                break;
            } else {
                say("500 Unknown");
            }
        }
        ::close(client_);
    }

    bool readLine(std::string& line) {
        line.clear();
        char c;
        while (true) {
            pollfd p{client_, POLLIN, 0};
            // Reads one byte at a time, so nothing of the next line is taken. A timeout, an error
            // and a closed connection (recv answers 0) all give false.
            if (::poll(&p, 1, 10000) <= 0 || ::recv(client_, &c, 1, 0) != 1) return false;
            line += c;
            if (line.size() >= 2 && line.ends_with("\r\n")) return true;
        }
    }
    void say(const std::string& reply) {
        // MSG_NOSIGNAL turns a send to a closed connection into an error; SIGPIPE would otherwise
        // end the whole test program.
        const std::string out = reply + "\r\n";
        ::send(client_, out.data(), out.size(), MSG_NOSIGNAL);
    }

    bool refuse_;
    int listener_ = -1;
    // Set by serve() on the server's thread and used only there.
    int client_ = -1;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace

TEST(SmtpMail, DeliversTheMessageWithCrLfLinesAndTheEnvelope) {
    FakeMailServer server;
    std::string error;
    const std::string message =
        "From: a@x.nl\r\nTo: s@y.nl\r\nSubject: Test\r\n\r\nDate:\nline\n.starts with a dot\n\xC3\xA9\n";
    EXPECT_TRUE(sendSmtpMail(server.host(), "a@x.nl", {"s@y.nl"}, message, &error)) << error;
    // Joining the thread makes its records complete and visible to this one.
    server.finish();
    EXPECT_NE(server.commands.find("MAIL FROM:<a@x.nl>\n"), std::string::npos) << server.commands;
    EXPECT_NE(server.commands.find("RCPT TO:<s@y.nl>\n"), std::string::npos) << server.commands;
    // Every line arrives ended by CR LF; a leading dot is doubled on the wire.
    EXPECT_EQ(server.data,
              "From: a@x.nl\r\nTo: s@y.nl\r\nSubject: Test\r\n\r\nDate:\r\nline\r\n..starts with a dot\r\n"
              "\xC3\xA9\r\n");
}

TEST(SmtpMail, ARefusedRecipientIsAFailureWithItsReason) {
    FakeMailServer server(true);
    std::string error;
    // The server answers RCPT with 550 here, and that refusal alone must make the delivery fail.
    EXPECT_FALSE(sendSmtpMail(server.host(), "a@x.nl", {"nobody@y.nl"}, "Subject: x\r\n\r\nbody", &error));
    EXPECT_FALSE(error.empty());
}

TEST(SmtpMail, AnUnreachableHostIsAFailure) {
    // A port that was just free: nothing listens there.
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // The system chose the port at bind; it is read before the socket is closed.
    socklen_t len = sizeof addr;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(probe);
    std::string error;
    EXPECT_FALSE(sendSmtpMail("127.0.0.1:" + std::to_string(ntohs(addr.sin_port)), "a@x", {"b@y"}, "x", &error, 5));
    EXPECT_FALSE(error.empty());
}

TEST(SmtpMail, BareLineFeedsBecomeCrLf) {
    // The pair already present after "b" stays as it is and does not become CR CR LF.
    EXPECT_EQ(toCrLf("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(toCrLf("\n"), "\r\n");
    EXPECT_EQ(toCrLf(""), "");
}
