// The level manager's own steps and its field table; its jobs are its parts'.
#include "level/game_manager.h"

#include "core/type_registry.h"
#include "engine/engine.h"
#include "level/saved_keys.h"
#include "log/log.h"

namespace carpark {

// One value for each engine instead of one for the process, so engines running side by side keep
// their own manager and outcome flags.
PerEngine<Ref<GameManager>> GameManager::Instance;
PerEngine<bool> GameManager::levelComplete{false};
PerEngine<bool> GameManager::levelFail{false};

// Time scale and the listener's pause belong to the engine, not to the scene, so a pause left by
// the previous level would otherwise carry over into this one. The phase is set before Instance,
// so whoever finds the manager there already sees it setting up.
void GameManager::onCreate() {
    Engine& engine = object().engine();
    engine.setTimeScale(1.0f);
    engine.listenerPaused = false;
    phase = LevelPhase::settingUp;
    Instance.in(engine) = this;
}

void GameManager::onFirstRun() {
    setup_.ControlSelector();
    // Set once more after the control selection, so the steps below start at normal speed whatever
    // that step did.
    object().engine().setTimeScale(1.0f);
    // The outcome flags are static and outlive a manager, so a restarted level would begin with
    // the last outcome if they were not cleared.
    levelComplete.in(engine()) = false;
    levelFail.in(engine()) = false;
    setup_.LevelActivator();
    setup_.LevelIndicator();
    setup_.CameraToPlayer();
    setup_.LevelSpecificObjectsActivation();
    // A stored value, which would otherwise survive from an earlier level; it is cleared before
    // ControlChecker runs.
    saved::Pause.set(engine(), 0);
    setup_.ControlChecker();
}

void GameManager::RewardedCashKelvo() {
    logger().debug("CashAdded");
}

// The strings are the names by which members are reached from outside C++ code, so renaming one
// breaks whoever uses it, even though everything still compiles. The static members and plain
// calls such as changePhase and chosenCar are not in the table.
void registerGameManager() {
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
        // The zoom's running state: FlyOver::zoom advances t, swaps minimum and maximum after each
        // run and clears lerping, so these values do not stay as first set.
        t.field("t", &GameManager::t);
        t.field("minimum", &GameManager::minimum);
        t.field("maximum", &GameManager::maximum);
        t.field("lerping", &GameManager::lerping);
        t.field("phase", &GameManager::phase);
        t.operation("GameTutorial", &GameManager::GameTutorial);
        t.operation("StopTime", &GameManager::StopTime);
        t.operation("TimeOn", &GameManager::TimeOn);
        t.operation("AddTime", &GameManager::AddTime);
        // FlyOver starts its zoom through this name with callLater, so the string there must match
        // this one.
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
        // Skips exactly as SkipLevel does, then adds one to the saved count of skipped levels.
        t.operation("Rewarded_SkipLevel", &GameManager::Rewarded_SkipLevel);
        t.operation("Rewarded_Fuel", &GameManager::Rewarded_Fuel);
        // Standard exceptions are caught and logged inside, so they do not reach the caller; a
        // saved mode outside 1 to 4 loads nothing.
        t.operation("LoadNextLevel", &GameManager::LoadNextLevel);
        t.operation("RateOK", &GameManager::RateOK);
        t.operation("OpenURL", &GameManager::OpenURL);
        t.operation("TaskOnClick", &GameManager::TaskOnClick);
        t.operation("ShowKelvoRewarded", &GameManager::ShowKelvoRewarded);
        t.operation("RewardedCashKelvo", &GameManager::RewardedCashKelvo);
        t.operation("FailAnimIn", &GameManager::FailAnimIn);
        t.operation("ActualComplete", &GameManager::ActualComplete);
        t.operation("CameraRotator", &GameManager::CameraRotator);
    });
}

}  // namespace carpark
