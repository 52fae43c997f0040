// Where a level stands, as one value the level manager keeps (`GameManager::phase`): what the
// game does and shows at this moment, from the scene's load to the level's outcome. Scenes,
// documents and scenarios write it as its number, as every enumeration.
#pragma once
#include <cstdint>

#include "types/codec.h"

namespace carpark {

enum class LevelPhase : int32_t {
    settingUp,   // 0: the scene has loaded; the level is not switched on yet
    flyingOver,  // 1: the camera flies from the finish to the car; the countdown already runs
    driving,     // 2: the player drives
    parking,     // 3: the car stands in a slot whose bar fills
    paused,      // 4: the pause panel; resuming goes back to the phase it interrupted
    failed,      // 5: the fail panel is in (0.1 s after the last tolerated hazard contact)
    timedOut,    // 6: the timer-fail panel is in; bought time goes back to driving
    complete,    // 7: the complete panel is in and the reward is paid (2 s after the win)
};

// The phases a level ends in: nothing but bought time moves on from them within the level.
constexpr bool isOutcome(LevelPhase phase) {
    return phase == LevelPhase::failed || phase == LevelPhase::timedOut ||
           phase == LevelPhase::complete;
}

template <>
struct EnumValueCount<LevelPhase> : std::integral_constant<int64_t, 8> {};

}  // namespace carpark
