// The engine's clocks. Real time is unscaled (virtual in headless runs); game time advances by
// the real interval times the global time scale. Both read the same value throughout a frame.
#pragma once
#include <cstdint>

namespace carpark {

struct Clock {
    double realTime = 0.0;       // seconds since start, unscaled
    double gameTime = 0.0;       // seconds since start, scaled
    float deltaTime = 0.0f;      // scaled duration of the last frame; 0 at time scale 0
    float realDeltaTime = 0.0f;  // unscaled duration of the last frame
    float timeScale = 1.0f;
    int64_t frame = 0;                            // frames begun so far; the first frame is 1
    static constexpr float kPhysicsStep = 0.02f;  // fixed game-time step of physics
    // Virtual clocks add up frame intervals; a time due "now" must not slip a frame on rounding.
    static constexpr double kTimeEpsilon = 1e-9;
};

}  // namespace carpark
