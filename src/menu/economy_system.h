// The menu's energy display: a few seconds after the menu opens, the row of energy icons is
// filled from the stored energy, and below full energy the gain routine records when gaining
// started. Energy gates nothing; the coin, cash, token and experience counters carry no
// behaviour.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/ref.h"
#include "core/routine.h"
#include "core/scene_object.h"
#include "ui/graphics.h"

namespace carpark {

class EconomySystem : public Component {
public:
    static constexpr int32_t kFullEnergy = 12;

    Ref<Text> coinsText;
    static PerEngine<int32_t> coinsValue;
    Ref<Text> cashText;
    static PerEngine<int32_t> cashValue;
    Ref<Text> tokenText;
    static PerEngine<int32_t> tokenValue;
    static PerEngine<int32_t> energyValue;
    Ref<Text> energyTimeValue;
    std::vector<Ref<SceneObject>> energySprites;
    Routine energyGainer;
    bool isEnergyFull = false;
    Ref<Text> xpText;
    static PerEngine<int32_t> xpValue;
    std::chrono::system_clock::time_point startTime;

    void onFirstRun() override;

    void EnergyChecker();
    Routine EnergyGainer();

    // "M/D/YYYY H:MM:SS AM" (short date, long time) of a UTC moment.
    static std::string generalDateTime(std::chrono::system_clock::time_point moment);
};

}  // namespace carpark
