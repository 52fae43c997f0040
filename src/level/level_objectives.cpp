/*
 * Runs two trigger-driven objectives. For parking, entering a slot sets the shared levelComplete
 * flag, the frame handler fills the bar while that flag holds, and a full bar reports the win to
 * the GameManager; leaving early undoes the attempt. For checkpoints, LevelOn collects the
 * children of the "CheckPoints" object, ResetCheckPoints then lights only the first, and each hit
 * moves the light one place on. LevelOn has to come before ResetCheckPoints, which works on the
 * collected list.
 */
#include "level/level_objectives.h"

#include "core/type_registry.h"
#include "engine/engine.h"
#include "level/game_manager.h"
#include "physics/collider.h"

namespace carpark {

// Null when the slider reference is empty or its object has no Image, so callers test the result
// before use.
Image* ParkingDetector::bar() const {
    SceneObject* slider = parkingSlider.get();
    return slider ? slider->component<Image>() : nullptr;
}

namespace {
void changePhase(Engine& engine, LevelPhase from, LevelPhase to) {
    if (GameManager* manager = GameManager::Instance.get(engine)) manager->changePhase(from, to);
}
}  // namespace

// The flag doubles as a guard: a second collider entering during a parking returns here and does
// not request the phase again.
void ParkingDetector::onTriggerBegan(Collider&) {
    if (GameManager::levelComplete.in(engine()) || GameManager::levelFail.in(engine())) return;
    GameManager::levelComplete.in(engine()) = true;
    changePhase(engine(), LevelPhase::driving, LevelPhase::parking);
}

void ParkingDetector::onFrame() {
    if (GameManager::levelFail.in(engine()) || !GameManager::levelComplete.in(engine())) return;
    SceneObject* slider = parkingSlider.get();
    Image* fill = bar();
    if (!slider || !fill) return;
    if (!slider->switchedOn()) slider->setSwitchedOn(true);
    // The step is per frame, not per second: 0.008 takes about 125 frames from empty to full, so a
    // higher frame rate parks faster.
    if (fill->fill() < 1.0f) fill->setFill(fill->fill() + kFillPerFrame);
    if (fill->fill() == 1.0f) {
        // Clearing the flag stops the next frame from filling again and reporting a second win.
        GameManager::levelComplete.in(engine()) = false;
        ParkingChecker();
        ResetParkingDectector();
    }
}

void ParkingDetector::onTriggerEnded(Collider&) {
    SceneObject* slider = parkingSlider.get();
    Image* fill = bar();
    if (!slider || !fill) return;
    if (slider->switchedOn()) slider->setSwitchedOn(false);
    // Leaving early forfeits all progress: after 50 frames the bar stands near 0.4 and drops to 0.
    if (fill->fill() < 1.0f) {
        fill->setFill(0.0f);
        GameManager::levelComplete.in(engine()) = false;
        changePhase(engine(), LevelPhase::parking, LevelPhase::driving);
    }
}

void ParkingDetector::ResetParkingDectector() {
    if (Image* fill = bar()) fill->setFill(0.0f);
    if (SceneObject* slider = parkingSlider.get()) slider->setSwitchedOn(false);
}

void ParkingDetector::ParkingChecker() {
    if (GameManager* manager = GameManager::Instance.get(engine())) manager->LevelComplete();
}

void PlayerCheckPoints::LevelOn() {
    GetAllCheckpoints();
}

void PlayerCheckPoints::GetAllCheckpoints() {
    SceneObject* container = object().engine().findByName("CheckPoints");
    CPs = container;
    TotalCheckPoints = container ? static_cast<int32_t>(container->childCount()) : 0;
    // Sizes the list with empty references first, because GetCheckPointsAdded only fills places
    // that exist. Without a container the list ends up empty.
    CheckPoints.assign(static_cast<std::size_t>(TotalCheckPoints), {});
    GetCheckPointsAdded();
}

void PlayerCheckPoints::GetCheckPointsAdded() {
    SceneObject* container = CPs.get();
    if (!container) return;
    for (int32_t k = 0; k < TotalCheckPoints && static_cast<std::size_t>(k) < CheckPoints.size();
         ++k)
        CheckPoints[static_cast<std::size_t>(k)] = container->childAt(static_cast<std::size_t>(k));
}

void PlayerCheckPoints::ResetCheckPoints() {
    for (const auto& point : CheckPoints)
        if (SceneObject* p = point.get()) p->setSwitchedOn(false);
    if (!CheckPoints.empty())
        if (SceneObject* first = CheckPoints.front().get()) first->setSwitchedOn(true);
    i = 0;
}

void PlayerCheckPoints::onTriggerBegan(Collider& other) {
    if (other.object().tag() != "point" || i >= static_cast<int32_t>(CheckPoints.size())) return;
    other.object().setSwitchedOn(false);
    counter += 1.0f;
    // Switches off the chain's current entry as well, since the object touched need not be that
    // entry.
    if (SceneObject* current = CheckPoints[static_cast<std::size_t>(i)].get())
        current->setSwitchedOn(false);
    ++i;
    // With three checkpoints, the last hit raises i from 2 to 3: nothing more lights up, and later
    // hits return at the top.
    if (i < TotalCheckPoints && static_cast<std::size_t>(i) < CheckPoints.size())
        if (SceneObject* next = CheckPoints[static_cast<std::size_t>(i)].get())
            next->setSwitchedOn(true);
}

void registerLevelObjectives() {
    registerComponent<ParkingDetector>("ParkingDetector", [](TypeBuilder<ParkingDetector>& t) {
        t.field("parkingSlider", &ParkingDetector::parkingSlider);
        t.operation("ResetParkingDectector", &ParkingDetector::ResetParkingDectector);
    });
    registerComponent<PlayerCheckPoints>(
        "PlayerCheckPoints", [](TypeBuilder<PlayerCheckPoints>& t) {
            t.field("CheckPointText", &PlayerCheckPoints::CheckPointText);
            t.field("Checkpoint", &PlayerCheckPoints::Checkpoint);
            t.field("i", &PlayerCheckPoints::i);
            t.field("PickdPoints", &PlayerCheckPoints::PickdPoints);
            t.field("TotalCheckPoints", &PlayerCheckPoints::TotalCheckPoints);
            t.field("CPs", &PlayerCheckPoints::CPs);
            t.field("counter", &PlayerCheckPoints::counter);
            t.field("CheckPoints", &PlayerCheckPoints::CheckPoints);
            // GetAllCheckpoints is private and not registered; LevelOn is the operation that
            // reaches it.
            t.operation("LevelOn", &PlayerCheckPoints::LevelOn);
            t.operation("GetCheckPointsAdded", &PlayerCheckPoints::GetCheckPointsAdded);
            t.operation("ResetCheckPoints", &PlayerCheckPoints::ResetCheckPoints);
        });
}

}  // namespace carpark
