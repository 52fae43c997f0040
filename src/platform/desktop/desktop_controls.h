// The player's hands on a desktop: reads the window's events once per shown frame and turns
// them into the game's input. Arrow keys or WASD are the pedals and the steering, G shifts
// between drive and reverse through the dashboard gear control, other keys tap the buttons
// whose shortcut they are (Escape pauses and resumes), F11 switches fullscreen. The mouse and
// touch press the control under them through the scene's event dispatcher; a drag elsewhere
// turns the on-screen steering wheel. How the steering input reaches the car follows the
// steering mode: the wheel's angle, the left and right buttons, or the tilt, which a game
// controller's stick (or the steering keys) gives.
#pragma once
#include <memory>

#include "math/math.h"
#include "vehicle/steering.h"

typedef struct _SDL_GameController SDL_GameController;
union SDL_Event;

namespace carpark {

class Engine;
class Window;

class DesktopControls {
public:
    DesktopControls();
    ~DesktopControls();
    DesktopControls(const DesktopControls&) = delete;
    DesktopControls& operator=(const DesktopControls&) = delete;

    // Handles the events since the last call; false once the window has been closed.
    bool poll(Engine& engine, Window& window);
    // Gives the single active car the player's input for a frame of `seconds`.
    void drive(Engine& engine, float seconds);

    const PlayerControls& controls() const { return controls_; }

private:
    void key(Engine& engine, Window& window, const SDL_Event& event);
    void press(Engine& engine, Window& window, Vec2 pixel);

    PlayerControls controls_;
    bool steerLeft_ = false, steerRight_ = false;
    bool dragging_ = false;
    float dragFrom_ = 0.0f, wheelFrom_ = 0.0f;
    float stick_ = 0.0f;  // -1…1, the game controller's horizontal stick
    SDL_GameController* pad_ = nullptr;
};

}  // namespace carpark
