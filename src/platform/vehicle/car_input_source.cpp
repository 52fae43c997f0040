/*
 * Passes the player's inputs and gear shifts to the first car found, using one source per engine.
 */
#include "vehicle/car_input_source.h"

#include "engine/engine.h"
#include "types/per_engine.h"
#include "vehicle/autopilot.h"
#include "vehicle/car_controller.h"
#include "vehicle/gear_control.h"

namespace carpark {

namespace {
const PerEngine<CarInputSource> playerSource;
}

bool feedPlayerCar(Engine& engine, const CarInputs& inputs) {
    CarController* car = engine.findFirst<CarController>();
    if (!car) return false;
    if (const auto* pilot = car->object().component<Autopilot>(); pilot && pilot->enabled())
        return false;
    // The comparison must come before feed(): the car may already read this source, and would then
    // always look unchanged.
    const bool changed = !(car->inputs() == inputs);
    CarInputSource& source = playerSource.in(engine);
    source.feed(inputs);
    car->driveFrom(source);
    return changed;
}

std::optional<Gear> shiftPlayerCar(Engine& engine) {
    CarController* car = engine.findFirst<CarController>();
    if (!car) return std::nullopt;
    // Only reverse leads to drive, so a car in neutral goes to reverse.
    const Gear gear = car->gear == Gear::reverse ? Gear::drive : Gear::reverse;
    shiftGear(*car, gear);
    return gear;
}

}  // namespace carpark
