// The player's hands, whatever the front end: a front end turns its own events into these
// calls (frontend/front_end.h) and the hands turn them into the game's input. The throttle,
// brake and steering keys are the pedals and the steering, the gear key shifts between drive
// and reverse through the dashboard gear control, other keys tap the buttons whose shortcut
// they are (Escape pauses and resumes). Each pointer (the mouse, each finger, several at once)
// holds the control it goes down on through the scene's event dispatcher: pressed when it goes
// down, dragged as it moves (the on-screen wheel turns, a slider slides), released when it lets
// go, and a button clicks when it lets go over it. How the steering reaches the car follows the
// steering mode: the wheel's angle (turned by the steering keys too), the left and right
// buttons or keys, or the tilt, which the device's tilt, a game controller's stick or the
// steering keys give. The on-screen pedals add to the keys. Once a frame the result feeds the
// player's car-input source (vehicle/car_input_source.h).
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "core/ref.h"
#include "math/math.h"
#include "vehicle/car_inputs.h"
#include "vehicle/steering.h"

namespace carpark {

class Engine;
class SceneObject;

// Told what the player's hands gave the game, in the order it got it, so that a session can
// be recorded and replayed: the controls pointers pressed, dragged and let go of (as
// pointer_input.h hears them), the keys that tap shortcuts, the gear shifts of the gear key,
// the car's inputs whenever they change and the surface's size whenever it changes.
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

// What a key does in the hands, as the front end places it (by where it sits on the keyboard,
// so the arrows and W A S D serve whatever the layout).
enum class HandKey { shortcut, throttle, brake, steerLeft, steerRight, gear };

class PlayerHands {
public:
    // `name` names a shortcut key as the buttons' shortcuts do ("Escape", "P"); `repeat`: the
    // key is held and the system repeats it.
    void key(Engine& engine, HandKey key, const std::string& name, bool down, bool repeat = false);
    // `pixel` on a screen of `screen` pixels, from the top left; `pointer` tells the mouse and
    // each finger apart.
    void pointerDown(Engine& engine, Vec2 screen, int64_t pointer, Vec2 pixel);
    void pointerMoved(int64_t pointer, Vec2 pixel);
    void pointerUp(int64_t pointer, Vec2 pixel);
    // -1 (full left) … 1 (full right); 0 gives the steering keys the tilt back.
    void tilt(float amount) { tilt_ = amount; }
    // The surface took on a new size.
    void resized(int width, int height);

    // Feeds the player's car the input for a frame of `seconds`.
    void drive(Engine& engine, float seconds);

    const PlayerControls& controls() const { return controls_; }
    // Null: nobody listens. The listener outlives the hands or is taken away first.
    void listen(ControlsListener* listener) { listener_ = listener; }

private:
    // What a pointer holds down.
    struct Held {
        Ref<SceneObject> control;
        Vec2 centre{0.0f}, size{0.0f};  // as laid out when pressed, pixels
        float scale = 1.0f;             // pixels per interface unit
    };
    static Vec2 offsetFrom(const Held& held, Vec2 pixel);

    PlayerControls controls_;
    bool steerLeft_ = false, steerRight_ = false, throttleKey_ = false, brakeKey_ = false;
    std::map<int64_t, Held> held_;
    float tilt_ = 0.0f;
    ControlsListener* listener_ = nullptr;
};

}  // namespace carpark
