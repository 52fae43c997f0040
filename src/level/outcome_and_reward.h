// The level manager's outcomes and rewards: hazard failure, timeout, pause and resume,
// completion and its reward, the doubled reward and the time purchase count; and the level's
// phase as each of them moves it.
#pragma once
#include <cstdint>
#include <optional>

#include "core/ref.h"
#include "core/routine.h"
#include "level/level_phase.h"
#include "store/store.h"

namespace carpark {

class GameManager;
class Text;

class OutcomeAndReward {
public:
    explicit OutcomeAndReward(GameManager& manager) : gm_(manager) {}

    void LevelFail();
    void FailAnimIn();
    void TimerLevelFail();
    void LevelPause();
    void Resume();
    void LevelComplete();
    void FireWorksActivator();
    void ActualComplete();
    void RewardDoubler();
    void Rewarded_DoubleReward();
    void Rewarded_Fuel();

    // A step of play from `from` to `to`: taken now, or when the pause that interrupted `from`
    // ends; nothing in any other phase.
    void changePhase(LevelPhase from, LevelPhase to);

private:
    void LevelCompleteReward();
    Routine CountTo(int32_t startValue, int32_t target, Ref<Text> valueIndicator);
    void setCarKinematic(bool kinematic);

    GameManager& gm_;
    // From completion to the reward: the passed level and its cash are saved together or not
    // at all, though the reward comes 2 s later.
    std::optional<Store::Hold> outcomeHold_;
    LevelPhase phaseBeforePause_ = LevelPhase::settingUp;
};

}  // namespace carpark
