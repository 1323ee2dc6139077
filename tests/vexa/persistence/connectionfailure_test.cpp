// Why connecting failed, as the connection dialog tells it: each failure
// the user can mend is produced for real against the test server and
// sorted by the server's codes.
#include <gtest/gtest.h>

#include <functional>

#include "support/loopbackmailserver.h"
#include "support/testdatabase.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/connectionfailure.h"
#include "vexa/persistence/firebird/attachment.h"
#include "vexa/persistence/firebird/error.h"

using namespace vexa::persistence;
using tessivo::test::TestServer;

namespace {

// Provokes three connection failures through lambdas and passes each caught error to the
// classifier and to the function that words the reason. Each case spoils one thing and keeps the
// rest valid, so the error has a single cause. A second test builds its errors by hand to reach
// the fallback.
struct Case {
    const char* name;
    std::function<void(const TestServer&)> connect;  // fails
    ConnectionFailure expected;
    const char* reason;
};

TEST(ConnectionFailureReason, EachFailureOfTheRealServerIsNamed) {
    // The expected reasons are English, so the language is set first instead of relying on what an
    // earlier test left active.
    vexa::setActiveLanguage(vexa::Language::English);
    const TestServer server = TestServer::fromEnvironment();
    // Declared before the cases because the password lambda captures it by reference. It exists
    // for real, so that only the password is wrong there.
    const tessivo::test::TestDatabase database("reason");
    const std::vector<Case> cases = {
        {"nothing listens at the port",
         [](const TestServer& s) {
             vexa::fb::Attachment::connect(
                 s.host + "/" + std::to_string(tessivo::test::LoopbackMailServer::freePort()) + ":/tmp/x.fdb",
                 s.user, s.password);
         },
         ConnectionFailure::Unreachable, "No database server answers at this location."},
        {"wrong password",
         [&](const TestServer& s) { vexa::fb::Attachment::connect(database.connectionString(), s.user, s.password + "x"); },
         ConnectionFailure::LoginRefused, "The database server refused the password. Check the database password."},
        {"missing file",
         [](const TestServer& s) {
             // Host, user and password are right here; only the file is missing.
             vexa::fb::Attachment::connect(s.connectionString(s.directory + "/bestaat-niet.fdb"), s.user, s.password);
         },
         ConnectionFailure::NoSuchFile,
         "The database server has no database file at this path. Check the database name."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.connect(server);
            // Reached only when connecting succeeds, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << "connected";
        } catch (const vexa::fb::Error& e) {
            EXPECT_EQ(classifyConnectionFailure(e), c.expected) << e.what();
            // rfind with position 0 can match only at the start, so this is a prefix test and the
            // reason may continue after the expected sentence.
            EXPECT_EQ(connectionFailureReason(e).rfind(c.reason, 0), 0u) << connectionFailureReason(e);
        }
    }
}

TEST(ConnectionFailureReason, AnythingElseShowsTheServersOwnText) {
    vexa::setActiveLanguage(vexa::Language::English);
    const vexa::fb::Error other("unsupported on-disk structure for file /x.fdb", {335544379L}, -820, "HY000");
    EXPECT_EQ(classifyConnectionFailure(other), ConnectionFailure::Other);
    EXPECT_EQ(connectionFailureReason(other),
              "The database server answered: unsupported on-disk structure for file /x.fdb");
    // An exception that is no database error carries no server codes to sort by, and must still be
    // accepted.
    EXPECT_EQ(classifyConnectionFailure(std::runtime_error("x")), ConnectionFailure::Other);
}

}  // namespace
