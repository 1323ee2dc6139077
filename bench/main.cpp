// The benchmark binary's entry: Google Benchmark's usual main, with the log
// directory the program's code writes its debug log to.
#include <benchmark/benchmark.h>

#include <iostream>

#include "vexa/core/paths.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        vexa::createLogDirectory();
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::cerr << "benchmark failed: " << e.what() << "\n";
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
