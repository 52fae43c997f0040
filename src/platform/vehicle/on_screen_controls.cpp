#include "vehicle/on_screen_controls.h"

#include <algorithm>
#include <cmath>

#include "core/scene_object.h"
#include "core/type_registry.h"
#include "engine/engine.h"
#include "frontend/front_end.h"
#include "ui/event_dispatcher.h"
#include "ui/graphics.h"

namespace carpark {

namespace {
constexpr float kHeldAlpha = 0.6f;  // drawn alpha of a held driving button

// Degrees clockwise from straight up; y is up in interface units.
float clockAngle(Vec2 offset) {
    return std::atan2(offset.x, offset.y) * 180.0f / 3.14159265f;
}
}  // namespace

void OnScreenWheel::setAngle(float degrees) {
    angle_ = std::clamp(degrees, -kWheelLockDegrees, kWheelLockDegrees);
    transform().setLocalEulerAngles({0.0f, 0.0f, -angle_});
}

void OnScreenWheel::onPointerPress(const PointerEvent& event) {
    held_ = true;
    pointerAngle_ = clockAngle(event.offset);
}

// The wheel follows the pointer round its centre, however far round it goes between events.
void OnScreenWheel::onPointerDrag(const PointerEvent& event) {
    if (!held_ || event.offset == Vec2(0.0f)) return;
    const float now = clockAngle(event.offset);
    float turned = now - pointerAngle_;
    if (turned > 180.0f) turned -= 360.0f;
    if (turned < -180.0f) turned += 360.0f;
    pointerAngle_ = now;
    setAngle(angle_ + turned);
}

void DrivingButton::hold(bool held) {
    held_ = held;
    if (Image* image = object().component<Image>()) image->drawnAlpha = held ? kHeldAlpha : 1.0f;
}

void OnScreenSteering::showMode() {
    const SteeringMode mode = steeringMode();
    const bool leaning = FrontEnd::of(engine()).sensesTilt();
    for (auto [controls, shown] : {std::pair{&wheelControls, mode == SteeringMode::wheel},
                                   {&buttonControls, mode == SteeringMode::buttons},
                                   {&tiltControls, mode == SteeringMode::tilt && leaning},
                                   {&keyTiltControls, mode == SteeringMode::tilt && !leaning}})
        if (SceneObject* o = controls->get(); o && o->switchedOn() != shown)
            o->setSwitchedOn(shown);
}

PlayerControls onScreenControls(const Engine& engine) {
    PlayerControls controls;
    if (const OnScreenWheel* wheel = engine.findFirst<OnScreenWheel>();
        wheel && wheel->isActiveAndEnabled())
        controls.wheelAngle = wheel->angle();
    for (const DrivingButton* button : engine.findAll<DrivingButton>()) {
        if (!button->isActiveAndEnabled() || !button->held()) continue;
        switch (button->input) {
            case DrivingInput::left:
                controls.left = true;
                break;
            case DrivingInput::right:
                controls.right = true;
                break;
            case DrivingInput::accelerate:
                controls.accelerate = true;
                break;
            case DrivingInput::brake:
                controls.brake = true;
                break;
        }
    }
    return controls;
}

void registerOnScreenControls() {
    registerComponent<OnScreenWheel>("OnScreenWheel");
    registerComponent<DrivingButton>("DrivingButton", [](TypeBuilder<DrivingButton>& t) {
        t.field("input", &DrivingButton::input);
    });
    registerComponent<OnScreenSteering>("OnScreenSteering", [](TypeBuilder<OnScreenSteering>& t) {
        t.field("wheelControls", &OnScreenSteering::wheelControls);
        t.field("buttonControls", &OnScreenSteering::buttonControls);
        t.field("tiltControls", &OnScreenSteering::tiltControls);
        t.field("keyTiltControls", &OnScreenSteering::keyTiltControls);
    });
}

}  // namespace carpark
