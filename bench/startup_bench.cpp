// What the start-up of the program's persistence layer costs on the suite's
// filled database (programdatabase.h), against a direct client that checks
// the same schema.
//
// The program, as the start-up's database gates run it (server version
// question and time stamps left out): a Database opened (the connection),
// the domains and system tables ensured, the database version read, and
// initialize(): the description read and checked, every table compared
// with its recorded columns, the registry of tables with relations and
// change codes, the last version of each table, the indexes ensured, every
// table's change trigger dropped and made again, and the change listener
// started on a connection of its own.
//
// Directly: an attach, one read-only transaction that reads the domains,
// the columns of every user table, the indexes and the triggers from the
// system tables and compares them with the description, the database
// version and each table's last version, and then an event wait registered
// on a connection of its own. It only reads: it does not write the version
// nor make the triggers again, which the program does on every start so
// that the change codes follow the description. `attach_ms` is a bare
// attach, the least any start costs.
//
// `ratio` is the program's time over the direct one, `attach_ratio` over
// the bare attach.
#include <benchmark/benchmark.h>

#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "benchsupport.h"
#include "programdatabase.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/firebird/events.h"
#include "vexa/persistence/firebird/resultset.h"
#include "vexa/persistence/firebird/statement.h"
#include "vexa/persistence/firebird/transaction.h"
#include "vexa/persistence/schemadescription.h"
#include "vexa/persistence/changelistener.h"
#include "vexa/persistence/schemasync.h"

namespace {

using namespace tessivo::bench;
using namespace vexa;
using namespace vexa::persistence;

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The text of a fixed-width system table column, without its padding.
std::string trimmed(const Value& value) {
    std::string text = value.isBytes() ? value.asBytes().data : value.asText();
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// What the direct client expects, as its code would hold it: the tables
// with their columns (upper case, as the system tables name them).
struct ExpectedSchema {
    std::vector<std::string> tables;
    std::set<std::pair<std::string, std::string>> columns;

    explicit ExpectedSchema(pugi::xml_node databaseElement) {
        for (const TableDescription& table : readSchemaDescription(databaseElement)) {
            tables.push_back(table.name);
            for (const ColumnDescription& column : table.columns)
                columns.emplace(upper(table.name), upper(column.name));
        }
    }
};

// The direct start: answers the connection and the event wait, which the
// caller ends; throws when the schema differs from the expected one.
std::pair<fb::Attachment, std::unique_ptr<fb::Events>> directStart(const BenchDatabase& location,
                                                                   const ExpectedSchema& expected) {
    fb::Attachment connection =
        fb::Attachment::connect(location.connectionString(), Database::account, location.password);
    fb::Transaction tr(connection, fb::Access::ReadOnly);
    const Value domains = tr.executeScalar(
        "SELECT COUNT(*) FROM RDB$FIELDS WHERE RDB$FIELD_NAME IN (?, ?, ?)", {Bytes{"STRING"}, Bytes{"TEXT"}, Bytes{"MEMO"}});
    std::set<std::pair<std::string, std::string>> columns;
    fb::ResultSet rows = tr.query(
        "SELECT RDB$RELATION_NAME, RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = ?", {0});
    while (rows.next()) columns.emplace(trimmed(rows[0]), trimmed(rows[1]));
    std::set<std::string> indexes, triggers;
    rows = tr.query("SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = ?", {0});
    while (rows.next()) indexes.insert(trimmed(rows[0]));
    rows = tr.query("SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = ?", {0});
    while (rows.next()) triggers.insert(trimmed(rows[0]));
    benchmark::DoNotOptimize(tr.executeScalar("SELECT version FROM vexa_databaseinfo"));
    std::size_t missingTriggers = 0;
    for (const std::string& table : expected.tables) {
        benchmark::DoNotOptimize(tr.executeScalar("SELECT COALESCE(MAX(version), 0) FROM " + table));
        if (!triggers.contains(upper(table) + "_AI")) ++missingTriggers;
    }
    tr.commit();
    if (domains.asInt() != 3 || missingTriggers > 0 || indexes.empty())
        throw DescriptionError("the direct check found domains, indexes or triggers missing");
    for (const auto& column : expected.columns)
        if (!columns.contains(column)) throw DescriptionError("the direct check misses " + column.first + "." + column.second);
    auto events = std::make_unique<fb::Events>(location.connectionString(), Database::account, location.password,
                                               ChangeListener::changeEventNames());
    return {std::move(connection), std::move(events)};
}

void BM_PersistenceStartupVsDirect(benchmark::State& state) {
    ProgramDatabase& db = ProgramDatabase::get();
    const BenchDatabase& location = db.location();
    const ExpectedSchema expected(db.databaseElement());
    double programSeconds = 0, directSeconds = 0, attachSeconds = 0;
    for (auto _ : state) {
        std::unique_ptr<Database> started;
        programSeconds += seconds([&] {
            started = std::make_unique<Database>(db.databaseElement(), location.host, location.path, location.password);
            started->setWorkstation("bench", "PC-C");
            started->schema()._ensureDomainsExist();
            started->schema()._ensureSystemTablesExist();
            benchmark::DoNotOptimize(started->getDatabaseInfo("version"));
            started->initialize();
        });
        if (!started->changes().isRunning()) {
            state.SkipWithError("the program's change listener did not start");
            break;
        }
        started.reset();

        std::pair<fb::Attachment, std::unique_ptr<fb::Events>> direct;
        directSeconds += seconds([&] { direct = directStart(location, expected); });
        direct.second.reset();
        direct.first.detach();

        fb::Attachment bare;
        attachSeconds += seconds([&] {
            bare = fb::Attachment::connect(location.connectionString(), Database::account, location.password);
        });
        bare.detach();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["program_ms"] = programSeconds * 1000 / n;
    state.counters["direct_ms"] = directSeconds * 1000 / n;
    state.counters["attach_ms"] = attachSeconds * 1000 / n;
    state.counters["ratio"] = timeRatio(programSeconds, directSeconds);
    state.counters["attach_ratio"] = timeRatio(programSeconds, attachSeconds);
}

BENCHMARK(BM_PersistenceStartupVsDirect)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

}  // namespace
