// What drives a car: the three pedal-and-wheel inputs and the gear. Whoever drives (the
// player's controls, an autopilot, a scenario) hands these to the car controller, through a
// car-input source (vehicle/car_input_source.h) or directly, and nothing else, so drivers can be
// swapped without touching the car.
#pragma once
#include <string_view>

namespace carpark {

struct CarInputs {
    float throttle = 0.0f;  // 0…1
    float steer = 0.0f;     // -1 full left … 1 full right
    float brake = 0.0f;     // 0…1
    bool operator==(const CarInputs&) const = default;
};

// The three positions of the dashboard gear control and of the car's gearbox.
enum class Gear { drive = 0, neutral = 1, reverse = 2 };

std::string_view gearName(Gear gear);  // "drive", "neutral", "reverse"

}  // namespace carpark
