// A whole level of the gameplay scene driven by the autopilot, as `carpark levels --check` runs
// it: a fresh engine and store, the scene's load, the drive to the outcome. Reports game seconds
// simulated per second of processor time (a rate counter divides by it), for a level of each
// mode. Then every level of the game, one at a time and on every core, as the check runs them:
// levels per second, and the speed-up over one at a time. And the set-up before a level's first
// frame alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <utility>
#include <vector>

#include "level_run.h"
#include "parallel_runs.h"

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
    state.counters["game_s_per_cpu_s"] =
        benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LevelDrivenByTheAutopilot)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

// Everything before a level's first frame: the engine, the store, the start scene's run-wide
// objects and the gameplay scene's build, then the engine's end.
void BM_LevelSetUp(benchmark::State& state) {
    LevelRunOptions options;
    options.scenes = CARPARK_SOURCE_DIR "/scenes";
    options.mode = 1;
    options.level = 1;
    for (auto _ : state) LevelRun run(options);
}
BENCHMARK(BM_LevelSetUp)->Unit(benchmark::kMillisecond);

LevelRunOptions everyLevelOptions() {
    LevelRunOptions options;
    options.scenes = CARPARK_SOURCE_DIR "/scenes";
    options.autopilot = true;
    return options;
}

// Seconds of wall-clock time to drive every level, `jobs` at a time; `passed` counts the passes.
double driveEveryLevel(int jobs, int& passed) {
    const LevelRunOptions options = everyLevelOptions();
    std::vector<std::pair<int, int>> levels;
    const std::vector<int> counts = levelCounts(options);
    for (std::size_t m = 0; m < counts.size(); ++m)
        for (int l = 1; l <= counts[m]; ++l) levels.emplace_back(static_cast<int>(m) + 1, l);
    const auto start = std::chrono::steady_clock::now();
    passed = 0;
    forEachInOrder(
        levels.size(), jobs,
        [&](std::size_t k) {
            LevelRunOptions one = options;
            one.mode = levels[k].first;
            one.level = levels[k].second;
            return LevelRun(one).play().passed();
        },
        [&](bool levelPassed) { passed += levelPassed ? 1 : 0; });
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_EveryLevelOnEveryCore(benchmark::State& state) {
    const int jobs = defaultJobs();
    int passed = 0;
    const double oneAtATime = driveEveryLevel(1, passed);
    double seconds = 0.0;
    int runs = 0;
    for (auto _ : state) {
        seconds += driveEveryLevel(jobs, passed);
        ++runs;
        state.SetIterationTime(seconds / runs);
    }
    state.counters["jobs"] = jobs;
    state.counters["levels_passed"] = passed;
    state.counters["one_at_a_time_s"] = oneAtATime;
    state.counters["speed_up"] = oneAtATime / (seconds / runs);
}
BENCHMARK(BM_EveryLevelOnEveryCore)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace carpark
