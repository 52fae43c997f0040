/*
 * Turns SDL's events into game input in two stages. poll() drains the queue: pointers, the gear
 * key and shortcuts act on the scene at once, while pedal keys, steering keys and the stick are
 * only stored. drive() then blends that stored state with the on-screen controls and hands the
 * result to the car, so input counts in the same frame only when poll() runs first. held_ follows
 * a pointer from press to release, using the control's layout as it was at the press.
 */
#include "desktop/desktop_controls.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "core/engine.h"
#include "desktop/pointer_input.h"
#include "desktop/window.h"
#include "ui/interface_layout.h"
#include "ui/key_shortcut.h"
#include "ui/toolkit.h"
#include "vehicle/autopilot.h"
#include "vehicle/car_controller.h"
#include "vehicle/gear_control.h"
#include "vehicle/on_screen_controls.h"

namespace carpark {

namespace {
constexpr float kKeyTurnRate = 360.0f;  // degrees a second the keys turn the wheel
constexpr float kKeyTiltRate = 60.0f;   // degrees a second the keys tilt
constexpr float kReturnRate = 4.0f;     // 1/s: the wheel and tilt settle back when let go
constexpr float kStickDeadZone = 0.12f;

constexpr int64_t kMouse = -1;  // the mouse's pointer; fingers have their own ids

// Steps towards the target without passing it: from 5 to 0 by 2 gives 3, and from 1 to 0 by 2
// gives 0, not -1.
float towards(float value, float target, float step) {
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

Vec2 mousePixel(int x, int y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}
}  // namespace

// Where the pointer is from the held control's centre, in interface units with y up.
Vec2 DesktopControls::offsetFrom(const Held& held, Vec2 pixel) {
    // Pixels count downwards, hence the swapped y terms. With the centre at (100, 200) and a scale
    // of 2, the pixel (110, 190) gives (5, 5): right and up.
    return Vec2(pixel.x - held.centre.x, held.centre.y - pixel.y) / held.scale;
}

DesktopControls::DesktopControls() {
    // Takes the first controller that opens; one that fails to open leaves pad_ null and the
    // search goes on.
    for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)
        if (SDL_IsGameController(i)) pad_ = SDL_GameControllerOpen(i);
}

DesktopControls::~DesktopControls() {
    if (pad_) SDL_GameControllerClose(pad_);
}

bool DesktopControls::poll(Engine& engine, Window& window) {
    SDL_Event event;
    bool open = true;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                // The queue is still emptied after a quit, so releases behind it are handled too.
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) break;
                // The window takes its new size first, since the listener is given the width and
                // height read back from it.
                window.resized();
                if (listener_) listener_->resized(window.width(), window.height());
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                key(engine, window, event);
                break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL also reports touches as mouse events under this id. Without the test a
                // finger would press twice, once as itself and once as the mouse. Button 1 is the
                // left one.
                if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == 1)
                    press(engine, window, kMouse, mousePixel(event.button.x, event.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which != SDL_TOUCH_MOUSEID)
                    move(kMouse, mousePixel(event.motion.x, event.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == 1)
                    release(kMouse, mousePixel(event.button.x, event.button.y));
                break;
            case SDL_FINGERDOWN:
                // SDL gives finger positions as fractions of the window: (0.5, 0.25) in a 1280 by
                // 720 window is the pixel (640, 180).
                press(engine, window, event.tfinger.fingerId,
                      Vec2(event.tfinger.x, event.tfinger.y) * window.size());
                break;
            case SDL_FINGERMOTION:
                move(event.tfinger.fingerId,
                     Vec2(event.tfinger.x, event.tfinger.y) * window.size());
                break;
            case SDL_FINGERUP:
                release(event.tfinger.fingerId,
                        Vec2(event.tfinger.x, event.tfinger.y) * window.size());
                break;
            case SDL_CONTROLLERDEVICEADDED:
                if (!pad_) pad_ = SDL_GameControllerOpen(event.cdevice.which);
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                    // The axis runs from -32768 to 32767, so its lowest value falls just below -1
                    // and needs the clamp. Readings under the dead zone, up to 3932, count as
                    // centred; beyond it the value is used unscaled, so it starts at about 0.12.
                    const float x = static_cast<float>(event.caxis.value) / 32767.0f;
                    stick_ = std::abs(x) < kStickDeadZone ? 0.0f : std::clamp(x, -1.0f, 1.0f);
                }
                break;
            default:
                break;
        }
    }
    return open;
}

// Pedal and steering keys are matched by position on the keyboard and handled first, because they
// need their key-up as well as their key-down.
void DesktopControls::key(Engine& engine, Window& window, const SDL_Event& event) {
    const bool down = event.type == SDL_KEYDOWN;
    switch (event.key.keysym.scancode) {
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_W:
            throttleKey_ = down;
            return;
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_S:
            brakeKey_ = down;
            return;
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_A:
            steerLeft_ = down;
            return;
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_D:
            steerRight_ = down;
            return;
        default:
            break;
    }
    // What follows acts once per press, so key-ups and the repeats of a held key stop here.
    if (!down || event.key.repeat) return;
    if (event.key.keysym.scancode == SDL_SCANCODE_F11) {
        window.toggleFullscreen();
        return;
    }
    if (event.key.keysym.scancode == SDL_SCANCODE_G) {
        if (auto* car = engine.findFirst<CarController>()) {
            // Any gear other than reverse goes to reverse; only reverse goes to drive.
            const Gear gear = car->gear == Gear::reverse ? Gear::drive : Gear::reverse;
            if (listener_) listener_->shifted(gear);
            shiftGear(*car, gear);
        }
        return;
    }
    // Shortcuts go by the key's name in the player's keyboard layout, unlike the keys above.
    const std::string name = SDL_GetKeyName(event.key.keysym.sym);
    if (listener_) listener_->keyPressed(name);
    KeyShortcut::press(engine, name);
}

// The pointer holds the control it goes down on until it lets go; elsewhere it holds nothing.
void DesktopControls::press(Engine& engine, Window& window, int64_t pointer, Vec2 pixel) {
    const std::vector<LaidOutElement> elements = layOutInterface(engine, window.size());
    SceneObject* control = controlAt(elements, pixel);
    if (!control || !EventDispatcher::live()) return;
    // The hit test yields only the object, so its element is looked up again for the rectangle and
    // scale. An element from (100, 200) to (300, 260) at scale 2 has its centre at (200, 230) and
    // measures 100 by 30 units.
    for (const LaidOutElement& e : elements)
        if (e.object == control) {
            Held held{Ref<SceneObject>(*control), (e.min + e.max) * 0.5f, e.max - e.min, e.scale};
            const Vec2 offset = offsetFrom(held, pixel), size = held.size / held.scale;
            if (listener_) listener_->pressed(*control, offset, size);
            // A control that refuses the press is not held, so this pointer's later moves and
            // release do nothing.
            if (pressControl(*control, offset, size)) held_[pointer] = held;
            return;
        }
}

void DesktopControls::move(int64_t pointer, Vec2 pixel) {
    auto it = held_.find(pointer);
    // A mouse moving with no control held ends here.
    if (it == held_.end() || !EventDispatcher::live()) return;
    const Held& held = it->second;
    SceneObject* control = held.control.get();
    // The control may have gone since the press, so the reference is resolved anew on each move.
    if (!control) return;
    const Vec2 offset = offsetFrom(held, pixel), size = held.size / held.scale;
    if (listener_) listener_->dragged(*control, offset, size);
    dragControl(*control, offset, size);
}

// A button clicks when the pointer lets go over it, as it was laid out when pressed.
void DesktopControls::release(int64_t pointer, Vec2 pixel) {
    auto it = held_.find(pointer);
    if (it == held_.end()) return;
    // Copied because the erase would leave a reference dangling. Erasing before the checks below
    // frees the pointer even when the control has gone or no dispatcher is live.
    const Held held = it->second;
    held_.erase(it);
    SceneObject* control = held.control.get();
    if (!EventDispatcher::live() || !control) return;
    const Vec2 offset = offsetFrom(held, pixel), size = held.size / held.scale;
    // Both sides are in pixels, and the edge itself counts as over.
    const bool over = std::abs(pixel.x - held.centre.x) <= held.size.x * 0.5f &&
                      std::abs(pixel.y - held.centre.y) <= held.size.y * 0.5f;
    if (listener_) listener_->released(*control, over, offset, size);
    releaseControl(*control, over, offset, size);
}

// Updates controls_ even when there is no car to drive, so the wheel and tilt keep settling.
void DesktopControls::drive(Engine& engine, float seconds) {
    // Both steering keys together cancel out to 0, which lets the wheel and tilt return.
    const float keys = (steerRight_ ? 1.0f : 0.0f) - (steerLeft_ ? 1.0f : 0.0f);
    const PlayerControls screen = onScreenControls(engine);
    OnScreenWheel* wheel = engine.findFirst<OnScreenWheel>();
    // An inactive wheel counts as none, and the angle then carries on from the last frame's.
    if (wheel && !wheel->isActiveAndEnabled()) wheel = nullptr;
    float angle = wheel ? wheel->angle() : controls_.wheelAngle;
    // A wheel held by a pointer keeps its angle against the keys and the return. Otherwise a key
    // turns it 6 degrees in a 1/60 s frame. Let go at 90 degrees, it moves back 90 * 4 / 60 + 1 =
    // 7, to 83; the added degree makes it reach 0 instead of only nearing it.
    if (!wheel || !wheel->held())
        angle = keys != 0.0f ? std::clamp(angle + keys * kKeyTurnRate * seconds, -kWheelLockDegrees,
                                          kWheelLockDegrees)
                             : towards(angle, 0.0f, std::abs(angle) * kReturnRate * seconds + 1.0f);
    // Written back so that the drawn wheel follows the keys and the next frame starts from this
    // angle.
    if (wheel) wheel->setAngle(angle);
    controls_.wheelAngle = angle;
    controls_.left = steerLeft_ || screen.left;
    controls_.right = steerRight_ || screen.right;
    controls_.accelerate = throttleKey_ || screen.accelerate;
    controls_.brake = brakeKey_ || screen.brake;
    // Same scheme as the wheel: a tilt of 30 degrees let go for 1/60 s loses 2.5 and becomes 27.5.
    const float keyTilt = keys != 0.0f
                              ? std::clamp(controls_.tilt + keys * kKeyTiltRate * seconds,
                                           -kTiltLockDegrees, kTiltLockDegrees)
                              : towards(controls_.tilt, 0.0f,
                                        std::abs(controls_.tilt) * kReturnRate * seconds + 0.5f);
    // Outside its dead zone the stick sets the tilt outright. As the result is stored, the tilt
    // eases back from there once the stick is centred.
    controls_.tilt = stick_ != 0.0f ? stick_ * kTiltLockDegrees : keyTilt;
    CarController* car = engine.findFirst<CarController>();
    if (!car) return;
    // An enabled autopilot keeps the car's inputs to itself.
    if (const auto* pilot = car->object().component<Autopilot>(); pilot && pilot->enabled()) return;
    const CarInputs inputs = carInputsFor(controls_);
    // Compared before the inputs are set, or no change would ever show.
    if (listener_ && !(car->inputs() == inputs)) listener_->drove(inputs);
    car->setInputs(inputs);
}

}  // namespace carpark
