// The level set-up half of the level manager: start, countdown, fly-over, zoom and tutorial.
#include "level/game_manager.h"

#include <algorithm>
#include <cmath>

#include "common/utilities.h"
#include "core/engine.h"
#include "level/finish_pointt.h"
#include "level/game_tunner.h"
#include "level/saved_keys.h"
#include "level/ui_animator_game.h"
#include "log/log.h"
#include "render/camera.h"
#include "vehicle/car_controller.h"
#include "vehicle/steering.h"

namespace carpark {

PerEngine<Ref<GameManager>> GameManager::Instance;
PerEngine<bool> GameManager::levelComplete{false};
PerEngine<bool> GameManager::levelFail{false};

namespace {
constexpr float kUntimedLevelSeconds = 300.0f;

UIAnimatorGame* panels() {
    return UIAnimatorGame::Instance.get();
}

// A whole number with at least two digits, rounded half away from zero.
std::string twoDigits(double value) {
    auto whole = static_cast<long long>(std::llround(value));
    std::string digits = std::to_string(std::llabs(whole));
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return whole < 0 ? "-" + digits : digits;
}

// A saved number (modes and levels count from 1, cars from 0) as a position in a list of
// `size`. The menu only writes valid ones, so a stray value means a damaged save, which should
// still give a playable level: the nearest one, logged.
int withinList(int32_t stored, int first, std::size_t size, const char* what) {
    const int kept = GameManager::positionInList(stored, first, size);
    if (kept + first != stored)
        logger().error(std::string("saved ") + what + " " + std::to_string(stored) +
                       " is out of range; playing " + std::to_string(kept + first));
    return kept;
}
}  // namespace

int GameManager::positionInList(int32_t stored, int first, std::size_t size) {
    const int64_t last = static_cast<int64_t>(size) - 1 + first;
    return static_cast<int>(std::clamp<int64_t>(stored, first, std::max<int64_t>(last, first)) -
                            first);
}

GameManager::LevelInPlay GameManager::levelInPlay() const {
    LevelInPlay played;
    played.car = positionInList(saved::PlayerCar.get(), 0, playerCars.size());
    if (modeData.empty()) return played;
    const int m = positionInList(saved::Mode.get(), 1, modeData.size());
    played.mode = m + 1;
    played.level = positionInList(saved::Level.get(), 1,
                                  modeData[static_cast<std::size_t>(m)].levelData.size()) +
                   1;
    return played;
}

std::string GameManager::countdownText(float secondsLeft) {
    double minutes = std::floor(secondsLeft / 60.0f);
    double seconds = std::fmod(secondsLeft, 60.0f);
    return twoDigits(minutes) + ":" + twoDigits(seconds);
}

void GameManager::onCreate() {
    Engine& engine = object().engine();
    engine.setTimeScale(1.0f);
    engine.listenerPaused = false;
    phase = LevelPhase::settingUp;
    Instance = this;
}

void GameManager::onFirstRun() {
    ControlSelector();
    object().engine().setTimeScale(1.0f);
    levelComplete = false;
    levelFail = false;
    LevelActivator();
    LevelIndicator();
    CameraToPlayer();
    LevelSpecificObjectsActivation();
    saved::Pause.set(0);
    ControlChecker();
}

void GameManager::ControlSelector() {
    int showControl = saved::ShowControl.get();
    logger().debug(std::to_string(showControl));
    if (!panels()) return;
    if (showControl == 0)
        panels()->PlayPanelAnimator("in");
    else if (showControl == 1)
        panels()->ControlPanelAnimator("in");
}

SceneObject* GameManager::chosenCar() const {
    if (playerCars.empty()) return nullptr;
    int car = withinList(saved::PlayerCar.get(), 0, playerCars.size(), "car");
    return playerCars[static_cast<std::size_t>(car)].get();
}

void GameManager::LevelActivator() {
    if (panels()) panels()->PlayPanelAnimator("out");
    if (modeData.empty()) {
        logger().error("the level manager has no modes");
        return;
    }
    int m = withinList(saved::Mode.get(), 1, modeData.size(), "mode");
    const ModeData& mode = modeData[static_cast<std::size_t>(m)];
    int l = withinList(saved::Level.get(), 1, mode.levelData.size(), "level");
    const LevelData* level =
        mode.levelData.empty() ? nullptr : &mode.levelData[static_cast<std::size_t>(l)];

    GameTunner* tuner = GameTunner::Instance.get();
    if (tuner && tuner->isTimerOn) {
        startTime = level ? static_cast<float>(level->levelTime) : 0.0f;
        if (startTime > 0.0f) {
            startRoutine(timerRoutine());
        } else if (Text* timer = timerText.get(); timer && timer->object().parent()) {
            timer->object().parent()->setSwitchedOn(false);
        }
    } else {
        startTime = kUntimedLevelSeconds;
        startRoutine(timerRoutine());
    }

    if (SceneObject* surroundings = mode.environmenIfAny.get()) surroundings->setSwitchedOn(true);
    SceneObject* parent = mode.levelParent.get();
    SceneObject* levelObject = parent && static_cast<std::size_t>(l) < parent->childCount()
                                   ? parent->childAt(static_cast<std::size_t>(l))
                                   : nullptr;
    if (!levelObject) {
        logger().error("mode " + std::to_string(m + 1) + " has no level " + std::to_string(l + 1));
        return;
    }
    SceneObject* car = chosenCar();
    if (SceneObject* start = levelObject->find(mode.startPointName); start && car) {
        car->transform().setPosition(start->transform().position());
        car->transform().setRotation(start->transform().rotation());
    }
    if (CarController* controller = car ? car->component<CarController>() : nullptr;
        controller && level)
        controller->setMaxEngineTorque(static_cast<float>(level->playerData.maxEngineTorque));
    levelObject->setSwitchedOn(true);
    if (car) car->setSwitchedOn(true);
    phase = LevelPhase::flyingOver;
    startRoutine(CameraOffset());
}

void GameManager::LevelIndicator() {
    if (Text* label = levelIndicator.get()) label->text = std::to_string(saved::Level.get());
}

void GameManager::CameraToPlayer() {
    SceneObject* camera = object().engine().findByTag("MainCamera");
    auto* driving = camera ? camera->component<DrivingCamera>() : nullptr;
    SceneObject* car = chosenCar();
    if (driving && car) driving->setPlayerVehicle(car->component<CarController>());
}

void GameManager::LevelSpecificObjectsActivation() {
    if (saved::Level.get() != kLevel21) return;
    for (std::size_t i = 0; i < std::min(kLevel21ObjectCount, level21_Objects.size()); ++i)
        if (SceneObject* o = level21_Objects[i].get()) o->setSwitchedOn(false);
}

void GameManager::ControlChecker() {
    int selected = saved::ControlSelected.get();
    if (selected >= 0 && selected <= 2) setSteeringMode(static_cast<SteeringMode>(selected));
}

Routine GameManager::timerRoutine() {
    for (;;) {
        co_await waitSeconds(1.0);
        startTime -= 1.0f;
        if (Text* label = timerText.get()) label->text = countdownText(startTime);
        if (startTime <= 0.0f) TimerLevelFail();
    }
}

void GameManager::StopTime() {
    object().engine().setTimeScale(0.00001f);
    object().engine().listenerPaused = true;
}

void GameManager::TimeOn() {
    logger().debug("TimeOn");
    object().engine().setTimeScale(1.0f);
    object().engine().listenerPaused = false;
}

Routine GameManager::timeOn() {
    co_await waitRealSeconds(1.0);
    TimeOn();
}

// Bought time lets the level be finished again, parking included.
void GameManager::AddTime(float howMuchSeconds) {
    levelFail = false;
    phase = LevelPhase::driving;
    startRoutine(timeOn());
    if (panels()) {
        panels()->TimerFailPanelAnimator("out");
        panels()->PlayPanelAnimator("in");
    }
    startTime += howMuchSeconds + 4.0f;
    logger().debug(std::to_string(howMuchSeconds));
    logger().debug(std::to_string(startTime));
}

Routine GameManager::CameraOffset() {
    co_await endOfFrame();
    SceneObject* cut = cutSceneCam.get();
    if (cut) cut->setSwitchedOn(true);
    auto* finish = object().engine().findFirst<Finish_Pointt>();
    DrivingCamera* drivingCamera = drvCam.get();
    Camera* driving =
        drivingCamera ? drivingCamera->object().componentInChildren<Camera>() : nullptr;
    if (finish && finish->object().childCount() > 0 && cut && driving) {
        SceneObject& view = *finish->object().childAt(0);
        startRoutine(Utilities::Call_A_Funtion_IN_UPDATE([this] { CrossFading(); }, 2.0f));
        cut->transform().setPosition(view.transform().position());
        cut->transform().setRotation(view.transform().rotation());
        drivingCamera->setTarget(chosenCar());
        callLater("StartLerping", 1.5f);
        co_await Utilities::Lerping_In_A_Given_Time(cut->transform(), driving->transform(), 15.0f,
                                                    false, 1.5f, 99.5f);
    }
    // Without a view to fly from, the level starts at once, uncovered, as after a fly-over.
    if ((cut = cutSceneCam.get())) cut->setSwitchedOn(false);
    if (SceneObject* cover = blackPanel.get()) cover->setSwitchedOn(false);
    if (panels()) panels()->PlayPanelAnimator("in");
    changePhase(LevelPhase::flyingOver, LevelPhase::driving);
}

void GameManager::CrossFading() {
    if (SceneObject* cover = blackPanel.get())
        if (auto* image = cover->component<Image>()) image->fadeDrawnAlpha(0.0f, 3.0f, false);
}

void GameManager::onFrame() {
    if (!lerping) return;
    SceneObject* cut = cutSceneCam.get();
    Camera* camera = cut ? cut->componentInChildren<Camera>(true) : nullptr;
    if (camera) camera->fieldOfView = maximum + std::clamp(t, 0.0f, 1.0f) * (minimum - maximum);
    t += 2.0f * object().engine().clock().deltaTime;
    if (t > 1.0f) {
        t = 0.0f;
        lerping = false;
        std::swap(minimum, maximum);
    }
}

void GameManager::GameTutorial() {
    int level = saved::Level.get();
    std::string hint;
    if (level == 1)
        hint =
            "Hey! Welcome New User. \n This is Beginnner Level, So, hitting will not fail the "
            "Level. \n"
            " You have to Learn how to Avoid the hurdles";
    else if (level == 3)
        hint = "Now Practice is Over. If you get hit, You will lose the level";
    else if (level == 7 || level == 9 || level == 11 || level == 34)
        hint = "Reverse Your Car";
    else
        return;
    UIAnimatorGame* p = panels();
    if (!p) return;
    p->InfoPanelAnimator("in");
    if (SceneObject* info = p->infoPanel.get())
        if (SceneObject* label = info->child("Text"))
            if (auto* text = label->component<Text>()) text->text = hint;
}

}  // namespace carpark
