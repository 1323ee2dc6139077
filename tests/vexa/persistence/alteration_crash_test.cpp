// Altering a table is safe at every step. A start with a changed description
// alters a table of 10,000 records; the program is killed (SIGKILL, in a
// child process: this test binary run again on one test) at one step of the
// alteration; the next start ends with every record and every value, the
// new column filled with its default and the dropped column's values in the
// copy. One case per step.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "support/database_fixture.h"
#include "vexa/persistence/bulkwrite.h"
#include "vexa/persistence/schemasync.h"

extern char** environ;

namespace {

using namespace vexa;
using namespace vexa::persistence;
using tessivo::test::DatabaseTest;
using tessivo::test::schemaXml;

constexpr int kRecords = 10000;
const char* const kStepVariable = "TESSIVO_TEST_ALTERATION_STEP";
const char* const kPathVariable = "TESSIVO_TEST_ALTERATION_DATABASE";

const std::string kBefore = schemaXml(
    "<table name=\"Persoon\">"
    "  <column name=\"naam\" type=\"dbtypes.stringType\"/>"
    "  <column name=\"oud\" type=\"dbtypes.intType\"/>"
    "  <column name=\"plaats\" type=\"dbtypes.stringType\"/>"
    "</table>");
// "oud" goes, "actief" comes (its default is stored in every record).
const std::string kAfter = schemaXml(
    "<table name=\"Persoon\">"
    "  <column name=\"naam\" type=\"dbtypes.stringType\"/>"
    "  <column name=\"actief\" type=\"dbtypes.boolType\"/>"
    "  <column name=\"plaats\" type=\"dbtypes.stringType\"/>"
    "</table>");

std::string nameOf(int i) { return "naam " + std::to_string(i); }
std::string placeOf(int i) { return "plaats " + std::to_string(i % 97); }

const AlterationStep kSteps[] = {AlterationStep::Locked,
                                 AlterationStep::CopyMade,
                                 AlterationStep::CopyFilled,
                                 AlterationStep::AlteringUncommitted,
                                 AlterationStep::Altered,
                                 AlterationStep::DefaultsFilled};

class AlterationCrash : public DatabaseTest, public ::testing::WithParamInterface<AlterationStep> {
protected:
    // Runs this binary on the child test, which starts with kAfter and is
    // killed at `step`; answers how it ended.
    int runChild(AlterationStep step) {
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.push_back(std::string(kStepVariable) + "=" + std::to_string(static_cast<int>(step)));
        env.push_back(std::string(kPathVariable) + "=" + testDatabase().path());
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string filter = "--gtest_filter=DISABLED_AlterationChild.*";
        std::string disabled = "--gtest_also_run_disabled_tests";
        char* argv[] = {const_cast<char*>(self.c_str()), filter.data(), disabled.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }
};

TEST_P(AlterationCrash, TheNextStartEndsWithEveryRecordAndValue) {
    const AlterationStep step = GetParam();
    {
        Database& db = openInitialized(kBefore);
        BulkWrite bulk(db, {2000, std::chrono::seconds(10)});
        for (int i = 1; i <= kRecords; ++i)
            db.addRecord("Persoon", {{"naam", Bytes{nameOf(i)}}, {"oud", i}, {"plaats", Bytes{placeOf(i)}}});
        bulk.commit();
    }
    const auto metaBefore = rows("SELECT id, version, deleted FROM Persoon ORDER BY id");
    closeAll();

    const int status = runChild(step);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child was not killed at " << alterationStepName(step) << " (status " << status << ")";

    Database& db = openInitialized(kAfter);
    EXPECT_EQ(db.getTableSize("Persoon"), kRecords);
    const auto records = rows("SELECT id, naam, plaats, actief FROM Persoon ORDER BY id");
    ASSERT_EQ(records.size(), static_cast<std::size_t>(kRecords));
    int wrong = 0;
    for (int i = 1; i <= kRecords; ++i) {
        const ValueList& r = records[i - 1];
        const ValueList expected{std::int64_t{i}, Bytes{nameOf(i)}, Bytes{placeOf(i)}, std::int64_t{0}};
        if (r != expected && ++wrong <= 3) ADD_FAILURE() << "record " << i << ": " << Value(r.at(1)).repr();
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(rows("SELECT id, version, deleted FROM Persoon ORDER BY id"), metaBefore);
    // The dropped column's values are kept in the copy.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM temp_Persoon"), Value(std::int64_t{kRecords}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM temp_Persoon WHERE oud = id"), Value(std::int64_t{kRecords}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM vexa_alterations"), Value(std::int64_t{0}));
    EXPECT_EQ(rows("SELECT columnname FROM vexa_columns WHERE tablename = 'Persoon' ORDER BY columnname"),
              (std::vector<ValueList>{{Bytes{"actief"}}, {Bytes{"naam"}}, {Bytes{"plaats"}}}));
    // And the program works on: ids and versions go on after the old ones.
    const AddAnswer added =
        db.addRecord("Persoon", {{"naam", Bytes{"nieuw"}}, {"actief", 1}, {"plaats", Bytes{"hier"}}});
    EXPECT_EQ(added.id, kRecords + 1);
    EXPECT_GT(added.version, metaBefore.back().at(1).asInt());
}

INSTANTIATE_TEST_SUITE_P(EveryStep, AlterationCrash, ::testing::ValuesIn(kSteps),
                         [](const ::testing::TestParamInfo<AlterationStep>& info) {
                             std::string name = alterationStepName(info.param);
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// The child: started by AlterationCrash with the database and the step in
// its environment; never run on its own.
TEST(DISABLED_AlterationChild, StartsAndIsKilledAtTheStep) {
    const char* step = std::getenv(kStepVariable);
    const char* path = std::getenv(kPathVariable);
    ASSERT_TRUE(step && path) << "run by AlterationCrash only";
    const int stopAt = std::atoi(step);
    setAlterationStepHook([stopAt](AlterationStep reached, const std::string&) {
        if (static_cast<int>(reached) == stopAt) ::kill(::getpid(), SIGKILL);
    });
    const tessivo::test::TestServer server = tessivo::test::TestServer::fromEnvironment();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(kAfter.c_str()));
    Database db(doc.document_element().first_child(), server.host, path, server.password);
    db.initialize();
    FAIL() << "the alteration never reached its step";
}

}  // namespace
