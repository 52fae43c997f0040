#include "level/level_analytics.h"

#include "core/engine.h"
#include "level/saved_keys.h"
#include "types/type_registry.h"

namespace carpark {

PerEngine<Ref<Game_AnalyticsStarter>> Game_AnalyticsStarter::Instance;

void Game_AnalyticsStarter::onCreate() {
    Game_AnalyticsStarter* first = Instance.get();
    if (!first) {
        Instance = this;
        object().engine().keepAcrossScenes(object());
    } else if (first != this) {
        object().engine().destroy(object());
    }
}

void Game_AnalyticsStarter::onFirstRun() {
    // A later copy is removed only at the end of its first frame.
    if (Instance.get() == this) Analytics::of(object().engine()).initialize();
}

void Game_AnalyticsStarter::Send_Level_Progression_Event(ProgressionStatus status,
                                                         std::string modeName,
                                                         std::string levelName) {
    Analytics::of(object().engine()).progression(status, modeName, levelName);
}

std::string Level_Analytics::modeName(int32_t mode) {
    if (mode == 1) return "Driving School";
    if (mode == 2) return "Parking Lot";
    return "Drive and Park";
}

void Level_Analytics::SendEvent() {
    const int32_t level = saved::Level.get();
    const std::string mode = modeName(saved::Mode.get());
    const auto status = static_cast<ProgressionStatus>(levelState);
    if (!Game_AnalyticsStarter::Instance.get()) return;
    Analytics::of(object().engine()).progression(status, mode, std::to_string(level));
}

namespace {
const bool starterRegistered = registerComponent<Game_AnalyticsStarter>(
    "Game_AnalyticsStarter", [](TypeBuilder<Game_AnalyticsStarter>& t) {
        t.operation("Send_Level_Progression_Event",
                    &Game_AnalyticsStarter::Send_Level_Progression_Event);
    });
const bool reporterRegistered = registerComponent<Level_Analytics>(
    "Level_Analytics",
    [](TypeBuilder<Level_Analytics>& t) { t.field("levelState", &Level_Analytics::levelState); });
}  // namespace

}  // namespace carpark
