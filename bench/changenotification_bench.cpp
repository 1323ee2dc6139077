// How long a store on one workstation takes to reach another workstation's
// collection, on the suite's database (programdatabase.h), against the same
// path written directly on the Firebird layer.
//
// The program: workstation A stores a changed person (Table::updateObject,
// with A's model open as its main window has it); workstation B, another
// Database with its change listener and its model with the main window's
// collections over all persons, hears the table's event; its update
// listener wakes B's "GUI thread" (a thread of B's own, as the main window
// posts to its own), which lets the table take the change in
// (Table::onDBChanged) until B's default collection has it. A and B work
// in parallel, as two computers do.
//
// Directly: a store of another person on a plain connection (directwrites.h)
// committed; a plain event wait (fb::Events on the same event names) on a
// connection and thread of its own answers, and the waiting side reads what
// changed since the last version it knew and checks that each changed
// person is still there (what one list needs), in one read-only transaction.
//
// Both sides hear each other's stores too; each is done with the other's
// store before its own is measured. Counters in microseconds: the median
// and 99th percentile of each way and the median time until the store call
// returned (`*_store_med_us`; A's includes its own model taking the change
// in after the commit); `ratio` is the program's median over the direct
// median, `p99_ratio` the same of the 99th percentiles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "benchsupport.h"
#include "directwrites.h"
#include "programdatabase.h"
#include "vexa/model/collection.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/firebird/events.h"
#include "vexa/persistence/firebird/resultset.h"
#include "vexa/persistence/firebird/statement.h"
#include "vexa/persistence/firebird/transaction.h"
#include "vexa/persistence/changelistener.h"

namespace {

using namespace tessivo::bench;
using namespace vexa;
using namespace vexa::persistence;
using Clock = std::chrono::steady_clock;

constexpr auto kArrivalLimit = std::chrono::seconds(10);

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// What a listening workstation has taken in: per record, when (and at
// which version, where known) it arrived. Written by the workstation's own
// thread, waited for by the benchmark's.
class Arrivals {
public:
    void note(std::int64_t id, std::int64_t version, Clock::time_point at) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto& entry = arrived_[id];
        entry = {std::max(entry.first, version), at};
        changed_.notify_all();
    }
    void forget(std::int64_t id) {
        std::lock_guard<std::mutex> lock(mutex_);
        arrived_.erase(id);
    }
    // When `id` arrived at `version` or later; nothing after the limit.
    std::optional<Clock::time_point> waitFor(std::int64_t id, std::int64_t version = 0) {
        std::unique_lock<std::mutex> lock(mutex_);
        const bool arrived = changed_.wait_for(lock, kArrivalLimit, [&] {
            auto it = arrived_.find(id);
            return it != arrived_.end() && it->second.first >= version;
        });
        if (!arrived) return std::nullopt;
        return arrived_.at(id).second;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::int64_t, std::pair<std::int64_t, Clock::time_point>> arrived_;
};

// Workstation B: its Database and model, and a thread that stands for its
// GUI thread: the update listener posts to it, as the main window's does,
// and it lets the table take the changes in.
class OtherWorkstation {
public:
    Arrivals arrivals;

    explicit OtherWorkstation(ProgramDatabase& db) : database_(db.openWorkstation("PC-B")) {
        model_ = std::make_unique<ProgramModel>(database_->getTableByName("Persoon"));
        dbChanged_ = model_->defaultCollection().addDBChangedListener([this] { defaultUpdated_ = Clock::now(); });
        listener_ = database_->changes().addUpdateListener([this](const std::string& table) {
            if (table != "Persoon") return;
            std::lock_guard<std::mutex> lock(mutex_);
            ++posted_;
            wake_.notify_all();
        });
        thread_ = std::thread([this] { run(); });
    }
    ~OtherWorkstation() {
        listener_.reset();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            wake_.notify_all();
        }
        thread_.join();
        database_->close();
        model_.reset();
    }

private:
    void run() {
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || posted_ > 0; });
                if (stopping_) return;
                posted_ = 0;
            }
            model_->changedIds.clear();
            try {
                database_->getTableByName("Persoon").onDBChanged();
            } catch (const std::exception& e) {
                std::cerr << "workstation B could not take a change in: " << e.what() << "\n";
            }
            // The default collection is the model's first: it had the
            // changes when its listener ran.
            for (std::int64_t id : model_->changedIds) arrivals.note(id, 0, defaultUpdated_);
        }
    }

    std::unique_ptr<Database> database_;
    std::unique_ptr<ProgramModel> model_;
    vexa::Subscription listener_;
    vexa::Subscription dbChanged_;
    Clock::time_point defaultUpdated_;
    std::mutex mutex_;
    std::condition_variable wake_;
    int posted_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

// The direct side's listening workstation: an event wait and a connection
// of its own, on a thread of its own.
class DirectListener {
public:
    Arrivals arrivals;

    explicit DirectListener(const BenchDatabase& location)
        : connection_(fb::Attachment::connect(location.connectionString(), Database::account, location.password)),
          changes_(prepare(connection_, "SELECT id, version FROM Persoon WHERE version > ? ORDER BY version, id")),
          exists_(prepare(connection_, "SELECT id FROM Persoon WHERE deleted = ? AND id = ?")),
          events_(location.connectionString(), Database::account, location.password, ChangeListener::changeEventNames()) {
        fb::Transaction tr(connection_, fb::Access::ReadOnly);
        lastVersion_ = tr.executeScalar("SELECT COALESCE(MAX(version), 0) FROM Persoon").asInt();
        tr.commit();
        thread_ = std::thread([this] { run(); });
    }
    ~DirectListener() {
        events_.cancel();
        thread_.join();
    }

private:
    static fb::Statement prepare(fb::Attachment& connection, const std::string& sql) {
        fb::Transaction tr(connection, fb::Access::ReadOnly);
        fb::Statement statement(tr, sql);
        tr.commit();
        return statement;
    }

    void run() {
        try {
            while (events_.wait()) takeIn();
        } catch (const std::exception& e) {
            std::cerr << "the direct listener stopped: " << e.what() << "\n";
        }
    }

    // Reads what changed since the last known version and checks that
    // each changed person is still there, in one read-only transaction.
    void takeIn() {
        std::vector<std::pair<std::int64_t, std::int64_t>> changed;
        fb::Transaction tr(connection_, fb::Access::ReadOnly);
        fb::ResultSet rows = changes_.open(tr, {lastVersion_});
        while (rows.next()) {
            changed.emplace_back(rows[0].asInt(), rows[1].asInt());
            lastVersion_ = std::max(lastVersion_, rows[1].asInt());
        }
        for (const auto& [id, version] : changed) benchmark::DoNotOptimize(exists_.open(tr, {0, id}).fetchAll());
        tr.commit();
        const auto at = Clock::now();
        for (const auto& [id, version] : changed) arrivals.note(id, version, at);
    }

    fb::Attachment connection_;
    fb::Statement changes_, exists_;
    fb::Events events_;
    std::int64_t lastVersion_ = 0;
    std::thread thread_;
};

void BM_StoreToOtherCollectionVsDirect(benchmark::State& state) {
    ProgramDatabase& db = ProgramDatabase::get();
    Table& persons = db.persons();
    db.personsModel();
    OtherWorkstation other(db);
    DirectWrites direct(db);
    DirectListener listener(db.location());
    std::size_t phoneColumn = 0;
    while (db.personColumns()[phoneColumn] != "telefoon_extra") ++phoneColumn;

    std::mt19937 random(7);
    std::uniform_int_distribution<std::int64_t> pick(1, ProgramDatabase::kPersons / 2 - 1);
    std::vector<double> program, programStore, plain, plainStore;
    std::int64_t round = 0;
    for (auto _ : state) {
        const std::string phone = "030-" + std::to_string(1000000 + ++round);

        // The program: A stores, B's default collection takes it in.
        const std::int64_t id = pick(random) * 2 + 1;
        std::shared_ptr<DBObject> person = persons.getObjectById(id);
        person->set("telefoon_extra", phone);
        other.arrivals.forget(id);
        const auto start = Clock::now();
        persons.updateObject(*person);
        const auto stored = Clock::now();
        const auto arrived = other.arrivals.waitFor(id);
        if (!arrived) {
            state.SkipWithError("a store did not reach the other workstation's collection");
            break;
        }
        program.push_back(micros(*arrived - start));
        programStore.push_back(micros(stored - start));
        // The direct listener hears it too; it is done with it before the
        // direct store starts.
        if (!listener.arrivals.waitFor(id, db.program().getRecordVersion("Persoon", id))) {
            state.SkipWithError("the direct listener did not hear the program's store");
            break;
        }

        // Directly: a plain store, a plain wait and read.
        const std::int64_t directId = pick(random) * 2;
        ValueList values = direct.read(directId);
        values[phoneColumn] = Bytes{phone};
        other.arrivals.forget(directId);
        const auto directStart = Clock::now();
        const std::int64_t version = direct.store(directId, values);
        const auto directStored = Clock::now();
        const auto directArrived = listener.arrivals.waitFor(directId, version);
        if (!directArrived) {
            state.SkipWithError("a direct store did not reach the direct listener");
            break;
        }
        plain.push_back(micros(*directArrived - directStart));
        plainStore.push_back(micros(directStored - directStart));
        if (!other.arrivals.waitFor(directId)) {
            state.SkipWithError("the other workstation did not hear the direct store");
            break;
        }
    }
    const double programMedian = percentile(program, 0.5), directMedian = percentile(plain, 0.5);
    state.counters["program_med_us"] = programMedian;
    state.counters["program_p99_us"] = percentile(program, 0.99);
    state.counters["program_store_med_us"] = percentile(programStore, 0.5);
    state.counters["direct_med_us"] = directMedian;
    state.counters["direct_p99_us"] = percentile(plain, 0.99);
    state.counters["direct_store_med_us"] = percentile(plainStore, 0.5);
    state.counters["ratio"] = timeRatio(programMedian, directMedian);
    state.counters["p99_ratio"] = timeRatio(percentile(program, 0.99), percentile(plain, 0.99));
}

BENCHMARK(BM_StoreToOtherCollectionVsDirect)->Iterations(400)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
