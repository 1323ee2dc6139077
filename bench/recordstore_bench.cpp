// What the record store costs over plain statements: addRecord and
// getRecord against the same insert and select written directly on the
// Firebird layer (a prepared statement; one transaction per insert,
// committed; a select by primary key in a read-only transaction of its own),
// on one table of one database on the test server.
//
// The paired benchmarks alternate the two ways in one loop, so that a noisy
// machine slows both alike, and report both rates and their ratio
// (record store / direct). Needs the environment of
// `eval "$(scripts/firebird-server.sh)"`; creates its own database in the
// test directory and drops it at the end.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <string>

#include <pugixml.hpp>

#include "benchsupport.h"
#include "vexa/core/paths.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/firebird/attachment.h"
#include "vexa/persistence/firebird/statement.h"
#include "vexa/persistence/firebird/transaction.h"

namespace {

using namespace tessivo::bench;

using namespace vexa;
using namespace vexa::persistence;
using Clock = std::chrono::steady_clock;

const char* const kSchema =
    "<database><table name=\"Bench\">"
    "<column name=\"naam\" type=\"dbtypes.stringType\"/>"
    "<column name=\"aantal\" type=\"dbtypes.intType\"/>"
    "<column name=\"bedrag\" type=\"dbtypes.currencyType\"/>"
    "</table></database>";

// Direct rows get ids far above the ones the record store hands out.
constexpr std::int64_t kDirectIdBase = 100000000;
// Records present before the reads are measured.
constexpr std::int64_t kPreloaded = 1000;


// The database of the run and both ways into it.
struct Bench {
    std::string host, path, password;
    pugi::xml_document schema;
    std::unique_ptr<Database> store;
    fb::Attachment direct;
    std::unique_ptr<fb::Statement> insert, select;
    std::int64_t nextDirectId = kDirectIdBase;

    Bench() {
        const BenchDatabase created = createBenchDatabase("records");
        host = created.host;
        path = created.path;
        password = created.password;
        schema.load_string(kSchema);
        store = std::make_unique<Database>(schema.first_child(), host, path, password);
        store->initialize();
        direct = fb::Attachment::connect(host + ":" + path, Database::account, password);
        fb::Transaction tr(direct);
        insert = std::make_unique<fb::Statement>(
            tr, "INSERT INTO Bench (id, version, deleted, mutex, lockedby, naam, aantal, bedrag) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        select = std::make_unique<fb::Statement>(tr, "SELECT naam, aantal, bedrag FROM Bench WHERE id = ? AND deleted = ?");
        tr.commit();
        for (std::int64_t i = 0; i < kPreloaded; ++i) {
            store->addRecord("Bench", values(i));
            directInsert(i);
        }
    }
    ~Bench() {
        insert.reset();
        select.reset();
        direct.detach();
        store.reset();
        try {
            fb::Attachment::connect(host + ":" + path, Database::account, password).dropDatabase();
        } catch (const std::exception& e) {
            std::cerr << "could not drop " << path << ": " << e.what() << "\n";
        }
    }

    static ValuesMap values(std::int64_t i) {
        return {{"naam", Bytes{"record " + std::to_string(i)}}, {"aantal", i}, {"bedrag", 12.5}};
    }

    void directInsert(std::int64_t i) {
        const std::int64_t id = nextDirectId++;
        fb::Transaction tr(direct);
        insert->execute(tr, {id, id, 0, 0, Bytes{}, Bytes{"record " + std::to_string(i)}, i, 12.5});
        tr.commit();
    }

    ValueList directSelect(std::int64_t id) {
        fb::Transaction tr(direct, fb::Access::ReadOnly);
        std::vector<ValueList> rows = select->open(tr, {id, 0}).fetchAll();
        tr.commit();
        return rows.empty() ? ValueList() : rows[0];
    }
};

Bench* g_bench = nullptr;



void BM_AddRecord(benchmark::State& state) {
    std::int64_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(g_bench->store->addRecord("Bench", Bench::values(i++)));
    state.SetItemsProcessed(state.iterations());
}

void BM_DirectInsert(benchmark::State& state) {
    std::int64_t i = 0;
    for (auto _ : state) g_bench->directInsert(i++);
    state.SetItemsProcessed(state.iterations());
}

void BM_GetRecord(benchmark::State& state) {
    std::mt19937 random(1);
    std::uniform_int_distribution<std::int64_t> id(1, kPreloaded);
    for (auto _ : state) benchmark::DoNotOptimize(g_bench->store->getRecord("Bench", id(random)));
    state.SetItemsProcessed(state.iterations());
}

void BM_DirectSelect(benchmark::State& state) {
    std::mt19937 random(1);
    std::uniform_int_distribution<std::int64_t> id(kDirectIdBase, kDirectIdBase + kPreloaded - 1);
    for (auto _ : state) benchmark::DoNotOptimize(g_bench->directSelect(id(random)));
    state.SetItemsProcessed(state.iterations());
}

// One addRecord and one direct insert per iteration.
void BM_AddRecordVsDirectInsert(benchmark::State& state) {
    double storeSeconds = 0, directSeconds = 0;
    std::int64_t i = 0;
    for (auto _ : state) {
        storeSeconds += seconds([&] { g_bench->store->addRecord("Bench", Bench::values(i)); });
        directSeconds += seconds([&] { g_bench->directInsert(i); });
        ++i;
    }
    reportRates(state, storeSeconds, directSeconds);
}

// One getRecord and one direct select of a record per iteration.
void BM_GetRecordVsDirectSelect(benchmark::State& state) {
    std::mt19937 random(2);
    std::uniform_int_distribution<std::int64_t> pick(0, kPreloaded - 1);
    double storeSeconds = 0, directSeconds = 0;
    for (auto _ : state) {
        const std::int64_t n = pick(random);
        storeSeconds += seconds([&] { benchmark::DoNotOptimize(g_bench->store->getRecord("Bench", n + 1)); });
        directSeconds += seconds([&] { benchmark::DoNotOptimize(g_bench->directSelect(kDirectIdBase + n)); });
    }
    reportRates(state, storeSeconds, directSeconds);
}

BENCHMARK(BM_AddRecord)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DirectInsert)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_GetRecord)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DirectSelect)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AddRecordVsDirectInsert)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_GetRecordVsDirectSelect)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        createLogDirectory();
        Bench bench;
        g_bench = &bench;
        benchmark::RunSpecifiedBenchmarks();
        g_bench = nullptr;
    } catch (const std::exception& e) {
        std::cerr << "benchmark failed: " << e.what() << "\n";
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
