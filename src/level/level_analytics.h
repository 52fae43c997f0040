// Level progress reported to the analytics service: the run-wide starter that initialises it
// once, and the reporter a gameplay panel carries, which sends one progression event each time
// its panel is shown.
#pragma once
#include <cstdint>
#include <string>

#include "analytics/analytics.h"
#include "core/component.h"
#include "core/ref.h"

namespace carpark {

enum class LevelState : int32_t { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

class Game_AnalyticsStarter : public Component {
public:
    static PerEngine<Ref<Game_AnalyticsStarter>> Instance;

    void onCreate() override;
    void onFirstRun() override;

    void Send_Level_Progression_Event(ProgressionStatus status, std::string modeName,
                                      std::string levelName);

    // The service's tracking-authorisation answers; the game needs none of them.
    void onTrackingNotDetermined() {}
    void onTrackingRestricted() {}
    void onTrackingDenied() {}
    void onTrackingAuthorised() {}
};

class Level_Analytics : public Component {
public:
    LevelState levelState = LevelState::Undefined;

    void onShown() override { SendEvent(); }
    void SendEvent();

    // "Driving School" for mode 1, "Parking Lot" for 2, "Drive and Park" for any other.
    static std::string modeName(int32_t mode);
};

}  // namespace carpark
