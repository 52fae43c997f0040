/*
 * Carries a level through pause, failure, timeout and completion, moving the manager's phase, the
 * panels and the saved values along. The phase itself lives in GameManager; only the phase that a
 * pause interrupted is kept here, for Resume to put back. A timeout sets its phase at once, while
 * failure and completion run in steps queued with callLater, so their phase changes some time
 * after the first call.
 */
#include "level/outcome_and_reward.h"

#include "engine/engine.h"
#include "level/game_audio_manager.h"
#include "level/game_manager.h"
#include "level/saved_keys.h"
#include "level/ui_animator_game.h"
#include "log/log.h"
#include "physics/rigidbody.h"

namespace carpark {

namespace {
constexpr float kFailedTimeScale = 0.0001f;
constexpr float kCountUpSeconds = 2.0f;

UIAnimatorGame* panels(Engine& engine) {
    return UIAnimatorGame::Instance.get(engine);
}
Game_AudioManager* sounds(Engine& engine) {
    return Game_AudioManager::Instance.get(engine);
}
}  // namespace

// During a pause the step lands in phaseBeforePause_, so the level stays paused and Resume
// continues from the new phase. If neither phase equals `from`, nothing moves, which keeps a late
// step of play from overwriting an outcome.
void OutcomeAndReward::changePhase(LevelPhase from, LevelPhase to) {
    if (gm_.phase == from)
        gm_.phase = to;
    else if (gm_.phase == LevelPhase::paused && phaseBeforePause_ == from)
        phaseBeforePause_ = to;
}

void OutcomeAndReward::setCarKinematic(bool kinematic) {
    SceneObject* car = gm_.chosenCar();
    if (Rigidbody* body = car ? car->component<Rigidbody>() : nullptr)
        body->setKinematic(kinematic);
}

// A failed level never completes by itself: the flag stops any parking in progress.
void OutcomeAndReward::LevelFail() {
    GameManager::levelFail.in(gm_.engine()) = true;
    if (sounds(gm_.engine())) sounds(gm_.engine())->FailSoundEffects();
    gm_.object().engine().listenerPaused = true;
    gm_.callLater("FailAnimIn", 0.1f);
}

void OutcomeAndReward::FailAnimIn() {
    if (panels(gm_.engine())) {
        panels(gm_.engine())->PlayPanelAnimator("out");
        panels(gm_.engine())->FailPanelAnimator("in");
    }
    gm_.object().engine().setTimeScale(kFailedTimeScale);
    // Set outright instead of through changePhase, so the failure also replaces a pause begun
    // during the 0.1 s delay; Resume then leaves the phase alone.
    gm_.phase = LevelPhase::failed;
}

void OutcomeAndReward::TimerLevelFail() {
    GameManager::levelFail.in(gm_.engine()) = true;
    if (sounds(gm_.engine())) sounds(gm_.engine())->FailSoundEffects();
    if (panels(gm_.engine())) {
        panels(gm_.engine())->PlayPanelAnimator("out");
        panels(gm_.engine())->TimerFailPanelAnimator("in");
    }
    gm_.object().engine().listenerPaused = true;
    gm_.object().engine().setTimeScale(kFailedTimeScale);
    gm_.phase = LevelPhase::timedOut;
}

// A pause over an outcome changes nothing the tools or the player rely on: the outcome stays.
void OutcomeAndReward::LevelPause() {
    // A second pause must not store `paused` as the phase to return to, or Resume would never
    // leave it.
    if (!isOutcome(gm_.phase) && gm_.phase != LevelPhase::paused) {
        phaseBeforePause_ = gm_.phase;
        gm_.phase = LevelPhase::paused;
    }
    saved::Pause.set(gm_.engine(), 1);
    gm_.object().engine().listenerPaused = true;
    setCarKinematic(true);
}

void OutcomeAndReward::Resume() {
    if (gm_.phase == LevelPhase::paused) gm_.phase = phaseBeforePause_;
    gm_.object().engine().listenerPaused = false;
    if (panels(gm_.engine())) {
        panels(gm_.engine())->PausePanelAnimator("out");
        panels(gm_.engine())->PlayPanelAnimator("in");
    }
    setCarKinematic(false);
}

void OutcomeAndReward::LevelComplete() {
    gm_.stopAllRoutines();
    if (sounds(gm_.engine())) sounds(gm_.engine())->WinSoundEffects();
    // Taken before LevelUnlock runs; a repeated call keeps the hold it already has.
    if (!outcomeHold_) outcomeHold_ = gm_.object().engine().store().hold();
    gm_.campaign_.LevelUnlock();
    gm_.callLater("CameraRotator", 0.0f);
    gm_.callLater("ActualComplete", 2.0f);
    gm_.callLater("FireWorksActivator", 0.0f);
}

void OutcomeAndReward::FireWorksActivator() {
    if (sounds(gm_.engine())) sounds(gm_.engine())->FireWorksSoundEffects();
    if (SceneObject* fireworks = gm_.fireWorksCam.get()) fireworks->setSwitchedOn(true);
}

void OutcomeAndReward::ActualComplete() {
    logger().debug(std::to_string(saved::Level.get(gm_.engine())));
    if (panels(gm_.engine())) {
        panels(gm_.engine())->PlayPanelAnimator("out");
        panels(gm_.engine())->CompletePanelAnimator("in");
    }
    LevelCompleteReward();
    gm_.phase = LevelPhase::complete;
}

void OutcomeAndReward::LevelCompleteReward() {
    gm_.levelCompleteMoney = 0;
    int32_t reward = gm_.object().engine().random().range(500, 1000);
    logger().debug(std::to_string(reward));
    saved::ThisReward.set(gm_.engine(), reward);
    gm_.startRoutine(CountTo(gm_.levelCompleteMoney, reward, gm_.levelCompleteValue));
    int32_t cash = saved::Currency.get(gm_.engine());
    // The label needs the wallet as it was before the reward. With 1200 saved and a reward of 700
    // it counts from 1200 to 1900, while the store is given 1900 at once, without waiting for the
    // animation.
    gm_.startRoutine(CountTo(cash, saved::walletSum(cash, reward), gm_.totalCurrencyValue));
    saved::Currency.set(gm_.engine(), saved::walletSum(cash, reward));
    // The hold ends only after the reward and the new wallet are written; released earlier, the
    // level could be saved without its cash.
    outcomeHold_.reset();
}

// `valueIndicator` is taken by value, so the routine's frame owns it and the reference captured by
// `show` stays valid across the waits. A label that has gone is skipped.
Routine OutcomeAndReward::CountTo(int32_t startValue, int32_t target, Ref<Text> valueIndicator) {
    auto show = [&valueIndicator](int32_t value) {
        if (Text* label = valueIndicator.get()) label->text = std::to_string(value);
    };
    show(startValue);
    float elapsed = 0.0f;
    for (;;) {
        co_await nextFrame();
        elapsed += gm_.object().engine().clock().deltaTime;
        if (elapsed >= kCountUpSeconds) {
            show(target);
            co_return;
        }
        // Worked in double because the span of two int32 values may not fit in an int32. From 0 to
        // 700, an elapsed 0.5 s is a quarter of the way and shows 175; the last frame shows the
        // target itself, free of rounding.
        const double span = static_cast<double>(target) - static_cast<double>(startValue);
        show(static_cast<int32_t>(static_cast<double>(startValue) +
                                  span * static_cast<double>(elapsed / kCountUpSeconds)));
    }
}

void OutcomeAndReward::RewardDoubler() {
    if (SceneObject* button = gm_.rewardDoubler.get()) button->setSwitchedOn(false);
    int32_t reward = saved::ThisReward.get(gm_.engine());
    logger().debug(std::to_string(reward));
    const int32_t doubled = saved::walletSum(reward, reward);
    logger().debug(std::to_string(doubled));
    gm_.levelCompleteMoney = 0;
    gm_.startRoutine(CountTo(reward, doubled, gm_.levelCompleteValue));
    // Completion has already paid the reward once, so the wallet gains it one more time: for 700
    // the reward label runs to 1400 while the wallet rises by 700.
    int32_t cash = saved::Currency.get(gm_.engine());
    gm_.startRoutine(CountTo(cash, saved::walletSum(cash, reward), gm_.totalCurrencyValue));
    saved::Currency.set(gm_.engine(), saved::walletSum(cash, reward));
}

void OutcomeAndReward::Rewarded_DoubleReward() {
    RewardDoubler();
    saved::DoubleReward.set(gm_.engine(), saved::DoubleReward.get(gm_.engine()) + 1);
}

void OutcomeAndReward::Rewarded_Fuel() {
    saved::TimeAdd.set(gm_.engine(), saved::TimeAdd.get(gm_.engine()) + 1);
}

}  // namespace carpark
