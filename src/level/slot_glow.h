// The parking slot's outline tells how the parking goes: beside the slot's parking detector and
// its renderer, it paints the outline yellow while the slot waits, then from orange to green
// as the detector's bar fills, as the car stays inside.
//
// Registered as "SlotGlow".
#pragma once
#include "core/component.h"
#include "core/ref.h"
#include "math/math.h"

namespace carpark {

class Image;
class ParkingDetector;
class Renderer;

class SlotGlow : public Component {
public:
    Color waiting{1.0f, 0.85f, 0.0f, 1.0f};
    Color filling{1.0f, 0.5f, 0.05f, 1.0f};
    Color parked{0.15f, 1.0f, 0.3f, 1.0f};

    void onFirstRun() override;
    void onFrame() override;

private:
    Ref<ParkingDetector> detector_;
    Ref<Renderer> renderer_;
    Ref<Image> barImage_;
};

}  // namespace carpark
