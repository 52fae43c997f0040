/*
 * Runs the garage carousel and the orbiting view. PlayerScroller holds the index of the shown car
 * in CarCounter; each change goes through showOnly, which switches cars and status bars, and then
 * CheckIfModelIsLocked, which sets the price panel and next button. The lists and buttons belong
 * to UIManager, and without one the carousel shows nothing. Garage is independent of it and needs
 * only a car to circle.
 */
#include "menu/garage.h"

#include "core/type_registry.h"
#include "engine/engine.h"
#include "level/saved_keys.h"
#include "log/log.h"
#include "menu/ui_manager.h"

namespace carpark {

PerEngine<Ref<PlayerScroller>> PlayerScroller::Instance;

namespace {
// Takes a pointer to member, so one helper serves every list in the manager. The result points
// into the manager and is null when there is none.
const std::vector<Ref<SceneObject>>* listOf(Engine& engine,
                                            std::vector<Ref<SceneObject>> UIManager::*list) {
    UIManager* manager = UIManager::Instance.get(engine);
    return manager ? &(manager->*list) : nullptr;
}

void switchEntry(const std::vector<Ref<SceneObject>>& list, std::size_t index, bool on) {
    // An index past the end is ignored, so lists of different lengths can be walked together.
    if (index < list.size())
        if (SceneObject* o = list[index].get()) o->setSwitchedOn(on);
}
}  // namespace

// The saved car opens the garage as a change of car would show it: alone, with its status bar
// and its lock display.
void PlayerScroller::onFirstRun() {
    // Cars 0 and 1 are marked as owned on every first run, so the fallback to car 0 below lands on
    // an unlocked car.
    saved::Car(0).set(engine(), 1);
    saved::Car(1).set(engine(), 1);
    CarCounter = saved::PlayerCar.get(engine());
    const auto* cars = listOf(engine(), &UIManager::playerCars);
    if (!cars || cars->empty()) return;
    // The negative test comes first because the cast would turn -1 into a huge index.
    if (CarCounter < 0 || static_cast<std::size_t>(CarCounter) >= cars->size()) {
        logger().error("saved car " + std::to_string(CarCounter) +
                       " is not in the garage; showing car 0");
        CarCounter = 0;
    }
    showOnly(CarCounter);
    CheckIfModelIsLocked();
}

void PlayerScroller::showOnly(int32_t car) {
    const auto* cars = listOf(engine(), &UIManager::playerCars);
    const auto* bars = listOf(engine(), &UIManager::StatusBar);
    if (!cars || !bars) return;
    for (std::size_t i = 0; i < cars->size(); ++i) {
        // At most one index matches; a car outside the list would switch every entry off.
        bool shown = static_cast<int32_t>(i) == car;
        switchEntry(*cars, i, shown);
        switchEntry(*bars, i, shown);
    }
}

void PlayerScroller::ChangePlayerCar(bool isNext) {
    const auto* cars = listOf(engine(), &UIManager::playerCars);
    if (!cars || cars->empty()) return;
    auto last = static_cast<int32_t>(cars->size()) - 1;
    if (isNext)
        CarCounter = CarCounter < last ? CarCounter + 1 : 0;
    else
        CarCounter = CarCounter > 0 ? CarCounter - 1 : last;
    showOnly(CarCounter);
    CheckIfModelIsLocked();
}

void PlayerScroller::CheckIfModelIsLocked() {
    UIManager* manager = UIManager::Instance.get(engine());
    if (!manager) return;
    // All price panels go off first, so the one for the previously shown car does not stay up.
    for (std::size_t i = 0; i < manager->carValues.size(); ++i)
        switchEntry(manager->carValues, i, false);
    // A stored 0 means locked; any other value counts as owned.
    bool locked = saved::Car(CarCounter).get(engine()) == 0;
    if (SceneObject* next = manager->nextButtonInGarage.get()) next->setSwitchedOn(!locked);
    if (locked && CarCounter >= 0)
        switchEntry(manager->carValues, static_cast<std::size_t>(CarCounter), true);
}

void Garage::onFirstRun() {
    // A car already assigned is kept; the tag search is only the fallback.
    if (!playerCar.get())
        if (SceneObject* car = object().engine().findByTag("Player")) playerCar = car;
}

void Garage::onFrame() {
    // The step is per frame, not per second: a full turn takes 720 frames, or 12 seconds at 60
    // frames per second.
    if (SceneObject* car = playerCar.get())
        transform().rotateAround(car->transform().position(), Vec3(0.0f, 1.0f, 0.0f),
                                 kDegreesPerFrame);
}

void registerGarage() {
    registerComponent<PlayerScroller>("PlayerScroller", [](TypeBuilder<PlayerScroller>& t) {
        t.field("CarCounter", &PlayerScroller::CarCounter);
        t.operation("ChangePlayerCar", &PlayerScroller::ChangePlayerCar);
        t.operation("CheckIfModelIsLocked", &PlayerScroller::CheckIfModelIsLocked);
    });
    registerComponent<Garage>(
        "Garage", [](TypeBuilder<Garage>& t) { t.field("playerCar", &Garage::playerCar); });
}

}  // namespace carpark
