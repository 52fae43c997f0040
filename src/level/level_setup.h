// The level manager's set-up and controls: what the saved mode, level and car make of the
// scene (the level and its car on the start point with the level's torque, the camera's
// target, level 21's objects), the control panel and the steering input, the tutorial hint, and
// the explicit stop and restart of time.
#pragma once
#include <cstddef>
#include <cstdint>

namespace carpark {

class GameManager;
class SceneObject;

// What the level set-up plays for the saved "Mode", "Level" and "PlayerCar": a saved number out
// of range plays the nearest one in the lists (modes and levels from 1).
struct LevelInPlay {
    int mode = 1, level = 1, car = 0;
};

class LevelSetup {
public:
    explicit LevelSetup(GameManager& manager) : gm_(manager) {}

    void ControlSelector();
    // Switches the saved level and the chosen car on, and starts the countdown and the fly-over.
    void LevelActivator();
    void LevelIndicator();
    void CameraToPlayer();
    void LevelSpecificObjectsActivation();
    void ControlChecker();
    void GameTutorial();
    void StopTime();
    void TimeOn();

    LevelInPlay levelInPlay() const;
    SceneObject* chosenCar() const;
    // `stored`, counted from `first`, as a position in a list of `size`, the nearest when out.
    static int positionInList(int32_t stored, int first, std::size_t size);

private:
    GameManager& gm_;
};

}  // namespace carpark
