/*
 * Runs the level's clock as a routine on the GameManager, taking a second off startTime at each
 * tick, updating the label and failing the level once no time is left. AddTime undoes that
 * failure: it clears the flag, swaps the panels back, adds the seconds and has the manager's
 * TimeOn called a real second later. Routines belong to the manager, so its stopAllRoutines ends
 * them.
 */
#include "level/level_countdown.h"

#include <cmath>

#include "level/game_manager.h"
#include "level/ui_animator_game.h"
#include "log/log.h"

namespace carpark {

namespace {
// A whole number with at least two digits, rounded half away from zero.
std::string twoDigits(double value) {
    auto whole = static_cast<long long>(std::llround(value));
    std::string digits = std::to_string(std::llabs(whole));
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return whole < 0 ? "-" + digits : digits;
}
}  // namespace

// 125 seconds give 2 whole minutes and 5 left over: "02:05".
std::string LevelCountdown::countdownText(float secondsLeft) {
    double minutes = std::floor(secondsLeft / 60.0f);
    double seconds = std::fmod(secondsLeft, 60.0f);
    return twoDigits(minutes) + ":" + twoDigits(seconds);
}

void LevelCountdown::start() {
    gm_.startRoutine(timerRoutine());
}

Routine LevelCountdown::timerRoutine() {
    for (;;) {
        co_await waitSeconds(1.0);
        gm_.startTime -= 1.0f;
        if (Text* label = gm_.timerText.get()) label->text = countdownText(gm_.startTime);
        // The loop goes on after a failure, so the same routine counts down bought time and
        // AddTime need not start another.
        if (gm_.startTime <= 0.0f) gm_.TimerLevelFail();
    }
}

Routine LevelCountdown::timeOn() {
    // Real seconds, because the timer failure has almost stopped game time and a game second would
    // take hours.
    co_await waitRealSeconds(1.0);
    gm_.TimeOn();
}

// Bought time lets the level be finished again, parking included.
void LevelCountdown::AddTime(float howMuchSeconds) {
    GameManager::levelFail = false;
    gm_.phase = LevelPhase::driving;
    gm_.startRoutine(timeOn());
    if (UIAnimatorGame* panels = UIAnimatorGame::Instance.get()) {
        panels->TimerFailPanelAnimator("out");
        panels->PlayPanelAnimator("in");
    }
    // The extra 4 come on top of the seconds asked for: at 0 left, 30 bought make 34.
    gm_.startTime += howMuchSeconds + 4.0f;
    logger().debug(std::to_string(howMuchSeconds));
    logger().debug(std::to_string(gm_.startTime));
}

}  // namespace carpark
