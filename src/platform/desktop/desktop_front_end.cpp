/*
 * Owns the window, the sound and one game controller, and passes SDL's events on to PlayerHands,
 * which gets keys by role, pointers in pixels and the stick as a tilt. Construction only stores
 * the window and sound; openDevices() starts the sound and finds a controller, after the window's
 * first frame or at once when there is no window. From then on deliverInput() drains the event
 * queue on each call. No game state is kept here, only the devices and the frame pacer.
 */
#include "desktop/desktop_front_end.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "hands/player_hands.h"
#include "log/log.h"

namespace carpark {

namespace {
constexpr float kStickDeadZone = 0.12f;
constexpr int64_t kMouse = -1;  // the mouse's pointer; fingers have their own ids

Vec2 mousePixel(int x, int y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

// Matches keys by position, not by letter. Two keys may share a role, and whatever has no role of
// its own becomes a shortcut, told apart by the name sent with it.
HandKey handKey(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_W:
            return HandKey::throttle;
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_S:
            return HandKey::brake;
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_A:
            return HandKey::steerLeft;
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_D:
            return HandKey::steerRight;
        case SDL_SCANCODE_G:
            return HandKey::gear;
        default:
            return HandKey::shortcut;
    }
}
}  // namespace

// The pacer reads window_, not the parameter, which has been moved from by then. This relies on
// window_ being declared before pacer_. Without a window the rate is 60.
DesktopFrontEnd::DesktopFrontEnd(std::unique_ptr<Window> window,
                                 std::unique_ptr<DesktopSound> sound)
    : window_(std::move(window)),
      sound_(std::move(sound)),
      pacer_(window_ ? window_->refreshRate() : 60) {
    if (window_)
        window_->afterFirstFrame([this] { openDevices(); });
    else
        openDevices();
}

DesktopFrontEnd::~DesktopFrontEnd() {
    // The controller is closed before its subsystem is shut down. SDL counts subsystem starts, so
    // the quit is made only if ours succeeded.
    if (pad_) SDL_GameControllerClose(pad_);
    if (controllersOpen_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void DesktopFrontEnd::openDevices() {
    if (sound_) {
        // A sound device that won't start is logged and the game goes on; the exception must not
        // escape into the window's first frame.
        try {
            sound_->start();
        } catch (const std::exception& e) {
            logger().debug(std::string("the game runs silent: ") + e.what());
        }
    }
    if (!window_) return;  // the controllers' events come with a window's
    controllersOpen_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // Stops at the first controller that opens, and looks at none when the subsystem failed to
    // start.
    for (int i = 0; controllersOpen_ && i < SDL_NumJoysticks() && !pad_; ++i)
        if (SDL_IsGameController(i)) pad_ = SDL_GameControllerOpen(i);
}

// Scales SDL's fractions of the window to pixels: (0.5, 0.5) in 1280 by 720 is (640, 360). It
// needs a window, which deliverInput() has checked for.
Vec2 DesktopFrontEnd::fingerPixel(float x, float y) const {
    return Vec2(x, y) * window_->size();
}

bool DesktopFrontEnd::deliverInput(Engine& engine, PlayerHands& hands) {
    // With no window nothing can be closed, so the answer is to keep running.
    if (!window_) return true;
    SDL_Event event;
    bool open = true;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) break;
                // The window updates itself first, so the hands are told the new size and not the
                // old.
                window_->resized();
                hands.resized(window_->width(), window_->height());
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                key(engine, hands, event);
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Touches also arrive as mouse events under SDL_TOUCH_MOUSEID; letting them
                // through would make each finger two pointers.
                if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == 1)
                    hands.pointerDown(engine, window_->size(), kMouse,
                                      mousePixel(event.button.x, event.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which != SDL_TOUCH_MOUSEID)
                    hands.pointerMoved(kMouse, mousePixel(event.motion.x, event.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == 1)
                    hands.pointerUp(kMouse, mousePixel(event.button.x, event.button.y));
                break;
            case SDL_FINGERDOWN:
                hands.pointerDown(engine, window_->size(), event.tfinger.fingerId,
                                  fingerPixel(event.tfinger.x, event.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                hands.pointerMoved(event.tfinger.fingerId,
                                   fingerPixel(event.tfinger.x, event.tfinger.y));
                break;
            case SDL_FINGERUP:
                hands.pointerUp(event.tfinger.fingerId,
                                fingerPixel(event.tfinger.x, event.tfinger.y));
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // The first controller stays in use; one plugged in later is opened only if there
                // is none yet.
                if (!pad_) pad_ = SDL_GameControllerOpen(event.cdevice.which);
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                    // The lowest reading, -32768, comes out just below -1, hence the clamp. A
                    // reading of 3000 is about 0.09, inside the dead zone, and gives 0.
                    const float x = static_cast<float>(event.caxis.value) / 32767.0f;
                    hands.tilt(std::abs(x) < kStickDeadZone ? 0.0f : std::clamp(x, -1.0f, 1.0f));
                }
                break;
            default:
                break;
        }
    }
    return open;
}

void DesktopFrontEnd::key(Engine& engine, PlayerHands& hands, const SDL_Event& event) {
    const bool down = event.type == SDL_KEYDOWN;
    // Both the press and the release of F11 end here, so the hands never see it. Repeats are
    // ignored, or holding the key would keep switching.
    if (event.key.keysym.scancode == SDL_SCANCODE_F11) {
        if (down && !event.key.repeat) window_->toggleFullscreen();
        return;
    }
    // Releases and repeats are passed on with their flags, leaving it to the hands which of them
    // matter.
    hands.key(engine, handKey(event.key.keysym.scancode), SDL_GetKeyName(event.key.keysym.sym),
              down, event.key.repeat != 0);
}

}  // namespace carpark
