/*
 * Turns key, pointer and tilt events into the car's controls. Pedal and steering keys only set
 * flags, pointers go to the dispatcher through the map of held controls, and drive merges flags,
 * on-screen controls and tilt once a frame. The listener hears pointer events and shortcut keys
 * before they take effect, but gear shifts and car inputs only after the call that applies them
 * reports one.
 */
#include "hands/player_hands.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "hands/pointer_input.h"
#include "ui/interface_layout.h"
#include "ui/key_shortcut.h"
#include "ui/toolkit.h"
#include "vehicle/car_input_source.h"
#include "vehicle/on_screen_controls.h"

namespace carpark {

namespace {
constexpr float kKeyTurnRate = 360.0f;  // degrees a second the keys turn the wheel
constexpr float kKeyTiltRate = 60.0f;   // degrees a second the keys tilt
constexpr float kReturnRate = 4.0f;     // 1/s: the wheel and tilt settle back when let go

// Stops at the target instead of passing it, so a settling value cannot swing about zero: from 3
// towards 0 with a step of 5 gives 0.
float towards(float value, float target, float step) {
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}
}  // namespace

// Where the pointer is from the held control's centre, in interface units with y up.
Vec2 PlayerHands::offsetFrom(const Held& held, Vec2 pixel) {
    // The y terms are swapped because pixels count downwards: centre y 100, pixel y 80 and scale 2
    // give +10.
    return Vec2(pixel.x - held.centre.x, held.centre.y - pixel.y) / held.scale;
}

void PlayerHands::key(Engine& engine, HandKey key, const std::string& name, bool down,
                      bool repeat) {
    switch (key) {
        case HandKey::throttle:
            throttleKey_ = down;
            return;
        case HandKey::brake:
            brakeKey_ = down;
            return;
        case HandKey::steerLeft:
            steerLeft_ = down;
            return;
        case HandKey::steerRight:
            steerRight_ = down;
            return;
        case HandKey::gear:
        case HandKey::shortcut:
            break;
    }
    // Pedal and steering keys have returned above, since they need the release too; what is left
    // acts once for each press.
    if (!down || repeat) return;
    if (key == HandKey::gear) {
        if (const std::optional<Gear> gear = shiftPlayerCar(engine); gear && listener_)
            listener_->shifted(*gear);
        return;
    }
    if (listener_) listener_->keyPressed(name);
    KeyShortcut::press(engine, name);
}

// The pointer holds the control it goes down on until it lets go; elsewhere it holds nothing.
void PlayerHands::pointerDown(Engine& engine, Vec2 screen, int64_t pointer, Vec2 pixel) {
    const std::vector<LaidOutElement> elements = layOutInterface(engine, screen);
    SceneObject* control = controlAt(elements, pixel);
    if (!control || !EventDispatcher::live()) return;
    for (const LaidOutElement& e : elements)
        if (e.object == control) {
            Held held{Ref<SceneObject>(*control), (e.min + e.max) * 0.5f, e.max - e.min, e.scale};
            const Vec2 offset = offsetFrom(held, pixel), size = held.size / held.scale;
            if (listener_) listener_->pressed(*control, offset, size);
            // Only a control that takes the press is remembered, with its layout at that moment,
            // so later offsets keep the same centre even if the control moves.
            if (pressControl(*control, offset, size)) held_[pointer] = held;
            return;
        }
}

void PlayerHands::pointerMoved(int64_t pointer, Vec2 pixel) {
    auto it = held_.find(pointer);
    if (it == held_.end() || !EventDispatcher::live()) return;
    const Held& held = it->second;
    SceneObject* control = held.control.get();
    // The control may have been destroyed while held; its entry stays until the pointer lets go.
    if (!control) return;
    const Vec2 offset = offsetFrom(held, pixel), size = held.size / held.scale;
    if (listener_) listener_->dragged(*control, offset, size);
    dragControl(*control, offset, size);
}

// A button clicks when the pointer lets go over it, as it was laid out when pressed.
void PlayerHands::pointerUp(int64_t pointer, Vec2 pixel) {
    auto it = held_.find(pointer);
    if (it == held_.end()) return;
    // A copy, because the erase destroys the entry. Erasing before the checks frees the pointer
    // even when the control or the dispatcher is gone.
    const Held held = it->second;
    held_.erase(it);
    SceneObject* control = held.control.get();
    if (!EventDispatcher::live() || !control) return;
    const Vec2 offset = offsetFrom(held, pixel), size = held.size / held.scale;
    const bool over = std::abs(pixel.x - held.centre.x) <= held.size.x * 0.5f &&
                      std::abs(pixel.y - held.centre.y) <= held.size.y * 0.5f;
    if (listener_) listener_->released(*control, over, offset, size);
    releaseControl(*control, over, offset, size);
}

void PlayerHands::resized(int width, int height) {
    if (listener_) listener_->resized(width, height);
}

void PlayerHands::drive(Engine& engine, float seconds) {
    // Both steering keys together cancel to 0, which settles the wheel as if neither were down.
    const float keys = (steerRight_ ? 1.0f : 0.0f) - (steerLeft_ ? 1.0f : 0.0f);
    const PlayerControls screen = onScreenControls(engine);
    OnScreenWheel* wheel = shownWheel(engine);
    float angle = wheel ? wheel->angle() : controls_.wheelAngle;
    // A wheel held by a pointer ignores the keys and does not settle. Otherwise a key turns it 7.2
    // degrees in a frame of 0.02 s, and without keys 90 degrees falls by 90 * 4 * 0.02 + 1 = 8.2.
    // The added degree lets it reach zero, which a proportional step alone would only approach.
    if (!wheel || !wheel->held())
        angle = keys != 0.0f ? std::clamp(angle + keys * kKeyTurnRate * seconds, -kWheelLockDegrees,
                                          kWheelLockDegrees)
                             : towards(angle, 0.0f, std::abs(angle) * kReturnRate * seconds + 1.0f);
    if (wheel) wheel->setAngle(angle);
    controls_.wheelAngle = angle;
    controls_.left = steerLeft_ || screen.left;
    controls_.right = steerRight_ || screen.right;
    controls_.accelerate = throttleKey_ || screen.accelerate;
    controls_.brake = brakeKey_ || screen.brake;
    const float keyTilt = keys != 0.0f
                              ? std::clamp(controls_.tilt + keys * kKeyTiltRate * seconds,
                                           -kTiltLockDegrees, kTiltLockDegrees)
                              : towards(controls_.tilt, 0.0f,
                                        std::abs(controls_.tilt) * kReturnRate * seconds + 0.5f);
    // Any tilt other than 0 overrides the keys: 0.5 gives half the lock. Back at 0, the keys or
    // the settling carry on from the last tilt stored here.
    controls_.tilt = tilt_ != 0.0f ? tilt_ * kTiltLockDegrees : keyTilt;
    const CarInputs inputs = carInputsFor(controls_);
    if (feedPlayerCar(engine, inputs) && listener_) listener_->drove(inputs);
}

}  // namespace carpark
