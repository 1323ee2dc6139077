// What every benchmark needs: the test server from the environment that
// scripts/firebird-server.sh prints, a fresh database on it, a stopwatch,
// and the side-by-side figures of the program's code and direct client work.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "vexa/persistence/database.h"
#include "vexa/persistence/firebird/attachment.h"

namespace tessivo::bench {

// An environment value, or the end of the run with a hint how to set it.
inline std::string requireEnv(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) {
        std::cerr << name << " is not set: run `eval \"$(scripts/firebird-server.sh)\"` first (or ./bench.sh)\n";
        std::exit(2);
    }
    return v;
}

struct BenchDatabase {
    std::string host;
    std::string path;
    std::string password;
    std::string connectionString() const { return host + ":" + path; }
};

// A new, empty database "bench-<label>-<pid>.fdb" on the test server.
inline BenchDatabase createBenchDatabase(const std::string& label) {
    BenchDatabase db;
    db.host = requireEnv("TESSIVO_TEST_DB_HOST");
    db.password = requireEnv("TESSIVO_DB_PASSWORD");
    db.path = requireEnv("TESSIVO_TEST_DB_DIR") + "/bench-" + label + "-" + std::to_string(::getpid()) + ".fdb";
    vexa::fb::Attachment::create(db.connectionString(), vexa::persistence::Database::account, db.password).detach();
    return db;
}

// Drops a database made by createBenchDatabase once its users are gone; a
// failure is only reported.
inline void dropBenchDatabase(const BenchDatabase& db) {
    try {
        vexa::fb::Attachment::connect(db.connectionString(), vexa::persistence::Database::account, db.password)
            .dropDatabase();
    } catch (const std::exception& e) {
        std::cerr << "could not drop " << db.path << ": " << e.what() << "\n";
    }
}

// Seconds that `f` took.
template <class F>
double seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every comparison reports `ratio`: the program's time divided by the
// direct time for the same work (1 = no overhead, 2 = twice as long).
inline double timeRatio(double programSeconds, double directSeconds) {
    return directSeconds > 0 ? programSeconds / directSeconds : 0;
}

// Operations per second of both ways and their ratio; `operations` is the
// number of operations both ways did in all.
inline void reportRates(benchmark::State& state, double programSeconds, double directSeconds, double operations) {
    state.counters["program/s"] = programSeconds > 0 ? operations / programSeconds : 0;
    state.counters["direct/s"] = directSeconds > 0 ? operations / directSeconds : 0;
    state.counters["ratio"] = timeRatio(programSeconds, directSeconds);
}

// The value below which `fraction` of the samples lie (nearest rank).
inline double percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const std::size_t rank = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(rank, samples.size() - 1)];
}

}  // namespace tessivo::bench
