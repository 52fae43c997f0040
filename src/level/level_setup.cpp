/*
 * Turns the saved mode, level and car into a running level. Saved numbers are first pulled into
 * range by positionInList; LevelActivator then sets the clock, has LevelSet build the level, puts
 * the car on the start point and switches both on. The other methods do single tasks for the same
 * GameManager, such as panels, camera target, steering mode, hints and time scale. Panels, tuner,
 * cars and labels may be missing, and the step concerned is then skipped.
 */
#include "level/level_setup.h"

#include <algorithm>

#include "engine/engine.h"
#include "level/game_manager.h"
#include "level/game_tunner.h"
#include "level/level_set.h"
#include "level/saved_keys.h"
#include "level/ui_animator_game.h"
#include "log/log.h"
#include "vehicle/car_controller.h"
#include "vehicle/steering.h"

namespace carpark {

namespace {
constexpr float kUntimedLevelSeconds = 300.0f;

UIAnimatorGame* panels(Engine& engine) {
    return UIAnimatorGame::Instance.get(engine);
}

// A saved number (modes and levels count from 1, cars from 0) as a position in a list of
// `size`. The menu only writes valid ones, so a stray value means a damaged save, which should
// still give a playable level: the nearest one, logged.
int withinList(int32_t stored, int first, std::size_t size, const char* what) {
    const int kept = LevelSetup::positionInList(stored, first, size);
    // Adding `first` back gives the number as it is saved, so the two differ exactly when the
    // value had to be moved into range.
    if (kept + first != stored)
        logger().error(std::string("saved ") + what + " " + std::to_string(stored) +
                       " is out of range; playing " + std::to_string(kept + first));
    return kept;
}
}  // namespace

// For 40 levels counted from 1, a stored 60 is clamped to 40 and gives position 39; a stored 0
// gives position 0. An empty list also gives 0, a position it does not have, so callers must check
// for emptiness before indexing.
int LevelSetup::positionInList(int32_t stored, int first, std::size_t size) {
    const int64_t last = static_cast<int64_t>(size) - 1 + first;
    return static_cast<int>(std::clamp<int64_t>(stored, first, std::max<int64_t>(last, first)) -
                            first);
}

// Applies the same limits as LevelActivator but logs nothing. Without modes, the defaults of mode
// 1 and level 1 stay.
LevelInPlay LevelSetup::levelInPlay() const {
    LevelInPlay played;
    played.car = positionInList(saved::PlayerCar.get(gm_.engine()), 0, gm_.playerCars.size());
    if (gm_.modeData.empty()) return played;
    const int m = positionInList(saved::Mode.get(gm_.engine()), 1, gm_.modeData.size());
    played.mode = m + 1;
    played.level = positionInList(saved::Level.get(gm_.engine()), 1,
                                  gm_.modeData[static_cast<std::size_t>(m)].levelData.size()) +
                   1;
    return played;
}

void LevelSetup::ControlSelector() {
    int showControl = saved::ShowControl.get(gm_.engine());
    logger().debug(std::to_string(showControl));
    if (!panels(gm_.engine())) return;
    if (showControl == 0)
        panels(gm_.engine())->PlayPanelAnimator("in");
    else if (showControl == 1)
        panels(gm_.engine())->ControlPanelAnimator("in");
}

// Null when the manager has no cars or the chosen entry refers to nothing; callers have to test
// for it.
SceneObject* LevelSetup::chosenCar() const {
    if (gm_.playerCars.empty()) return nullptr;
    int car = withinList(saved::PlayerCar.get(gm_.engine()), 0, gm_.playerCars.size(), "car");
    return gm_.playerCars[static_cast<std::size_t>(car)].get();
}

void LevelSetup::LevelActivator() {
    if (panels(gm_.engine())) panels(gm_.engine())->PlayPanelAnimator("out");
    if (gm_.modeData.empty()) {
        logger().error("the level manager has no modes");
        return;
    }
    int m = withinList(saved::Mode.get(gm_.engine()), 1, gm_.modeData.size(), "mode");
    const ModeData& mode = gm_.modeData[static_cast<std::size_t>(m)];
    int l = withinList(saved::Level.get(gm_.engine()), 1, mode.levelData.size(), "level");
    // A mode without level records still goes on: the time counts as 0 and the car keeps the
    // torque it has.
    const LevelData* level =
        mode.levelData.empty() ? nullptr : &mode.levelData[static_cast<std::size_t>(l)];

    GameTunner* tuner = GameTunner::Instance.get(gm_.engine());
    if (tuner && tuner->isTimerOn) {
        gm_.startTime = level ? static_cast<float>(level->levelTime) : 0.0f;
        // A level time of 90 sets startTime to 90 and starts the countdown; 0 or less starts none
        // and hides the timer by switching off the text's parent.
        if (gm_.startTime > 0.0f) {
            gm_.countdown_.start();
        } else if (Text* timer = gm_.timerText.get(); timer && timer->object().parent()) {
            timer->object().parent()->setSwitchedOn(false);
        }
    } else {
        gm_.startTime = kUntimedLevelSeconds;
        gm_.countdown_.start();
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
    // Must come before the search for the start point, which a LevelSet makes only while filling
    // the level.
    if (auto* set = parent->component<LevelSet>()) set->fill(static_cast<std::size_t>(l));
    SceneObject* car = chosenCar();
    if (SceneObject* start = levelObject->find(mode.startPointName); start && car) {
        car->transform().setPosition(start->transform().position());
        car->transform().setRotation(start->transform().rotation());
    }
    if (CarController* controller = car ? car->component<CarController>() : nullptr;
        controller && level)
        controller->setMaxEngineTorque(static_cast<float>(level->playerData.maxEngineTorque));
    // The car is placed and given its torque before it is switched on, so it does not begin to run
    // at its old spot.
    levelObject->setSwitchedOn(true);
    if (car) car->setSwitchedOn(true);
    gm_.flyOver_.start();
}

void LevelSetup::LevelIndicator() {
    if (Text* label = gm_.levelIndicator.get())
        label->text = std::to_string(saved::Level.get(gm_.engine()));
}

void LevelSetup::CameraToPlayer() {
    SceneObject* camera = gm_.object().engine().findByTag("MainCamera");
    auto* driving = camera ? camera->component<DrivingCamera>() : nullptr;
    SceneObject* car = chosenCar();
    if (driving && car) driving->setPlayerVehicle(car->component<CarController>());
}

void LevelSetup::LevelSpecificObjectsActivation() {
    if (saved::Level.get(gm_.engine()) != kLevel21) return;
    // The smaller of the two counts keeps the loop inside the list when it holds fewer than two
    // objects.
    for (std::size_t i = 0; i < std::min(kLevel21ObjectCount, gm_.level21_Objects.size()); ++i)
        if (SceneObject* o = gm_.level21_Objects[i].get()) o->setSwitchedOn(false);
}

void LevelSetup::ControlChecker() {
    int selected = saved::ControlSelected.get(gm_.engine());
    // The range check guards the cast; any other saved number leaves the steering mode as it was.
    if (selected >= 0 && selected <= 2) setSteeringMode(static_cast<SteeringMode>(selected));
}

// Time is slowed to a hundred-thousandth, not set to zero, so one real second moves the game on by
// 10 microseconds. TimeOn has to undo both settings.
void LevelSetup::StopTime() {
    gm_.object().engine().setTimeScale(0.00001f);
    gm_.object().engine().listenerPaused = true;
}

void LevelSetup::TimeOn() {
    logger().debug("TimeOn");
    gm_.object().engine().setTimeScale(1.0f);
    gm_.object().engine().listenerPaused = false;
}

// Levels without a hint return before the info panel is touched.
void LevelSetup::GameTutorial() {
    int level = saved::Level.get(gm_.engine());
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
    UIAnimatorGame* p = panels(gm_.engine());
    if (!p) return;
    p->InfoPanelAnimator("in");
    if (SceneObject* info = p->infoPanel.get())
        if (SceneObject* label = info->child("Text"))
            if (auto* text = label->component<Text>()) text->text = hint;
}

}  // namespace carpark
