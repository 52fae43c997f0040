/*
 * Sends level progress to the analytics service. Game_AnalyticsStarter claims the run-wide
 * Instance and initialises the service on its first run; Level_Analytics then reports the saved
 * level and mode together with its own levelState. Its events depend on the starter: while no
 * Instance exists, SendEvent leaves without sending.
 */
#include "level/level_analytics.h"

#include "core/type_registry.h"
#include "engine/engine.h"
#include "engine/first_instance.h"
#include "level/saved_keys.h"

namespace carpark {

PerEngine<Ref<Game_AnalyticsStarter>> Game_AnalyticsStarter::Instance;

void Game_AnalyticsStarter::onCreate() {
    claimFirstInstance(Instance, *this, InstanceLifetime::run);
}

void Game_AnalyticsStarter::onFirstRun() {
    Analytics::of(engine()).initialize();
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
    const int32_t level = saved::Level.get(engine());
    const std::string mode = modeName(saved::Mode.get(engine()));
    // The number is carried over unchanged, so the values of LevelState and ProgressionStatus have
    // to stay in step.
    const auto status = static_cast<ProgressionStatus>(levelState);
    // No starter means nothing here has initialised the service, so the event is dropped rather
    // than queued.
    if (!Game_AnalyticsStarter::Instance.get(engine())) return;
    Analytics::of(object().engine()).progression(status, mode, std::to_string(level));
}

void registerLevelAnalytics() {
    registerComponent<Game_AnalyticsStarter>(
        "Game_AnalyticsStarter", [](TypeBuilder<Game_AnalyticsStarter>& t) {
            t.operation("Send_Level_Progression_Event",
                        &Game_AnalyticsStarter::Send_Level_Progression_Event);
        });
    registerComponent<Level_Analytics>("Level_Analytics", [](TypeBuilder<Level_Analytics>& t) {
        t.field("levelState", &Level_Analytics::levelState);
    });
}

}  // namespace carpark
