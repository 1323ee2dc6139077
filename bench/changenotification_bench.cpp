// How long a change takes to reach another workstation: from the call of
// addRecord on workstation A to A's change reaching the update listener of
// workstation B (B's listener thread woken by the table's event, the event
// decoded, the listener called), against the bare event round trip on the
// Firebird layer (POST_EVENT in a transaction committed on one connection,
// fb::Events::wait returning on another).
//
// One benchmark alternates the two ways, one of each per iteration, so that
// a noisy machine slows both alike, and reports the median and the 99th
// percentile of each in microseconds, with the ratio of the medians
// (notification / bare; 1 = no overhead). The store includes addRecord's
// own transaction (id counter and insert), which the bare post does not
// have; `add_med_us` is the part of the store latency that addRecord takes
// before it returns, `notify_med_us` the part after it returned.
//
// Needs the environment of `eval "$(scripts/firebird-server.sh)"`; each run
// creates its own database in the test directory and drops it at the end.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "benchsupport.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/firebird/attachment.h"
#include "vexa/persistence/firebird/events.h"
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
    "</table></database>";

constexpr auto kArrivalLimit = std::chrono::seconds(10);


double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// The value below which `fraction` of the samples lie (nearest rank).
double percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const std::size_t rank = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(rank, samples.size() - 1)];
}

// Counts the update listener calls of workstation B and wakes the bench.
class Arrivals {
public:
    void note() {
        std::lock_guard<std::mutex> lock(mutex_);
        ++count_;
        at_ = Clock::now();
        changed_.notify_all();
    }
    // The time of the `n`th arrival, or nothing after the limit.
    std::optional<Clock::time_point> waitFor(std::size_t n) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!changed_.wait_for(lock, kArrivalLimit, [&] { return count_ >= n; })) return std::nullopt;
        return at_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t count_ = 0;
    Clock::time_point at_;
};

// The database of one run with two workstations and the bare connections.
struct NotificationBench {
    std::string host, path, password;
    pugi::xml_document schema;
    std::unique_ptr<Database> a, b;
    Arrivals arrivals;
    fb::Attachment poster;
    std::unique_ptr<fb::Statement> post;
    std::unique_ptr<fb::Events> bare;

    NotificationBench() {
        const BenchDatabase created = createBenchDatabase("notify");
        host = created.host;
        path = created.path;
        password = created.password;
        schema.load_string(kSchema);
        a = std::make_unique<Database>(schema.first_child(), host, path, password);
        a->setWorkstation("bench", "PC-A");
        a->initialize();
        b = std::make_unique<Database>(schema.first_child(), host, path, password);
        b->setWorkstation("bench", "PC-B");
        b->initialize();
        b->addUpdateListener([this](const std::string& table) {
            if (table == "Bench") arrivals.note();
        });
        poster = fb::Attachment::connect(host + ":" + path, Database::account, password);
        fb::Transaction tr(poster);
        post = std::make_unique<fb::Statement>(tr, "EXECUTE BLOCK AS BEGIN POST_EVENT 'bench'; END");
        tr.commit();
        bare = std::make_unique<fb::Events>(host + ":" + path, Database::account, password,
                                            std::vector<std::string>{"bench"});
    }
    ~NotificationBench() {
        bare.reset();
        post.reset();
        poster.detach();
        a.reset();
        b.reset();
        try {
            fb::Attachment::connect(host + ":" + path, Database::account, password).dropDatabase();
        } catch (const std::exception& e) {
            std::cerr << "could not drop " << path << ": " << e.what() << "\n";
        }
    }

    // One post committed, and the wait on the other connection answered.
    bool bareRoundTrip() {
        fb::Transaction tr(poster);
        post->execute(tr);
        tr.commit();
        const auto counts = bare->waitFor(std::chrono::duration_cast<std::chrono::milliseconds>(kArrivalLimit));
        return counts && counts->at("bench") > 0;
    }
};

void BM_StoreToOtherWorkstationVsBareEvent(benchmark::State& state) {
    NotificationBench bench;
    std::vector<double> store, add, notify, bare;
    std::size_t stores = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        bench.a->addRecord("Bench", {{"naam", Bytes{"record"}}, {"aantal", static_cast<std::int64_t>(stores)}});
        const auto added = Clock::now();
        const auto arrived = bench.arrivals.waitFor(++stores);
        if (!arrived) {
            state.SkipWithError("a store did not reach the other workstation");
            break;
        }
        store.push_back(micros(*arrived - start));
        add.push_back(micros(added - start));
        notify.push_back(micros(*arrived - added));

        const auto posted = Clock::now();
        if (!bench.bareRoundTrip()) {
            state.SkipWithError("a posted event did not arrive");
            break;
        }
        bare.push_back(micros(Clock::now() - posted));
    }
    const double storeMedian = percentile(store, 0.5), bareMedian = percentile(bare, 0.5);
    state.counters["store_med_us"] = storeMedian;
    state.counters["store_p99_us"] = percentile(store, 0.99);
    state.counters["add_med_us"] = percentile(add, 0.5);
    state.counters["notify_med_us"] = percentile(notify, 0.5);
    state.counters["bare_med_us"] = bareMedian;
    state.counters["bare_p99_us"] = percentile(bare, 0.99);
    state.counters["ratio"] = bareMedian > 0 ? storeMedian / bareMedian : 0;
}

BENCHMARK(BM_StoreToOtherWorkstationVsBareEvent)->Iterations(400)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
