// Level objectives: a parking slot whose bar fills while a car stays inside, and the chain of
// checkpoints the player car drives through one after the other.
#pragma once
#include <cstdint>
#include <vector>

#include "core/component.h"
#include "core/ref.h"
#include "core/scene_object.h"
#include "ui/graphics.h"

namespace carpark {

// A parking is in progress while GameManager::levelComplete is set; every slot of the scene
// shares that flag, and the level manager's phase says "parking" meanwhile. A failed level
// (GameManager::levelFail) stops the bars.
class ParkingDetector : public Component {
public:
    static constexpr float kFillPerFrame = 0.008f;

    Ref<SceneObject> parkingSlider;  // an image used as a fill bar

    void onTriggerBegan(Collider& other) override;
    void onFrame() override;
    void onTriggerEnded(Collider& other) override;
    void ResetParkingDectector();

private:
    Image* bar() const;
    void ParkingChecker();
};

class PlayerCheckPoints : public Component {
public:
    Ref<Text> CheckPointText;
    int32_t Checkpoint = 0;
    int32_t i = 0;
    int32_t PickdPoints = 0;
    int32_t TotalCheckPoints = 0;
    Ref<SceneObject> CPs;
    float counter = 0.0f;
    std::vector<Ref<SceneObject>> CheckPoints;

    void LevelOn();
    void GetCheckPointsAdded();
    void ResetCheckPoints();
    void onTriggerBegan(Collider& other) override;

private:
    void GetAllCheckpoints();
};

}  // namespace carpark
