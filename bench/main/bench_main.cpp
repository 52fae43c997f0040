// The benchmarks' main: the game's types registered before the first benchmark runs.
#include <benchmark/benchmark.h>

#include "registration.h"

int main(int argc, char** argv) {
    carpark::registerEverything();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
