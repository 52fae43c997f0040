// A whole level of the gameplay scene driven by the autopilot, as `carpark levels --check` runs
// it: a fresh engine and store, the scene's load, the drive to the outcome. Reports game seconds
// simulated per wall-clock second, for a level of each mode.
#include <benchmark/benchmark.h>

#include "level_run.h"

namespace carpark {
namespace {

void BM_LevelDrivenByTheAutopilot(benchmark::State& state) {
    LevelRunOptions options;
    options.scenes = CARPARK_SOURCE_DIR "/scenes";
    options.mode = static_cast<int>(state.range(0));
    options.level = 1;
    options.autopilot = true;
    double gameSeconds = 0.0;
    for (auto _ : state) {
        const LevelReport report = LevelRun(options).play();
        if (report.outcome != LevelOutcome::complete)
            state.SkipWithError("the level did not complete");
        gameSeconds += report.seconds;
    }
    state.counters["game_s_per_wall_s"] =
        benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LevelDrivenByTheAutopilot)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace carpark

BENCHMARK_MAIN();
