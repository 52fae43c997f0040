// The garage: the carousel that shows one car at a time with its status bar, its price panel
// while it is locked and the go-on button while it is not; and the view that orbits the car.
#pragma once
#include <cstdint>

#include "core/component.h"
#include "core/ref.h"
#include "core/scene_object.h"

namespace carpark {

class PlayerScroller : public Component {
public:
    static PerEngine<Ref<PlayerScroller>> Instance;

    int32_t CarCounter = 0;

    void onCreate() override { Instance.in(engine()) = this; }
    void onFirstRun() override;

    void ChangePlayerCar(bool isNext);
    void CheckIfModelIsLocked();

private:
    void showOnly(int32_t car);
};

// Turns its object about the vertical through the car by a fixed step each frame.
class Garage : public Component {
public:
    static constexpr float kDegreesPerFrame = 0.5f;

    Ref<SceneObject> playerCar;

    void onFirstRun() override;
    void onFrame() override;
};

}  // namespace carpark
