// What reading the persons costs in the program against hand-written SQL on
// the Firebird layer, on the suite's database (programdatabase.h: the real
// "Persoon" table with 100,000 generated persons):
//   - opening the default collection: the collection's id query (all
//     persons sorted by the first column, "achternaam", which has no index)
//     and the first screen's records read through the collection, against
//     the same id query and the same rows read by key in one read-only
//     transaction;
//   - a `like` search on "achternaam": a collection with that condition;
//   - a collection sorted through the country relation (a LEFT JOIN);
//   - an uncached record object by id against a select by key in a
//     read-only transaction of its own;
//   - the memory that walking every person through the default collection
//     adds to what the first screen holds.
// Each iteration does the work both ways, so that a noisy machine slows
// both alike; `ratio` is the program's time over the direct time.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "benchsupport.h"
#include "programdatabase.h"
#include "vexa/model/collection.h"
#include "vexa/persistence/conditions.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/firebird/resultset.h"
#include "vexa/persistence/firebird/statement.h"
#include "vexa/persistence/firebird/transaction.h"

namespace {

using namespace tessivo::bench;
using namespace vexa;
using namespace vexa::persistence;

// The rows a 1000 by 700 list shows at once (the main list's first screen).
constexpr int kFirstScreenRows = 30;
// The search: a part of a surname, as the find dialog takes it.
const char* const kSearchText = "jan";

std::size_t heapInUse() { return mallinfo2().uordblks; }

// A statement of the direct side, prepared once.
fb::Statement prepareDirect(const std::string& sql) {
    fb::Transaction tr(ProgramDatabase::get().direct(), fb::Access::ReadOnly);
    fb::Statement statement(tr, sql);
    tr.commit();
    return statement;
}

// Every id a query answers, in its order.
std::vector<std::int64_t> readIds(fb::Statement& query, fb::Transaction& tr, const ValueList& params) {
    std::vector<std::int64_t> ids;
    fb::ResultSet rows = query.open(tr, params);
    while (rows.next()) ids.push_back(rows[0].asInt());
    return ids;
}

// The record's columns as the direct side reads them: every described
// column, as the program reads a record.
std::string selectPersonByKey() {
    return "SELECT " + ProgramDatabase::get().personColumnList() + " FROM Persoon WHERE id = ? AND deleted = ?";
}

// Per iteration: the default collection made and its first screen read,
// then the same statement and rows directly. The first screen's records
// are evicted from the table's cache before, so both read them from the
// server.
void BM_OpenDefaultCollectionVsDirect(benchmark::State& state) {
    ProgramDatabase& db = ProgramDatabase::get();
    ProgramModel& model = db.personsModel();
    Table& persons = db.persons();
    fb::Statement idQuery = prepareDirect("SELECT id FROM Persoon WHERE deleted = ? ORDER BY achternaam, id");
    fb::Statement rowQuery = prepareDirect(selectPersonByKey());

    double programIds = 0, programScreen = 0, directIds = 0, directScreen = 0, heap = 0;
    std::int64_t size = 0;
    std::vector<std::int64_t> screen;
    {
        fb::Transaction tr(db.direct(), fb::Access::ReadOnly);
        const std::vector<std::int64_t> ids = readIds(idQuery, tr, {0});
        tr.commit();
        screen.assign(ids.begin(), ids.begin() + std::min<std::size_t>(kFirstScreenRows, ids.size()));
    }
    for (auto _ : state) {
        for (std::int64_t id : screen) persons.removeFromCache(id);

        const std::size_t heapBefore = heapInUse();
        std::unique_ptr<model::Collection> collection;
        programIds += seconds([&] { collection = std::make_unique<model::Collection>(model); });
        programScreen += seconds([&] {
            for (int row = 0; row < kFirstScreenRows; ++row) benchmark::DoNotOptimize(collection->getObjectByNumber(row));
        });
        heap += static_cast<double>(heapInUse()) - static_cast<double>(heapBefore);

        std::vector<std::int64_t> ids;
        std::vector<ValueList> rows;
        {
            const auto start = std::chrono::steady_clock::now();
            fb::Transaction tr(db.direct(), fb::Access::ReadOnly);
            ids = readIds(idQuery, tr, {0});
            const auto listed = std::chrono::steady_clock::now();
            for (int row = 0; row < kFirstScreenRows && row < static_cast<int>(ids.size()); ++row)
                rows.push_back(rowQuery.open(tr, {ids[row], 0}).fetchAll().at(0));
            tr.commit();
            const auto end = std::chrono::steady_clock::now();
            directIds += std::chrono::duration<double>(listed - start).count();
            directScreen += std::chrono::duration<double>(end - listed).count();
        }

        if (collection->getIdList() != ids) {
            state.SkipWithError("the program and the direct query listed different ids");
            break;
        }
        size = collection->getSize();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["program_ms"] = (programIds + programScreen) * 1000 / n;
    state.counters["direct_ms"] = (directIds + directScreen) * 1000 / n;
    state.counters["ratio"] = timeRatio(programIds + programScreen, directIds + directScreen);
    state.counters["ids_ratio"] = timeRatio(programIds, directIds);
    state.counters["screen_ms"] = programScreen * 1000 / n;
    state.counters["screen_ratio"] = timeRatio(programScreen, directScreen);
    state.counters["records"] = static_cast<double>(size);
    state.counters["heap_kB"] = heap / n / 1024;
}

// One collection made both ways: the program's collection with its
// conditions and sort against the hand-written query, read to the end.
void collectionVsDirect(benchmark::State& state, const ConditionList& conditions, const std::string& sortColumn,
                        const std::string& directSql, const ValueList& directParams) {
    ProgramDatabase& db = ProgramDatabase::get();
    ProgramModel& model = db.personsModel();
    fb::Statement query = prepareDirect(directSql);
    double programSeconds = 0, directSeconds = 0;
    std::size_t count = 0;
    for (auto _ : state) {
        std::unique_ptr<model::Collection> collection;
        programSeconds +=
            seconds([&] { collection = std::make_unique<model::Collection>(model, conditions, sortColumn); });
        std::vector<std::int64_t> ids;
        directSeconds += seconds([&] {
            fb::Transaction tr(db.direct(), fb::Access::ReadOnly);
            ids = readIds(query, tr, directParams);
            tr.commit();
        });
        if (collection->getIdList() != ids) {
            state.SkipWithError("the program and the direct query listed different ids");
            break;
        }
        count = ids.size();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["program_ms"] = programSeconds * 1000 / n;
    state.counters["direct_ms"] = directSeconds * 1000 / n;
    state.counters["ratio"] = timeRatio(programSeconds, directSeconds);
    state.counters["ids"] = static_cast<double>(count);
}

void BM_LikeSearchVsDirect(benchmark::State& state) {
    collectionVsDirect(state, {Condition::like("Persoon", "achternaam", kSearchText)}, "",
                       "SELECT id FROM Persoon WHERE achternaam CONTAINING ? AND deleted = ? ORDER BY achternaam, id",
                       {Bytes{kSearchText}, 0});
}

void BM_SortThroughRelationVsDirect(benchmark::State& state) {
    collectionVsDirect(state, {}, "id_land.landnaam",
                       "SELECT p.id FROM Persoon p LEFT JOIN Land l ON l.deleted = ? AND p.id_land = l.id "
                       "WHERE p.deleted = ? ORDER BY l.landnaam, p.id",
                       {0, 0});
}

// Per iteration: one record object of an id just evicted from the cache,
// and one select of another id in a transaction of its own.
void BM_GetObjectByIdVsDirectSelect(benchmark::State& state) {
    ProgramDatabase& db = ProgramDatabase::get();
    Table& persons = db.persons();
    fb::Statement rowQuery = prepareDirect(selectPersonByKey());
    std::mt19937 random(3);
    std::uniform_int_distribution<std::int64_t> pick(1, ProgramDatabase::kPersons);
    double programSeconds = 0, directSeconds = 0;
    for (auto _ : state) {
        const std::int64_t id = pick(random);
        persons.removeFromCache(id);
        programSeconds += seconds([&] { benchmark::DoNotOptimize(persons.getObjectById(id)); });
        const std::int64_t other = pick(random);
        directSeconds += seconds([&] {
            fb::Transaction tr(db.direct(), fb::Access::ReadOnly);
            benchmark::DoNotOptimize(rowQuery.open(tr, {other, 0}).fetchAll());
            tr.commit();
        });
    }
    reportRates(state, programSeconds, directSeconds, static_cast<double>(state.iterations()));
}

// The process's resident memory, from /proc/self/statm.
double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long total = 0, resident = 0;
    statm >> total >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Memory while browsing: the default collection's first screen read, then
// every person read through the collection, as paging through the whole
// list reads them; the heap in use and the resident size after the walk
// against after the first screen. The table's cache starts empty, as a
// program started on the database has it.
void BM_WalkEveryPersonMemory(benchmark::State& state) {
    ProgramDatabase& db = ProgramDatabase::get();
    ProgramModel& model = db.personsModel();
    Table& persons = db.persons();
    double heapGrowth = 0, residentGrowth = 0, heapFirst = 0;
    std::int64_t walked = 0;
    for (auto _ : state) {
        const model::Collection& list = model.defaultCollection();
        for (std::int64_t id : list.getIdList()) persons.removeFromCache(id);
        malloc_trim(0);
        for (int row = 0; row < kFirstScreenRows; ++row) benchmark::DoNotOptimize(list.getObjectByNumber(row));
        const double heapBefore = static_cast<double>(heapInUse());
        const double residentBefore = residentMegabytes();
        for (std::int64_t row = 0; row < list.getSize(); ++row) {
            if (list.getObjectByNumber(row)) ++walked;
        }
        heapFirst += heapBefore / (1024.0 * 1024.0);
        heapGrowth += (static_cast<double>(heapInUse()) - heapBefore) / (1024.0 * 1024.0);
        residentGrowth += residentMegabytes() - residentBefore;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["heap_first_screen_MB"] = heapFirst / n;
    state.counters["heap_growth_MB"] = heapGrowth / n;
    state.counters["resident_growth_MB"] = residentGrowth / n;
    state.counters["records"] = static_cast<double>(walked) / n;
}

BENCHMARK(BM_OpenDefaultCollectionVsDirect)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);
BENCHMARK(BM_LikeSearchVsDirect)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_SortThroughRelationVsDirect)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_GetObjectByIdVsDirectSelect)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_WalkEveryPersonMemory)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
