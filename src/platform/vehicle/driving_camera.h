// The driving camera: put on the camera's object, it follows the player's car (or any target
// object) from behind and above, closing the gap smoothly in its late step, after the car has
// moved for the frame.
#pragma once
#include "core/component.h"
#include "core/ref.h"
#include "math/math.h"

namespace carpark {

class CarController;

class DrivingCamera : public Component {
public:
    Ref<CarController> playerVehicle;
    Ref<SceneObject> target;  // followed when set; otherwise the player vehicle's object
    float distance = 6.5f;    // m behind the followed object
    float height = 2.4f;      // m above it
    float lookHeight = 1.0f;  // m above it, where the camera looks
    float followRate = 5.0f;  // 1/s: the share of the gap closed per second, exponentially
    float turnRate = 8.0f;    // 1/s: likewise for the camera's rotation

    void setPlayerVehicle(CarController* car);
    void setTarget(SceneObject* object);
    SceneObject* followed() const;
    // Puts the camera where it should be at once (after a teleport or a scene start).
    void snap();

    void onLateFrame() override;

private:
    void place(float blend);
};

}  // namespace carpark
