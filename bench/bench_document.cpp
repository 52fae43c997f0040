// Reading remote documents: a document of many keys read as the game reads one (on its
// download's thread), and applied to the tuning object in a frame. Reading grows linearly with
// the number of keys: compare the two sizes.
#include <benchmark/benchmark.h>

#include <string>

#include "core/json_mapping.h"
#include "engine/engine.h"
#include "level/game_tunner.h"
#include "types/json_text.h"

using namespace carpark;

namespace {

// About 10 bytes a key: 200,000 keys make a document of 2 MB.
std::string documentOfKeys(int64_t keys) {
    std::string text = "{";
    for (int64_t i = 0; i < keys; ++i) {
        text += '"';
        text += std::to_string(i);
        text += "\":1,";
    }
    return text + "\"tries\":3}";
}

void ReadDocument(benchmark::State& state) {
    const std::string text = documentOfKeys(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(readJsonDocument(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(ReadDocument)->Arg(50'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

void ApplyReadDocument(benchmark::State& state) {
    Engine engine;
    auto& tuner = engine.createObject("Tuner").addComponent<GameTunner>();
    const auto document = readJsonDocument(documentOfKeys(state.range(0)));
    for (auto _ : state) overwriteFromJson(tuner, *document);
}
BENCHMARK(ApplyReadDocument)->Arg(200'000)->Unit(benchmark::kMicrosecond);

}  // namespace
