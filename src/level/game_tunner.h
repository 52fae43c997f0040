// The game's tuning object: one per run, the first one created wins and survives scene loads.
// Remote configuration may overwrite any of its fields.
#pragma once
#include <cstdint>
#include <vector>

#include "core/component.h"
#include "core/ref.h"
#include "types/field_info.h"

namespace carpark {

class GameTunner : public Component {
public:
    struct ModeData {
        bool isModeUnlocked = false;
        bool isModeUnlockedWithRewarded = false;
        static void describe(RecordFields<ModeData>& r);
    };

    static PerEngine<Ref<GameTunner>> Instance;

    std::vector<ModeData> modeData;
    std::vector<int32_t> PassengerLevelTime;
    std::vector<int32_t> MultiplayerLevelTime;
    std::vector<int32_t> ParkLevelTime;
    int32_t levelToUnlockSandMode = 0;
    int32_t levelToUnlockSnowMode = 0;
    bool isTimerOn = false;
    int32_t tries = 0;

    void onCreate() override;
};

}  // namespace carpark
