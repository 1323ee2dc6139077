// What writing persons costs in the program against hand-written SQL on the
// Firebird layer, on the suite's database (programdatabase.h):
//   - the fill itself: 100,000 persons from the test data generator through
//     the tables in bulk writes (made once per run, reported here);
//   - Table::addObject of a generated person, with workstation A's model of
//     the table open as the main window has it, against the direct add
//     (directwrites.h);
//   - Table::updateObject of a changed person against the direct store.
// The direct side binds values that are already stored values; the program
// validates and converts program values. Each iteration writes once each
// way; `ratio` is the program's time over the direct time. These
// benchmarks add persons: they run after the reading ones.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "benchsupport.h"
#include "directwrites.h"
#include "programdatabase.h"
#include "vexa/persistence/dbobject.h"

namespace {

using namespace tessivo::bench;
using namespace vexa;
using namespace vexa::persistence;

// Reports the fill of the suite's database (made on first use).
void BM_FillPersonsThroughGenerator(benchmark::State& state) {
    ProgramDatabase& db = ProgramDatabase::get();
    for (auto _ : state) state.SetIterationTime(db.fillSeconds());
    state.counters["records"] = db.filledRecords();
    state.counters["records/s"] = db.filledRecords() / db.fillSeconds();
}

void BM_AddObjectVsDirectInsert(benchmark::State& state) {
    ProgramDatabase& db = ProgramDatabase::get();
    ProgramModel& model = db.personsModel();
    Table& persons = db.persons();
    DirectWrites direct(db);
    double programSeconds = 0, directSeconds = 0;
    const double hooksBefore = model.hookSeconds;
    for (auto _ : state) {
        const ValuesMap values = db.nextPerson();
        programSeconds += seconds([&] { benchmark::DoNotOptimize(persons.addObject(values)); });
        const ValueList stored = db.storedPerson(db.nextPerson());
        directSeconds += seconds([&] { direct.add(stored); });
    }
    reportRates(state, programSeconds, directSeconds, static_cast<double>(state.iterations()));
    // The part of the program's time that the open collections took.
    state.counters["model_share"] = programSeconds > 0 ? (model.hookSeconds - hooksBefore) / programSeconds : 0;
}

// Per iteration one person changed and stored each way: the program's from
// the odd ids, the direct side's from the even ones, so that neither
// changes a record the other has cached.
void BM_UpdateObjectVsDirectUpdate(benchmark::State& state) {
    ProgramDatabase& db = ProgramDatabase::get();
    ProgramModel& model = db.personsModel();
    Table& persons = db.persons();
    DirectWrites direct(db);
    std::size_t phoneColumn = 0;
    while (db.personColumns()[phoneColumn] != "telefoon_extra") ++phoneColumn;
    std::mt19937 random(5);
    std::uniform_int_distribution<std::int64_t> pick(1, ProgramDatabase::kPersons / 2 - 1);
    double programSeconds = 0, directSeconds = 0;
    const double hooksBefore = model.hookSeconds;
    std::int64_t round = 0;
    for (auto _ : state) {
        const std::string phone = "020-" + std::to_string(1000000 + ++round);
        std::shared_ptr<DBObject> person = persons.getObjectById(pick(random) * 2 + 1);
        person->set("telefoon_extra", phone);
        programSeconds += seconds([&] { persons.updateObject(*person); });

        const std::int64_t id = pick(random) * 2;
        ValueList stored = direct.read(id);
        stored[phoneColumn] = Bytes{phone};
        directSeconds += seconds([&] { direct.store(id, stored); });
    }
    reportRates(state, programSeconds, directSeconds, static_cast<double>(state.iterations()));
    state.counters["model_share"] = programSeconds > 0 ? (model.hookSeconds - hooksBefore) / programSeconds : 0;
}

BENCHMARK(BM_FillPersonsThroughGenerator)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_AddObjectVsDirectInsert)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_UpdateObjectVsDirectUpdate)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
