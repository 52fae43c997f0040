/*
 * Moves the dashboard lever and passes each change on to its car and its listeners. Scene buttons
 * reach moveTo directly, while code that shifts a given car goes through shiftGear, which moves
 * the engine's first lever and then shifts that car as well. The position is set and the lever's
 * car shifted before any listener runs.
 */
#include "vehicle/gear_control.h"

#include <exception>

#include "core/type_registry.h"
#include "engine/engine.h"
#include "log/log.h"
#include "vehicle/car_controller.h"

namespace carpark {

PerEngine<Ref<DashboardGearControl>> DashboardGearControl::first_;

DashboardGearControl* DashboardGearControl::firstIn(Engine& engine) {
    Ref<DashboardGearControl>& kept = first_.in(engine);
    if (!kept) kept = engine.findFirst<DashboardGearControl>(true);
    return kept.get();
}

void DashboardGearControl::moveTo(Gear gear) {
    // Also ends the recursion when a listener moves the lever to the gear it is already in.
    if (gear == position) return;
    position = gear;
    if (CarController* c = car.get()) c->setGear(gear);
    auto listeners = listeners_;  // a listener may add or remove listeners
    // Running over the copy means that a listener removed during this round is still called, and
    // one added waits for the next change.
    for (auto& [id, listener] : listeners) {
        try {
            listener(gear);
        } catch (const std::exception& e) {
            logger().exception(e.what(), describe());
        }
    }
}

int DashboardGearControl::addListener(Listener listener) {
    listeners_.emplace_back(nextId_, std::move(listener));
    // Ids only count up, so an old id cannot remove a later listener.
    return nextId_++;
}

void DashboardGearControl::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void shiftGear(CarController& car, Gear gear) {
    if (auto* control = DashboardGearControl::firstIn(car.object().engine())) control->moveTo(gear);
    // Needed even after moveTo, which does nothing when the lever is already in this gear and
    // otherwise shifts its own car, which may be another or none.
    car.setGear(gear);
}

void registerGearControl() {
    registerComponent<DashboardGearControl>(
        "DashboardGearControl", [](TypeBuilder<DashboardGearControl>& t) {
            t.field("position", &DashboardGearControl::position);
            t.field("car", &DashboardGearControl::car);
            t.operation("Drive", &DashboardGearControl::Drive);
            t.operation("Neutral", &DashboardGearControl::Neutral);
            t.operation("Reverse", &DashboardGearControl::Reverse);
            t.operation("MoveTo", &DashboardGearControl::moveTo);
        });
}

}  // namespace carpark
