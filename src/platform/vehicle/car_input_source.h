// Where a car's inputs come from. A driver feeds a source and the car controller reads the
// source it is driven from at each physics step, so that no driver holds the car itself: the
// autopilot feeds its own, and every front end's player's hands (hands/player_hands.h) feed
// the engine's player source through feedPlayerCar. The latest driver to feed the car wins, as
// a scenario's `drive` line (CarController::setInputs) does over both.
#pragma once
#include <optional>

#include "vehicle/car_inputs.h"

namespace carpark {

class Engine;

class CarInputSource {
public:
    void feed(const CarInputs& inputs) { inputs_ = inputs; }
    const CarInputs& inputs() const { return inputs_; }

private:
    CarInputs inputs_;
};

// Gives the engine's first car the player's inputs, which it reads from then on, unless its
// autopilot drives it. True when that changed the car's inputs (a recording writes it then).
bool feedPlayerCar(Engine& engine, const CarInputs& inputs);

// Shifts the player's car between drive and reverse, through the dashboard gear control
// (vehicle/gear_control.h); the gear it is in then, nothing when there is no car.
std::optional<Gear> shiftPlayerCar(Engine& engine);

}  // namespace carpark
