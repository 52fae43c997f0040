// The outcome half of the level manager: failures, pause, completion, rewards, next level.
#include <algorithm>

#include "common/store_link.h"
#include "core/engine.h"
#include "level/game_audio_manager.h"
#include "level/game_manager.h"
#include "level/saved_keys.h"
#include "level/ui_animator_game.h"
#include "log/log.h"
#include "physics/rigidbody.h"
#include "scene/scene_loader.h"
#include "types/type_registry.h"

namespace carpark {

namespace {
// Close to a full stop but above zero, so waits in game time still end, only very late: at this
// scale one game second lasts 10,000 real ones. The countdown's one-second tick therefore stays
// asleep behind the failure panel.
constexpr float kFailedTimeScale = 0.0001f;
constexpr float kCountUpSeconds = 2.0f;

UIAnimatorGame* panels() {
    return UIAnimatorGame::Instance.get();
}
Game_AudioManager* sounds() {
    return Game_AudioManager::Instance.get();
}
// The next-level step carries modes 1 to 3 on into the next mode; mode 4 ends the campaign and
// goes back to the menu; any later mode stays where it is.
constexpr int kLastCampaignMode = 4;
}  // namespace

// Modes count from 1, so mode 1 reads modeData[0]. The test for mode < 1 comes before the cast,
// which would turn a negative number into a huge index. An unknown mode has 0 levels, so `level >=
// levelsInMode(mode)` holds for any level from 0 up and the caller treats it as the mode's last.
int GameManager::levelsInMode(int mode) const {
    if (mode < 1 || static_cast<std::size_t>(mode) > modeData.size()) return 0;
    return static_cast<int>(modeData[static_cast<std::size_t>(mode - 1)].levelData.size());
}

int GameManager::activeBuildIndex() const {
    return object().engine().activeScene().buildIndex;
}

// Without a running loader the request is logged and dropped; what the caller saved beforehand,
// such as a new Level, stays saved.
void GameManager::loadScene(int buildIndex, bool inBackground) {
    SceneLoader* loader = SceneLoader::running();
    if (!loader) {
        logger().error("no scenes to load scene " + std::to_string(buildIndex) + " from");
        return;
    }
    if (inBackground)
        loader->loadInBackground(buildIndex)->allowActivation(true);
    else
        loader->load(buildIndex);
}

void GameManager::setCarKinematic(bool kinematic) {
    SceneObject* car = chosenCar();
    if (Rigidbody* body = car ? car->component<Rigidbody>() : nullptr)
        body->setKinematic(kinematic);
}

// A failed level never completes by itself: the flag stops any parking in progress.
void GameManager::LevelFail() {
    levelFail = true;
    if (sounds()) sounds()->FailSoundEffects();
    object().engine().listenerPaused = true;
    // FailAnimIn, not this method, slows the clock, so the time scale is still untouched while
    // this delay runs.
    callLater("FailAnimIn", 0.1f);
}

void GameManager::FailAnimIn() {
    if (panels()) {
        panels()->PlayPanelAnimator("out");
        panels()->FailPanelAnimator("in");
    }
    object().engine().setTimeScale(kFailedTimeScale);
}

// Unlike LevelFail, this swaps the panels and slows the clock in one call, with no delay.
// LevelCountdown calls it when a tick finds no time left, and its AddTime can take the failure
// back.
void GameManager::TimerLevelFail() {
    levelFail = true;
    if (sounds()) sounds()->FailSoundEffects();
    if (panels()) {
        panels()->PlayPanelAnimator("out");
        panels()->TimerFailPanelAnimator("in");
    }
    object().engine().listenerPaused = true;
    object().engine().setTimeScale(kFailedTimeScale);
}

// The car is held by making its body kinematic; the time scale is not touched here. Resume
// releases the body and the sound again.
void GameManager::LevelPause() {
    saved::Pause.set(1);
    object().engine().listenerPaused = true;
    setCarKinematic(true);
}

void GameManager::Resume() {
    object().engine().listenerPaused = false;
    if (panels()) {
        panels()->PausePanelAnimator("out");
        panels()->PlayPanelAnimator("in");
    }
    setCarKinematic(false);
}

// Saved Level and Mode stay as they are, so the same level is played again. The listener is
// released first because the failure and pause methods leave it paused.
void GameManager::RestartLevel() {
    object().engine().listenerPaused = false;
    loadScene(activeBuildIndex(), false);
}

// Relies on the build order: the menu has to be the scene just before this one, so from scene 3 it
// loads scene 2.
void GameManager::Home() {
    object().engine().listenerPaused = false;
    loadScene(activeBuildIndex() - 1, false);
}

void GameManager::LevelComplete() {
    // This also ends the countdown, whose tick runs as a routine of this object, so the timer
    // cannot fail a level that is already finished. The reward's counting routines start about 2 s
    // later and are not caught.
    stopAllRoutines();
    if (sounds()) sounds()->WinSoundEffects();
    // One hold covers both the unlock below and the reward written in LevelCompleteReward, which
    // releases it. A second call before then keeps the hold already taken.
    if (!outcomeHold_) outcomeHold_ = object().engine().store().hold();
    LevelUnlock();
    callLater("CameraRotator", 0.0f);
    callLater("ActualComplete", 2.0f);
    callLater("FireWorksActivator", 0.0f);
}

void GameManager::FireWorksActivator() {
    if (sounds()) sounds()->FireWorksSoundEffects();
    if (SceneObject* fireworks = fireWorksCam.get()) fireworks->setSwitchedOn(true);
}

void GameManager::ActualComplete() {
    logger().debug(std::to_string(saved::Level.get()));
    if (panels()) {
        panels()->PlayPanelAnimator("out");
        panels()->CompletePanelAnimator("in");
    }
    LevelCompleteReward();
}

// Draws a random reward, pays it and starts two counting labels. With 1200 in the wallet and a
// reward of 700, one label runs from 0 to 700 and the other from 1200 to 1900. The reward is also
// kept in ThisReward, from which RewardDoubler pays it a second time.
void GameManager::LevelCompleteReward() {
    levelCompleteMoney = 0;
    int32_t reward = object().engine().random().range(500, 1000);
    logger().debug(std::to_string(reward));
    saved::ThisReward.set(reward);
    startRoutine(CountTo(levelCompleteMoney, reward, levelCompleteValue));
    int32_t cash = saved::Currency.get();
    startRoutine(CountTo(cash, saved::walletSum(cash, reward), totalCurrencyValue));
    // Saved at once rather than when the count ends, so leaving the scene during the two-second
    // animation costs the player nothing.
    saved::Currency.set(saved::walletSum(cash, reward));
    outcomeHold_.reset();
}

// Runs as a coroutine with its parameters copied into its frame, so the caller's locals may go out
// of scope while it counts. For the same reason levelCompleteMoney stays 0 while its label climbs.
Routine GameManager::CountTo(int32_t startValue, int32_t target, Ref<Text> valueIndicator) {
    // Captures the frame's own Ref, which lives as long as the routine, and looks the label up for
    // each value, so a missing label is passed over.
    auto show = [&valueIndicator](int32_t value) {
        if (Text* label = valueIndicator.get()) label->text = std::to_string(value);
    };
    show(startValue);
    float elapsed = 0.0f;
    for (;;) {
        co_await nextFrame();
        elapsed += object().engine().clock().deltaTime;
        // Frames seldom land on exactly 2 s, so the target itself is shown at the end instead of
        // an interpolated value that might overshoot it.
        if (elapsed >= kCountUpSeconds) {
            show(target);
            co_return;
        }
        // A double holds every int32_t exactly, and the difference of two cannot overflow in it.
        // From 1200 to 1900, 0.5 s is a quarter of the way: 1200 + 175 = 1375. Fractions are cut
        // off, not rounded.
        const double span = static_cast<double>(target) - static_cast<double>(startValue);
        show(static_cast<int32_t>(static_cast<double>(startValue) +
                                  span * static_cast<double>(elapsed / kCountUpSeconds)));
    }
}

// The first reward is already in the wallet, so only one more is added: with ThisReward 700 and
// 1900 in the wallet, the labels run from 700 to 1400 and from 1900 to 2600. The button is
// switched off first so that it cannot be pressed for another payment.
void GameManager::RewardDoubler() {
    if (SceneObject* button = rewardDoubler.get()) button->setSwitchedOn(false);
    int32_t reward = saved::ThisReward.get();
    logger().debug(std::to_string(reward));
    const int32_t doubled = saved::walletSum(reward, reward);
    logger().debug(std::to_string(doubled));
    levelCompleteMoney = 0;
    startRoutine(CountTo(reward, doubled, levelCompleteValue));
    int32_t cash = saved::Currency.get();
    startRoutine(CountTo(cash, saved::walletSum(cash, reward), totalCurrencyValue));
    saved::Currency.set(saved::walletSum(cash, reward));
}

void GameManager::Rewarded_DoubleReward() {
    RewardDoubler();
    saved::DoubleReward.set(saved::DoubleReward.get() + 1);
}

// A skipped level counts as passed. LevelUnlock has to run before Level moves on, or it would
// record the next level as passed instead.
void GameManager::SkipLevel() {
    LevelUnlock();
    int level = saved::Level.get();
    // In a mode of 10 levels, level 9 becomes 10 and the scene is loaded again in the background,
    // while level 10 takes the branch below.
    if (level >= levelsInMode(saved::Mode.get())) {
        // The last level of a mode: move on as the next-level step does, never past the mode.
        LoadNextLevelInstant();
        return;
    }
    saved::Level.set(level + 1);
    loadScene(activeBuildIndex(), true);
}

void GameManager::Rewarded_SkipLevel() {
    SkipLevel();
    saved::LevelSkipped.set(saved::LevelSkipped.get() + 1);
}

// Only the saved tally goes up here; no time is added to the countdown.
void GameManager::Rewarded_Fuel() {
    saved::TimeAdd.set(saved::TimeAdd.get() + 1);
}

void GameManager::LevelUnlock() {
    int level = saved::Level.get();
    int mode = saved::Mode.get();
    // The record is looked up by mode and only rises: with 7 recorded, replaying level 3 changes
    // nothing and finishing level 8 raises it to 8.
    auto passed = saved::LevelPassed(mode);
    if (level >= passed.get()) passed.set(level);
    // A pass opens modes and never closes one: the modes unlocked by a video stay open.
    auto unlockUpTo = [](int32_t button) {
        saved::ModeUnlocked.set(std::max(saved::ModeUnlocked.get(), button));
    };
    // The 10 is fixed and does not follow levelsInMode, so a change to the number of levels in a
    // mode does not move the unlock. Modes 3 and 4 unlock nothing here.
    if (level == 10 && mode == 1) unlockUpTo(1);
    if (level == 10 && mode == 2) unlockUpTo(2);
}

// A std::exception ends here as a log entry, and a Level or Mode written before the throw stays
// written. SkipLevel calls the inner step directly and lets such exceptions through.
void GameManager::LoadNextLevel() {
    try {
        LoadNextLevelInstant();
    } catch (const std::exception& e) {
        logger().exception(e.what(), describe());
    }
}

// The active scene is loaded again for the next level, so the saved Level and Mode carry the
// change and must be written before the load. With 10 levels in mode 2, level 4 leads to level 5,
// and level 10 to level 1 of mode 3. At the end of mode 4 both values stay as they were.
void GameManager::LoadNextLevelInstant() {
    int level = saved::Level.get();
    int mode = saved::Mode.get();
    if (mode < 1 || mode > kLastCampaignMode) return;
    if (mode == kLastCampaignMode && level >= levelsInMode(mode)) {
        loadScene(activeBuildIndex() - 1, false);
        return;
    }
    if (level < levelsInMode(mode)) {
        saved::Level.set(level + 1);
    } else {
        saved::Level.set(1);
        saved::Mode.set(mode + 1);
    }
    loadScene(activeBuildIndex(), false);
}

void GameManager::RateOK() {
    saved::Rate.set(1);
}

void GameManager::OpenURL(std::string url) {
    object().engine().application().openLink(url);
}

void GameManager::TaskOnClick(std::string targetAddress) {
    Application& app = object().engine().application();
    app.openLink(
        storeListingLink(app.settings().storeAddress, targetAddress, app.info().productName));
}

void GameManager::ShowKelvoRewarded(std::string) {}

void GameManager::RewardedCashKelvo() {
    logger().debug("CashAdded");
}

namespace {
// Registration happens while the program's globals are initialised, with no explicit call. Members
// are registered under the quoted strings, so renaming a member in C++ does not change the name it
// is known by.
const bool registered =
    registerComponent<GameManager>("GameManager", [](TypeBuilder<GameManager>& t) {
        t.field("blackPanel", &GameManager::blackPanel);
        t.field("playerCars", &GameManager::playerCars);
        t.field("modeData", &GameManager::modeData);
        t.field("levelIndicator", &GameManager::levelIndicator);
        t.field("timerText", &GameManager::timerText);
        t.field("totalHitTaxt", &GameManager::totalHitTaxt);
        t.field("level21_Objects", &GameManager::level21_Objects);
        t.field("ControlShown", &GameManager::ControlShown);
        t.field("drvCam", &GameManager::drvCam);
        t.field("fireWorksCam", &GameManager::fireWorksCam);
        t.field("rearViewImage", &GameManager::rearViewImage);
        t.field("HitCam", &GameManager::HitCam);
        t.field("SensorCam", &GameManager::SensorCam);
        t.field("WarningSign", &GameManager::WarningSign);
        t.field("yOffSet", &GameManager::yOffSet);
        t.field("yOffSetHitCam", &GameManager::yOffSetHitCam);
        t.field("cutSceneCam", &GameManager::cutSceneCam);
        t.field("levelCompleteValue", &GameManager::levelCompleteValue);
        t.field("totalCurrencyValue", &GameManager::totalCurrencyValue);
        t.field("rewardDoubler", &GameManager::rewardDoubler);
        t.field("levelCompleteMoney", &GameManager::levelCompleteMoney);
        t.field("totalCash", &GameManager::totalCash);
        t.field("startTime", &GameManager::startTime);
        t.field("t", &GameManager::t);
        t.field("minimum", &GameManager::minimum);
        t.field("maximum", &GameManager::maximum);
        t.field("lerping", &GameManager::lerping);
        t.operation("GameTutorial", &GameManager::GameTutorial);
        t.operation("StopTime", &GameManager::StopTime);
        t.operation("TimeOn", &GameManager::TimeOn);
        t.operation("AddTime", &GameManager::AddTime);
        t.operation("StartLerping", &GameManager::StartLerping);
        t.operation("LevelFail", &GameManager::LevelFail);
        t.operation("TimerLevelFail", &GameManager::TimerLevelFail);
        t.operation("LevelPause", &GameManager::LevelPause);
        t.operation("Resume", &GameManager::Resume);
        t.operation("RestartLevel", &GameManager::RestartLevel);
        t.operation("Home", &GameManager::Home);
        t.operation("LevelComplete", &GameManager::LevelComplete);
        t.operation("FireWorksActivator", &GameManager::FireWorksActivator);
        t.operation("RewardDoubler", &GameManager::RewardDoubler);
        t.operation("Rewarded_DoubleReward", &GameManager::Rewarded_DoubleReward);
        t.operation("SkipLevel", &GameManager::SkipLevel);
        t.operation("Rewarded_SkipLevel", &GameManager::Rewarded_SkipLevel);
        t.operation("Rewarded_Fuel", &GameManager::Rewarded_Fuel);
        t.operation("LoadNextLevel", &GameManager::LoadNextLevel);
        t.operation("RateOK", &GameManager::RateOK);
        t.operation("OpenURL", &GameManager::OpenURL);
        t.operation("TaskOnClick", &GameManager::TaskOnClick);
        t.operation("ShowKelvoRewarded", &GameManager::ShowKelvoRewarded);
        t.operation("RewardedCashKelvo", &GameManager::RewardedCashKelvo);
        // LevelFail and LevelComplete hand these names to callLater as strings, as they do
        // FireWorksActivator, so a rename has to reach both places.
        t.operation("FailAnimIn", &GameManager::FailAnimIn);
        t.operation("ActualComplete", &GameManager::ActualComplete);
        t.operation("CameraRotator", &GameManager::CameraRotator);
    });
}  // namespace

}  // namespace carpark
