#pragma once
// How the benches that play the yard run: each benchmark's body is guarded, since a yard that
// does not load or does not get where the bench needs it times nothing worth reading; the
// program then runs them all through a RatioReporter and fails when any body threw.
//
//   int main(int argc, char** argv) {
//       RatioReporter reporter;
//       if (const int failed = bench::RunYardBenchmarks(argc, argv, reporter)) return failed;
//       ... ratios from reporter.ManualTime(name, iterations) ...
//   }

#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>

#include "bench/ratio_reporter.h"
#include "game/game_types.h"

namespace bench {

inline bool& YardFailed() {
    static bool failed = false;
    return failed;
}

template <class Body>
void Guarded(benchmark::State& state, Body body) {
    try {
        body();
    } catch (const std::exception& e) {
        YardFailed() = true;
        state.SkipWithError(e.what());
    }
}

/// 0 when every benchmark ran, else the program's exit code.
inline int RunYardBenchmarks(int& argc, char** argv, RatioReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    garage::RegisterGameTypes();
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (YardFailed()) {
        std::fprintf(stderr, "the yard could not be set up or played (see above)\n");
        return 1;
    }
    return 0;
}

}  // namespace bench
