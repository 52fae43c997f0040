// The level manager of the gameplay scene: its fields and operations, as the scene and the other
// gameplay components reach them. Each of its jobs is a part of its own, which it owns: the
// set-up and controls (level_setup.h), the countdown (level_countdown.h), the fly-over
// (fly_over.h), outcomes and rewards with the level's phase (outcome_and_reward.h), the
// campaign and scene loads (campaign_steps.h) and the links out (store_links.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/ref.h"
#include "core/scene_object.h"
#include "level/campaign_steps.h"
#include "level/fly_over.h"
#include "level/level_countdown.h"
#include "level/level_phase.h"
#include "level/level_records.h"
#include "level/level_setup.h"
#include "level/outcome_and_reward.h"
#include "level/store_links.h"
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
    void onFrame() override { flyOver_.zoom(); }

    // Level set-up, countdown and fly-over.
    void GameTutorial() { setup_.GameTutorial(); }
    void StopTime() { setup_.StopTime(); }
    void TimeOn() { setup_.TimeOn(); }
    void AddTime(float howMuchSeconds) { countdown_.AddTime(howMuchSeconds); }
    void StartLerping() { lerping = true; }

    // Outcomes and rewards.
    void LevelFail() { outcomes_.LevelFail(); }
    void TimerLevelFail() { outcomes_.TimerLevelFail(); }
    void LevelPause() { outcomes_.LevelPause(); }
    void Resume() { outcomes_.Resume(); }
    void LevelComplete() { outcomes_.LevelComplete(); }
    void FireWorksActivator() { outcomes_.FireWorksActivator(); }
    void RewardDoubler() { outcomes_.RewardDoubler(); }
    void Rewarded_DoubleReward() { outcomes_.Rewarded_DoubleReward(); }
    void Rewarded_Fuel() { outcomes_.Rewarded_Fuel(); }
    void FailAnimIn() { outcomes_.FailAnimIn(); }
    void ActualComplete() { outcomes_.ActualComplete(); }
    void CameraRotator() {}

    // The campaign and scene loads.
    void RestartLevel() { campaign_.RestartLevel(); }
    void Home() { campaign_.Home(); }
    void SkipLevel() { campaign_.SkipLevel(); }
    void Rewarded_SkipLevel() { campaign_.Rewarded_SkipLevel(); }
    void LoadNextLevel() { campaign_.LoadNextLevel(); }

    // Links, and the second network's rewarded stubs.
    void RateOK() { links_.RateOK(); }
    void OpenURL(std::string url) { links_.OpenURL(url); }
    void TaskOnClick(std::string targetAddress) { links_.TaskOnClick(targetAddress); }
    void ShowKelvoRewarded(std::string) {}
    void RewardedCashKelvo();

    // A step of play from `from` to `to` (the fly-over's end, a parking begun or given up):
    // taken now, or when the pause that interrupted `from` ends; nothing in any other phase.
    void changePhase(LevelPhase from, LevelPhase to) { outcomes_.changePhase(from, to); }

    int levelsInMode(int mode) const { return campaign_.levelsInMode(mode); }
    static std::string countdownText(float secondsLeft) {
        return LevelCountdown::countdownText(secondsLeft);
    }
    using LevelInPlay = carpark::LevelInPlay;
    LevelInPlay levelInPlay() const { return setup_.levelInPlay(); }
    static int positionInList(int32_t stored, int first, std::size_t size) {
        return LevelSetup::positionInList(stored, first, size);
    }
    SceneObject* chosenCar() const { return setup_.chosenCar(); }

private:
    friend class LevelSetup;
    friend class OutcomeAndReward;

    LevelSetup setup_{*this};
    LevelCountdown countdown_{*this};
    FlyOver flyOver_{*this};
    OutcomeAndReward outcomes_{*this};
    CampaignSteps campaign_{*this};
    StoreLinks links_{*this};
};

}  // namespace carpark
