// The player's hands on a desktop: reads the window's events once per shown frame and turns
// them into the game's input. Arrow keys or WASD are the pedals and the steering, G shifts
// between drive and reverse through the dashboard gear control, other keys tap the buttons
// whose shortcut they are (Escape pauses and resumes), F11 switches fullscreen. The mouse and
// each finger hold the control they go down on through the scene's event dispatcher: pressed
// when they go down, dragged as they move (the on-screen wheel turns, a slider slides), released
// when they let go, and a button clicks when they let go over it. How the steering reaches the
// car follows the steering mode: the wheel's angle (turned by the steering keys too), the left
// and right buttons or keys, or the tilt, which a game controller's stick or the steering keys
// give. The on-screen pedals add to the keys.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/ref.h"
#include "math/math.h"
#include "vehicle/car_inputs.h"
#include "vehicle/steering.h"

typedef struct _SDL_GameController SDL_GameController;
union SDL_Event;

namespace carpark {

class Engine;
class SceneObject;
class Window;

// Told what the player's hands gave the game, in the order it got it, so that a session can
// be recorded and replayed: the controls pointers pressed, dragged and let go of (as
// pointer_input.h hears them), the keys that tap shortcuts, the gear shifts of the gear key,
// the car's inputs whenever they change and the window's size whenever it changes.
class ControlsListener {
public:
    virtual ~ControlsListener() = default;
    virtual void pressed(SceneObject& control, Vec2 offset, Vec2 size) = 0;
    virtual void dragged(SceneObject& control, Vec2 offset, Vec2 size) = 0;
    virtual void released(SceneObject& control, bool over, Vec2 offset, Vec2 size) = 0;
    virtual void keyPressed(const std::string& key) = 0;
    virtual void shifted(Gear gear) = 0;
    virtual void drove(const CarInputs& inputs) = 0;
    virtual void resized(int width, int height) = 0;
};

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
    // Null: nobody listens. The listener outlives the controls or is taken away first.
    void listen(ControlsListener* listener) { listener_ = listener; }

private:
    // What a pointer (the mouse, or one finger) holds down.
    struct Held {
        Ref<SceneObject> control;
        Vec2 centre{0.0f}, size{0.0f};  // as laid out when pressed, pixels
        float scale = 1.0f;             // pixels per interface unit
    };

    void key(Engine& engine, Window& window, const SDL_Event& event);
    void press(Engine& engine, Window& window, int64_t pointer, Vec2 pixel);
    void move(int64_t pointer, Vec2 pixel);
    void release(int64_t pointer, Vec2 pixel);
    static Vec2 offsetFrom(const Held& held, Vec2 pixel);

    PlayerControls controls_;
    bool steerLeft_ = false, steerRight_ = false, throttleKey_ = false, brakeKey_ = false;
    std::map<int64_t, Held> held_;
    float stick_ = 0.0f;  // -1…1, the game controller's horizontal stick
    SDL_GameController* pad_ = nullptr;
    ControlsListener* listener_ = nullptr;
};

}  // namespace carpark
