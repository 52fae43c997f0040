// The package-wide mobile steering mode (one setting per engine) and the small mapping
// from the player's on-screen controls to car inputs in each mode: the steering wheel gives a
// wheel angle, the buttons give left, right, accelerate and brake, tilting gives the device's
// tilt. The pedals are the accelerate and brake buttons in every mode.
// Both stay in the vehicle package: the mode is the package's own setting, which the game sets
// from its saved choice (the mapping of the saved number to a mode is the game's, in src/level).
#pragma once
#include <string_view>

#include "vehicle/car_inputs.h"

namespace carpark {

enum class SteeringMode { wheel = 0, buttons = 1, tilt = 2 };

SteeringMode steeringMode();
void setSteeringMode(SteeringMode mode);
std::string_view steeringModeName(SteeringMode mode);  // "wheel", "buttons", "tilt"

struct PlayerControls {
    float wheelAngle = 0.0f;  // degrees the on-screen wheel is turned, positive to the right
    float tilt = 0.0f;        // degrees the device is rolled, positive to the right
    bool left = false, right = false;
    bool accelerate = false, brake = false;
};

// The wheel reaches full lock at kWheelLockDegrees, tilting at kTiltLockDegrees.
inline constexpr float kWheelLockDegrees = 180.0f;
inline constexpr float kTiltLockDegrees = 30.0f;

CarInputs carInputsFor(const PlayerControls& controls, SteeringMode mode = steeringMode());

}  // namespace carpark
