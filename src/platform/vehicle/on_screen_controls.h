// The vehicle package's on-screen controls, as a phone shows them over the driving view: a
// steering wheel the player turns by dragging it round its centre, buttons held down for left,
// right, throttle and brake, and a holder that shows only the controls of the steering mode in
// use. They hear the pointer through the interface's event dispatcher, like every control;
// onScreenControls() reads what they hold in a frame.
//
// Registered types and fields:
//   "OnScreenWheel"     no fields; drawn turned by its angle (its rotation about the screen)
//   "DrivingButton"     input (DrivingInput: 0 left, 1 right, 2 accelerate, 3 brake)
//   "OnScreenSteering"  wheelControls, buttonControls, tiltControls (scene objects, each
//                       shown only in its steering mode; any may be empty), keyTiltControls
//                       (shown for tilting instead of tiltControls while the front end senses
//                       no lean of the device: the player tilts with keys or a stick)
#pragma once
#include <cstdint>

#include "core/component.h"
#include "core/ref.h"
#include "vehicle/steering.h"

namespace carpark {

class Engine;
class SceneObject;

class OnScreenWheel : public Component {
public:
    void onCreate() override;
    float angle() const { return angle_; }  // degrees, positive to the right
    // Kept within the wheel's lock; turns the drawn wheel with it.
    void setAngle(float degrees);
    bool held() const { return held_; }

    void onPointerPress(const PointerEvent& event) override;
    void onPointerDrag(const PointerEvent& event) override;
    void onPointerRelease(const PointerEvent&) override { held_ = false; }
    void onHidden() override { held_ = false; }

private:
    float angle_ = 0.0f;
    float pointerAngle_ = 0.0f;  // degrees clockwise from up, where the pointer was last
    bool held_ = false;
};

enum class DrivingInput : int32_t { left = 0, right = 1, accelerate = 2, brake = 3 };

class DrivingButton : public Component {
public:
    DrivingInput input = DrivingInput::accelerate;

    bool held() const { return held_; }

    void onCreate() override;
    void onPointerPress(const PointerEvent&) override { hold(true); }
    void onPointerRelease(const PointerEvent&) override { hold(false); }
    void onHidden() override { hold(false); }

private:
    // A held button is drawn dimmer.
    void hold(bool held);

    bool held_ = false;
};

class OnScreenSteering : public Component {
public:
    Ref<SceneObject> wheelControls, buttonControls, tiltControls, keyTiltControls;

    void onFirstRun() override { showMode(); }
    void onFrame() override { showMode(); }

private:
    void showMode();
};

// The engine's first on-screen wheel when it is active and enabled, else null.
OnScreenWheel* shownWheel(Engine& engine);
// The wheel's angle and the held buttons of the shown on-screen controls; tilt stays 0.
PlayerControls onScreenControls(Engine& engine);

}  // namespace carpark
