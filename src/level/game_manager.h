// The level manager of the gameplay scene. Its first half sets a level up from the saved mode,
// level and car, runs the countdown and the camera fly-over (game_manager.cpp); its second half
// ends levels and pays rewards (game_outcomes.cpp).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/ref.h"
#include "core/scene_object.h"
#include "level/level_phase.h"
#include "level/level_records.h"
#include "routines/routine.h"
#include "store/store.h"
#include "ui/controls.h"
#include "ui/graphics.h"
#include "vehicle/driving_camera.h"

namespace carpark {

class GameManager : public Component {
public:
    static PerEngine<Ref<GameManager>> Instance;
    static PerEngine<bool> levelComplete;
    static PerEngine<bool> levelFail;

    Ref<SceneObject> blackPanel;
    std::vector<Ref<SceneObject>> playerCars;
    std::vector<ModeData> modeData;
    Ref<Text> levelIndicator;
    Ref<Text> timerText;
    Ref<Text> totalHitTaxt;
    std::vector<Ref<SceneObject>> level21_Objects;
    Ref<Toggle> ControlShown;
    Ref<DrivingCamera> drvCam;
    Ref<SceneObject> fireWorksCam;
    std::vector<Ref<SceneObject>> rearViewImage;
    Ref<SceneObject> HitCam;
    Ref<SceneObject> SensorCam;
    Ref<SceneObject> WarningSign;
    float yOffSet = 0.0f;
    float yOffSetHitCam = 0.0f;
    Ref<SceneObject> cutSceneCam;
    Ref<Text> levelCompleteValue;
    Ref<Text> totalCurrencyValue;
    Ref<SceneObject> rewardDoubler;
    int32_t levelCompleteMoney = 0;
    int32_t totalCash = 0;
    float startTime = 0.0f;
    float t = 0.0f;
    float minimum = 40.0f;
    float maximum = 60.0f;
    bool lerping = false;
    // Set by the game at each step of the level; what the tools read to tell an outcome.
    LevelPhase phase = LevelPhase::settingUp;

    void onCreate() override;
    void onFirstRun() override;
    void onFrame() override;

    // Level set-up half.
    void GameTutorial();
    void StopTime();
    void TimeOn();
    void AddTime(float howMuchSeconds);
    void StartLerping() { lerping = true; }

    // Outcome half.
    void LevelFail();
    void TimerLevelFail();
    void LevelPause();
    void Resume();
    void RestartLevel();
    void Home();
    void LevelComplete();
    void FireWorksActivator();
    void RewardDoubler();
    void Rewarded_DoubleReward();
    void SkipLevel();
    void Rewarded_SkipLevel();
    void Rewarded_Fuel();
    void LoadNextLevel();
    void RateOK();
    void OpenURL(std::string url);
    void TaskOnClick(std::string targetAddress);
    void ShowKelvoRewarded(std::string whichReward);
    void RewardedCashKelvo();
    void FailAnimIn();
    void ActualComplete();
    void CameraRotator() {}

    // A step of play from `from` to `to` (the fly-over's end, a parking begun or given up):
    // taken now, or when the pause that interrupted `from` ends; nothing in any other phase.
    void changePhase(LevelPhase from, LevelPhase to);

    // The levels of a mode (from 1) in `modeData`, which the level files fill.
    int levelsInMode(int mode) const;

    // The countdown text of `secondsLeft`: "MM:SS".
    static std::string countdownText(float secondsLeft);

    // What the level set-up plays for the saved "Mode", "Level" and "PlayerCar": a saved
    // number out of range plays the nearest one in the lists (modes and levels from 1).
    struct LevelInPlay {
        int mode = 1, level = 1, car = 0;
    };
    LevelInPlay levelInPlay() const;
    // `stored`, counted from `first`, as a position in a list of `size`, the nearest when out.
    static int positionInList(int32_t stored, int first, std::size_t size);

private:
    void ControlSelector();
    void LevelActivator();
    void LevelIndicator();
    void CameraToPlayer();
    void LevelSpecificObjectsActivation();
    void ControlChecker();
    Routine timerRoutine();
    Routine timeOn();
    Routine CameraOffset();
    void CrossFading();
    void LevelCompleteReward();
    void LevelUnlock();
    void LoadNextLevelInstant();
    Routine CountTo(int32_t startValue, int32_t target, Ref<Text> valueIndicator);
    SceneObject* chosenCar() const;
    void setCarKinematic(bool kinematic);
    int activeBuildIndex() const;
    // At the end of the frame, or in the background (the scene changes once it is loaded).
    void loadScene(int buildIndex, bool inBackground);

    // From completion to the reward: the passed level and its cash are saved together or not
    // at all, though the reward comes 2 s later.
    std::optional<Store::Hold> outcomeHold_;
    LevelPhase phaseBeforePause_ = LevelPhase::settingUp;
};

}  // namespace carpark
