// The driving camera: put on the camera's object, it follows the player's car (or any target
// object), closing the gap smoothly in its late step, after the car has moved for the frame.
// The player switches between three views while driving (NextView): the chase view from behind
// and above, a steep view from above for tight parking (still behind the car, so that the
// wheel's left is the screen's left), and a bird's-eye view straight down with the car's nose
// at the top of the screen.
#pragma once
#include "core/component.h"
#include "core/ref.h"
#include "math/math.h"

namespace carpark {

class CarController;

enum class CameraView { chase = 0, above = 1, birdsEye = 2 };

class DrivingCamera : public Component {
public:
    static constexpr int kViewCount = 3;
    Ref<CarController> playerVehicle;
    Ref<SceneObject> target;  // followed when set; otherwise the player vehicle's object
    float distance = 6.5f;    // m behind the followed object
    float height = 2.4f;      // m above it
    float lookHeight = 1.0f;  // m above it, where the camera looks
    float followRate = 5.0f;  // 1/s: the share of the gap closed per second, exponentially
    float turnRate = 8.0f;    // 1/s: likewise for the camera's rotation
    int view = 0;             // a CameraView: 0 chase, 1 above, 2 bird's-eye

    void setPlayerVehicle(CarController* car);
    void setTarget(SceneObject* object);
    SceneObject* followed() const;
    // Puts the camera where it should be at once (after a teleport or a scene start).
    void snap();
    // The next view, after the last the chase view again; the camera glides there.
    void NextView();

    void onLateFrame() override;

private:
    void place(float blend);
};

}  // namespace carpark
