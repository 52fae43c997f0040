/*
 * Holds the steering mode and turns the player's controls into car inputs. The pedals are read
 * alike in each mode, while steering takes only the control that the mode names and ignores the
 * rest.
 */
#include "vehicle/steering.h"

#include <algorithm>

#include "types/per_engine.h"

namespace carpark {

namespace {
PerEngine<SteeringMode> currentMode{SteeringMode::wheel};
}

SteeringMode steeringMode() {
    return currentMode;
}
void setSteeringMode(SteeringMode mode) {
    currentMode = mode;
}

std::string_view steeringModeName(SteeringMode mode) {
    switch (mode) {
        case SteeringMode::wheel:
            return "wheel";
        case SteeringMode::buttons:
            return "buttons";
        case SteeringMode::tilt:
            return "tilt";
    }
    // Reached only by a value outside the enum, which is named like the default mode.
    return "wheel";
}

std::string_view gearName(Gear gear) {
    switch (gear) {
        case Gear::drive:
            return "drive";
        case Gear::neutral:
            return "neutral";
        case Gear::reverse:
            return "reverse";
    }
    return "drive";
}

CarInputs carInputsFor(const PlayerControls& c, SteeringMode mode) {
    CarInputs in;
    in.throttle = c.accelerate ? 1.0f : 0.0f;
    in.brake = c.brake ? 1.0f : 0.0f;
    switch (mode) {
        case SteeringMode::wheel:
            in.steer = c.wheelAngle / kWheelLockDegrees;
            break;
        case SteeringMode::buttons:
            // Left and right held together cancel out to 0.
            in.steer = (c.right ? 1.0f : 0.0f) - (c.left ? 1.0f : 0.0f);
            break;
        case SteeringMode::tilt:
            in.steer = c.tilt / kTiltLockDegrees;
            break;
    }
    // The device can be tilted past its lock: 45 degrees over 30 gives 1.5, which becomes 1.
    in.steer = std::clamp(in.steer, -1.0f, 1.0f);
    return in;
}

}  // namespace carpark
