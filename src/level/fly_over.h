// The level manager's camera fly-over at the start of a level: from the finish marker's view
// onto the driving camera while the black cover fades, with a zoom on the way.
#pragma once
#include "core/routine.h"

namespace carpark {

class GameManager;

class FlyOver {
public:
    explicit FlyOver(GameManager& manager) : gm_(manager) {}

    // The level is flying over from now until the camera is on the car.
    void start();
    // The zoom's frame step, while the manager's `lerping` is set.
    void zoom();

private:
    Routine CameraOffset();
    void CrossFading();

    GameManager& gm_;
};

}  // namespace carpark
