// The level manager's countdown: one tick a second of game time on `startTime` and its label,
// the timer failure at zero, and bought time after it.
#pragma once
#include <string>

#include "core/routine.h"

namespace carpark {

class GameManager;

class LevelCountdown {
public:
    explicit LevelCountdown(GameManager& manager) : gm_(manager) {}

    // Starts ticking from the manager's `startTime`.
    void start();
    void AddTime(float howMuchSeconds);

    // The countdown text of `secondsLeft`: "MM:SS".
    static std::string countdownText(float secondsLeft);

private:
    Routine timerRoutine();
    Routine timeOn();

    GameManager& gm_;
};

}  // namespace carpark
