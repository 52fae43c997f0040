// The engine's fixed costs: a frame over many components, resuming routines, a store write
// (inside a frame) and a frame's writes committed together.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/engine.h"

using namespace carpark;

namespace {

class Ticker : public Component {
public:
    void onFrame() override { ++ticks; }
    int ticks = 0;
};

void FrameWithTrivialComponents(benchmark::State& state) {
    Engine engine;
    const auto count = state.range(0);
    for (int64_t i = 0; i < count; i += 10) {
        auto& object = engine.createObject("Ticking");
        for (int k = 0; k < 10; ++k) object.addComponent<Ticker>();
    }
    engine.runFrame(1.0 / 60);
    for (auto _ : state) engine.runFrame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(FrameWithTrivialComponents)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond);

Routine everyFrame() {
    for (;;) co_await nextFrame();
}

void RoutineResumption(benchmark::State& state) {
    Engine engine;
    auto& host = engine.createObject("Host").addComponent<Ticker>();
    constexpr int kRoutines = 10'000;
    for (int i = 0; i < kRoutines; ++i) host.startRoutine(everyFrame());
    for (auto _ : state) engine.routines().resumeFrameWaits();
    // Seconds per resumption.
    state.counters["per_resumption"] = benchmark::Counter(
        kRoutines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(RoutineResumption)->Unit(benchmark::kMicrosecond);

void StoreWrite(benchmark::State& state) {
    char pattern[] = "/tmp/carpark-bench-XXXXXX";
    std::filesystem::path dir = mkdtemp(pattern);
    {
        Store store(dir / Store::kFileName);
        int32_t value = 0;
        for (auto _ : state) store.setInt("Currency", ++value);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(StoreWrite)->Unit(benchmark::kMicrosecond);

// A frame that writes a level's outcome (five keys) and commits them together at its end, as
// the engine does: the cost a frame with writes pays for the file.
void StoreFrameCommit(benchmark::State& state) {
    char pattern[] = "/tmp/carpark-bench-XXXXXX";
    std::filesystem::path dir = mkdtemp(pattern);
    {
        Store store(dir / Store::kFileName);
        int32_t value = 0;
        for (auto _ : state) {
            ++value;
            for (const char* key :
                 {"LevelPassed1", "ModeUnlocked", "ThisReward", "Currency", "Pause"})
                store.setInt(key, value);
            store.commit();
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(StoreFrameCommit)->Unit(benchmark::kMicrosecond);

}  // namespace
