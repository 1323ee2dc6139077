/*
 * Builds one throw-away Firebird database per process on the first call of database() and hands
 * the same one to later callers. The set-up clears leftovers of dead processes, creates the file,
 * brings in the schema, fills the tables and notes a count and version per table. findTable and
 * unchanged both go through database(), so either may be the first call. An exit handler drops the
 * database; an abort skips that handler, which is why the file name carries the process id.
 */
#include "fuzzdatabase.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <utility>

#include <pugixml.hpp>
#include <signal.h>
#include <unistd.h>

#include "fuzzsupport.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbtypes.h"
#include "vexa/persistence/firebird/attachment.h"
#include "vexa/persistence/schemasync.h"
#include "vexa/persistence/table.h"

namespace fuzzsupport {

namespace {

constexpr const char* kPrefix = "fuzz-";

struct Server {
    std::string host;
    std::string directory;
    std::string password;
};

// Ends the process through abort(), so exit handlers do not run and a database already created
// stays on the server for dropAbandoned of a later run.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz database: %s\n", what.c_str());
    std::abort();
}

std::string requireEnv(const char* name) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset, so the server fields are not empty once this returns.
    if (!value || !*value)
        fail(std::string(name) + " is not set: start the test server with "
                                 "`eval \"$(scripts/firebird-server.sh start)\"` first");
    return value;
}

// Drops the databases that fuzz runs which ended by a crash left behind:
// "fuzz-<pid>-<n>.fdb" of a process that no longer exists.
void dropAbandoned(const Server& server) {
    std::error_code error;
    // With the error code, a directory that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(server.directory, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(kPrefix) || entry.path().extension() != ".fdb") continue;
        // strtol stops at the second hyphen: "fuzz-4711-82.fdb" gives 4711. A name without a
        // number gives 0 and is skipped below.
        const long pid = std::strtol(name.c_str() + std::char_traits<char>::length(kPrefix), nullptr, 10);
        // Signal 0 only tests for existence. Just ESRCH proves the process gone; a process of
        // another user fails with EPERM and keeps its database.
        if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        try {
            vexa::fb::Attachment::connect(server.host + ":" + entry.path().string(), vexa::persistence::Database::account,
                                          server.password)
                .dropDatabase();
        } catch (const std::exception&) {
        }
    }
}

// A few records per table: every column's default, texts numbered.
void addRecords(vexa::persistence::Table& table) {
    for (int n = 1; n <= 3; ++n) {
        vexa::persistence::ValuesMap values;
        const auto& names = table.getColumnNames();
        const auto& types = table.getColumnTypes();
        for (std::size_t i = 0; i < names.size(); ++i) {
            const auto* text = dynamic_cast<const vexa::persistence::StringType*>(types[i].get());
            // Text columns get "Bx", "Cx" and "Dx" for n = 1, 2 and 3, so the three records differ
            // in their texts; other columns repeat the same default.
            values[names[i]] =
                text ? vexa::Value(std::string(1, static_cast<char>('A' + n)) + "x") : types[i]->defaultValue();
        }
        try {
            table.addObject(values);
        } catch (const std::exception&) {
            // A table whose defaults are not a valid record stays empty.
        }
    }
}

struct State {
    Server server;
    std::string path;
    // Kept next to the database because the node given to the Database constructor is only a
    // handle into this document.
    pugi::xml_document schema;
    std::unique_ptr<vexa::persistence::Database> database;
    // Per table: number of records and highest version after the set-up.
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> fingerprints;
};

// Null until the database file has been created, so the exit handler has nothing to drop before
// that.
State* state = nullptr;

void dropAtExit() {
    if (!state) return;
    // Our own connection has to go first, since Firebird does not drop a database that others are
    // still attached to.
    state->database.reset();
    try {
        vexa::fb::Attachment::connect(state->server.host + ":" + state->path, vexa::persistence::Database::account,
                                      state->server.password)
            .dropDatabase();
    } catch (const std::exception& e) {
        // Reported and swallowed, because an exception leaving an exit handler would terminate the
        // process.
        std::fprintf(stderr, "fuzz database: could not drop %s: %s\n", state->path.c_str(), e.what());
    }
}

State& setUp() {
    // Runs before dropAtExit is registered. Exit handlers run in reverse order, so the database is
    // dropped while the scratch directory still exists.
    scratch();
    // Not deleted: database() and the exit handler use it until the process ends.
    auto* s = new State;
    s->server = {requireEnv("TESSIVO_TEST_DB_HOST"), requireEnv("TESSIVO_TEST_DB_DIR"),
                 requireEnv("TESSIVO_DB_PASSWORD")};
    dropAbandoned(s->server);
    std::mt19937_64 random{std::random_device{}()};
    s->path = s->server.directory + "/" + kPrefix + std::to_string(::getpid()) + "-" +
              std::to_string(random() % 1000000000) + ".fdb";
    const std::filesystem::path schemaFile = std::filesystem::path(TESSIVO_SOURCE_DIR) / "xml" / "database.xml";
    if (!s->schema.load_file(schemaFile.c_str())) fail("cannot read " + schemaFile.string());
    try {
        vexa::fb::Attachment::create(s->server.host + ":" + s->path, vexa::persistence::Database::account,
                                     s->server.password)
            .detach();
        state = s;
        std::atexit(dropAtExit);
        s->database = std::make_unique<vexa::persistence::Database>(s->schema.document_element().child("database"),
                                                                    s->server.host, s->path, s->server.password);
        s->database->setWorkstation("fuzz", "fuzz");
        s->database->schema().synchronise();
        for (vexa::persistence::Table* table : s->database->getTables()) addRecords(*table);
        // A second pass, after all tables are filled, so that anything adding a record does to
        // another table is already in the noted values.
        for (vexa::persistence::Table* table : s->database->getTables())
            s->fingerprints[table->getName()] = {s->database->getTableSize(table->getName()),
                                                 s->database->getLastVersion(table->getName())};
    } catch (const std::exception& e) {
        fail(std::string("cannot set up ") + s->path + ": " + e.what());
    }
    return *s;
}

std::string lower(std::string text) {
    // The lambda takes an unsigned char because tolower is undefined for negative char values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

vexa::persistence::Database& database() {
    static State& s = setUp();
    return *s.database;
}

vexa::persistence::Table* findTable(const std::string& name) {
    for (vexa::persistence::Table* table : database().getTables())
        if (lower(table->getName()) == lower(name)) return table;
    return nullptr;
}

bool unchanged(const std::string& tableName) {
    // Called before state is read, as it is what sets it. The name must be spelled as getName()
    // gives it: unlike findTable, at() minds case and throws for an unknown table.
    vexa::persistence::Database& db = database();
    return state->fingerprints.at(tableName) ==
           std::pair(db.getTableSize(tableName), db.getLastVersion(tableName));
}

}  // namespace fuzzsupport
