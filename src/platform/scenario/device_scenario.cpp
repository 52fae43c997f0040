// The device in scenarios: `app background` and `app foreground` send the game away and bring
// it back, as a player switching applications does; `app clock SECONDS` puts the device's
// local clock forward (the engine's clocks do not move).
#include "engine/engine.h"
#include "scenario/scenario_registry.h"

namespace carpark {

namespace {

void app(ScenarioLine& line, const ScenarioWords& w) {
    requireWords(w, 2, 3, "app background|foreground | app clock SECONDS");
    Engine& engine = line.engine();
    if (w[1] == "background" || w[1] == "foreground") {
        requireWords(w, 2, 2, "app background|foreground");
        return engine.notifyApplicationPause(w[1] == "background");
    }
    if (w[1] == "clock") {
        requireWords(w, 3, 3, "app clock SECONDS");
        auto seconds = line.value(w[2]).get<double>();
        if (seconds < 0) throw ReferenceError("the device clock only goes forward");
        return engine.putLocalClockForward(std::chrono::seconds(static_cast<int64_t>(seconds)));
    }
    throw ReferenceError("app takes background, foreground or clock, not \"" + w[1] + "\"");
}

}  // namespace

void registerDeviceScenario() {
    registerScenarioCommand("app", app);
}

}  // namespace carpark
