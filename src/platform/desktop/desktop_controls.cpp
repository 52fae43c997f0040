#include "desktop/desktop_controls.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "core/engine.h"
#include "desktop/window.h"
#include "ui/interface_layout.h"
#include "ui/key_shortcut.h"
#include "ui/toolkit.h"
#include "vehicle/autopilot.h"
#include "vehicle/car_controller.h"
#include "vehicle/gear_control.h"

namespace carpark {

namespace {
constexpr float kWheelDegreesPerPixel = 0.9f;  // of the on-screen wheel, dragged sideways
constexpr float kKeyTurnRate = 360.0f;         // degrees a second the keys turn the wheel
constexpr float kKeyTiltRate = 60.0f;          // degrees a second the keys tilt
constexpr float kReturnRate = 4.0f;            // 1/s: the wheel and tilt settle back when let go
constexpr float kStickDeadZone = 0.12f;

float towards(float value, float target, float step) {
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}
}  // namespace

DesktopControls::DesktopControls() {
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
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) window.resized();
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                key(engine, window, event);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == 1)
                    press(engine, window,
                          Vec2(static_cast<float>(event.button.x),
                               static_cast<float>(event.button.y)));
                break;
            case SDL_FINGERDOWN:
                press(engine, window, Vec2(event.tfinger.x, event.tfinger.y) * window.size());
                break;
            case SDL_MOUSEMOTION:
                if (dragging_ && event.motion.which != SDL_TOUCH_MOUSEID)
                    controls_.wheelAngle =
                        std::clamp(wheelFrom_ + (static_cast<float>(event.motion.x) - dragFrom_) *
                                                    kWheelDegreesPerPixel,
                                   -kWheelLockDegrees, kWheelLockDegrees);
                break;
            case SDL_FINGERMOTION:
                if (dragging_)
                    controls_.wheelAngle =
                        std::clamp(wheelFrom_ + (event.tfinger.x * window.size().x - dragFrom_) *
                                                    kWheelDegreesPerPixel,
                                   -kWheelLockDegrees, kWheelLockDegrees);
                break;
            case SDL_MOUSEBUTTONUP:
            case SDL_FINGERUP:
                dragging_ = false;
                break;
            case SDL_CONTROLLERDEVICEADDED:
                if (!pad_) pad_ = SDL_GameControllerOpen(event.cdevice.which);
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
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

void DesktopControls::key(Engine& engine, Window& window, const SDL_Event& event) {
    const bool down = event.type == SDL_KEYDOWN;
    switch (event.key.keysym.scancode) {
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_W:
            controls_.accelerate = down;
            return;
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_S:
            controls_.brake = down;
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
    if (!down || event.key.repeat) return;
    if (event.key.keysym.scancode == SDL_SCANCODE_F11) {
        window.toggleFullscreen();
        return;
    }
    if (event.key.keysym.scancode == SDL_SCANCODE_G) {
        if (auto* car = engine.findFirst<CarController>())
            shiftGear(*car, car->gear == Gear::reverse ? Gear::drive : Gear::reverse);
        return;
    }
    KeyShortcut::press(engine, SDL_GetKeyName(event.key.keysym.sym));
}

// A press on a control works it; a press anywhere else takes hold of the steering wheel.
void DesktopControls::press(Engine& engine, Window& window, Vec2 pixel) {
    SceneObject* control = controlAt(layOutInterface(engine, window.size()), pixel);
    EventDispatcher* dispatcher = EventDispatcher::live();
    if (!control) {
        dragging_ = steeringMode() == SteeringMode::wheel;
        dragFrom_ = pixel.x;
        wheelFrom_ = controls_.wheelAngle;
        return;
    }
    if (!dispatcher || !dispatcher->tap(*control)) return;
    Ref<SceneObject> still(*control);
    if (auto* toggle = still ? still->component<Toggle>() : nullptr) toggle->setOn(!toggle->isOn());
}

void DesktopControls::drive(Engine& engine, float seconds) {
    const float keys = (steerRight_ ? 1.0f : 0.0f) - (steerLeft_ ? 1.0f : 0.0f);
    controls_.left = steerLeft_;
    controls_.right = steerRight_;
    if (!dragging_)
        controls_.wheelAngle =
            keys != 0.0f ? std::clamp(controls_.wheelAngle + keys * kKeyTurnRate * seconds,
                                      -kWheelLockDegrees, kWheelLockDegrees)
                         : towards(controls_.wheelAngle, 0.0f,
                                   std::abs(controls_.wheelAngle) * kReturnRate * seconds + 1.0f);
    const float keyTilt = keys != 0.0f
                              ? std::clamp(controls_.tilt + keys * kKeyTiltRate * seconds,
                                           -kTiltLockDegrees, kTiltLockDegrees)
                              : towards(controls_.tilt, 0.0f,
                                        std::abs(controls_.tilt) * kReturnRate * seconds + 0.5f);
    controls_.tilt = stick_ != 0.0f ? stick_ * kTiltLockDegrees : keyTilt;
    CarController* car = engine.findFirst<CarController>();
    if (!car) return;
    if (const auto* pilot = car->object().component<Autopilot>(); pilot && pilot->enabled()) return;
    car->setInputs(carInputsFor(controls_));
}

}  // namespace carpark
