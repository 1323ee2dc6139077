// What every benchmark needs: the test server from the environment that
// scripts/firebird-server.sh prints, a fresh database on it, a stopwatch,
// and the side-by-side rates of the program's code and direct client work.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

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

// Seconds that `f` took.
template <class F>
double seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Operations per second of both ways and their ratio (program / direct).
inline void reportRates(benchmark::State& state, double storeSeconds, double directSeconds) {
    const double n = static_cast<double>(state.iterations());
    state.counters["store/s"] = n / storeSeconds;
    state.counters["direct/s"] = n / directSeconds;
    state.counters["ratio"] = directSeconds / storeSeconds;
}

}  // namespace tessivo::bench
