/*
 * Gathers what the player does on the on-screen wheel and buttons into one PlayerControls. Each
 * wheel and button joins its engine's list when created, pointer events then change its angle or
 * held state, and onScreenControls reads the lists on request. OnScreenSteering switches whole
 * sets of controls on or off by the steering mode, and the readers pass over controls that are not
 * active.
 */
#include "vehicle/on_screen_controls.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/scene_object.h"
#include "core/type_registry.h"
#include "engine/engine.h"
#include "frontend/front_end.h"
#include "types/per_engine.h"
#include "ui/event_dispatcher.h"
#include "ui/graphics.h"

namespace carpark {

namespace {
constexpr float kHeldAlpha = 0.6f;  // drawn alpha of a held driving button

// The engine's wheels and buttons, each added as it is created, so that no frame searches the
// scene for them.
struct CreatedControls {
    std::vector<Ref<OnScreenWheel>> wheels;
    std::vector<Ref<DrivingButton>> buttons;
};
// The const covers only the holder: in() still hands out lists that can be added to.
const PerEngine<CreatedControls> created;

template <class T>
void dropDestroyed(std::vector<Ref<T>>& refs) {
    // Has to run before the loops below, which use each reference without a null test.
    std::erase_if(refs, [](const Ref<T>& ref) { return !ref; });
}

// Degrees clockwise from straight up; y is up in interface units.
float clockAngle(Vec2 offset) {
    // With x given first, the angle starts at up and grows clockwise: (1, 0) gives 90, (0, -1)
    // gives 180 and (-1, 0) gives -90.
    return std::atan2(offset.x, offset.y) * 180.0f / 3.14159265f;
}
}  // namespace

void OnScreenWheel::onCreate() {
    created.in(engine()).wheels.emplace_back(*this);
}

void OnScreenWheel::setAngle(float degrees) {
    angle_ = std::clamp(degrees, -kWheelLockDegrees, kWheelLockDegrees);
    // A positive z rotation turns anticlockwise on the screen, so the sign is flipped for a wheel
    // that is positive to the right.
    transform().setLocalEulerAngles({0.0f, 0.0f, -angle_});
}

void OnScreenWheel::onPointerPress(const PointerEvent& event) {
    held_ = true;
    // Only the starting angle is noted, so the wheel does not jump to the pointer when pressed.
    pointerAngle_ = clockAngle(event.offset);
}

// The wheel follows the pointer round its centre, however far round it goes between events.
void OnScreenWheel::onPointerDrag(const PointerEvent& event) {
    // The exact centre has no angle; skipping it keeps the last good one for the next event.
    if (!held_ || event.offset == Vec2(0.0f)) return;
    const float now = clockAngle(event.offset);
    float turned = now - pointerAngle_;
    // The clock angle jumps between 180 and -180 at the bottom. Going from 170 to -170 gives -340,
    // which becomes the true 20 degrees. A move of more than half a turn between two events is
    // taken the shorter way round.
    if (turned > 180.0f) turned -= 360.0f;
    if (turned < -180.0f) turned += 360.0f;
    // Kept even when the lock stops the wheel, so that it turns back as soon as the pointer
    // reverses, without first making up the overrun.
    pointerAngle_ = now;
    setAngle(angle_ + turned);
}

void DrivingButton::onCreate() {
    created.in(engine()).buttons.emplace_back(*this);
}

void DrivingButton::hold(bool held) {
    held_ = held;
    if (Image* image = object().component<Image>()) image->drawnAlpha = held ? kHeldAlpha : 1.0f;
}

void OnScreenSteering::showMode() {
    const SteeringMode mode = steeringMode();
    const bool leaning = FrontEnd::of(engine()).sensesTilt();
    // At most one of the four is shown. An empty reference is skipped, and an object is touched
    // only when its switch differs, since this runs every frame.
    for (auto [controls, shown] : {std::pair{&wheelControls, mode == SteeringMode::wheel},
                                   {&buttonControls, mode == SteeringMode::buttons},
                                   {&tiltControls, mode == SteeringMode::tilt && leaning},
                                   {&keyTiltControls, mode == SteeringMode::tilt && !leaning}})
        if (SceneObject* o = controls->get(); o && o->switchedOn() != shown)
            o->setSwitchedOn(shown);
}

OnScreenWheel* shownWheel(Engine& engine) {
    auto& wheels = created.in(engine).wheels;
    dropDestroyed(wheels);
    // The first live wheel active in the tree decides alone: if it is disabled the answer is null,
    // and later wheels are not tried.
    for (const auto& ref : wheels)
        if (OnScreenWheel* wheel = ref.get();
            wheel->object().isLive() && wheel->object().activeInTree())
            return wheel->isActiveAndEnabled() ? wheel : nullptr;
    return nullptr;
}

PlayerControls onScreenControls(Engine& engine) {
    PlayerControls controls;
    if (const OnScreenWheel* wheel = shownWheel(engine)) controls.wheelAngle = wheel->angle();
    auto& buttons = created.in(engine).buttons;
    dropDestroyed(buttons);
    for (const auto& ref : buttons) {
        // Cannot be null here, as the destroyed ones were dropped just above.
        const DrivingButton* button = ref.get();
        if (!button->object().isLive() || !button->isActiveAndEnabled() || !button->held())
            continue;
        switch (button->input) {
            case DrivingInput::left:
                // Several buttons may share an input, and left and right may both end up set;
                // carInputsFor settles that.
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
