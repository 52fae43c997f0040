// The interface controls a player operates: button, toggle and slider. Each control runs its
// listeners in order: first the calls bound in the scene, then those added at run time.
// Code and the player change a control the same way (a change runs the listeners, setting the
// value it already has runs none); a write through the field table, as a debugger or a scene
// does, only sets the value. A pointer pressed or dragged on a slider moves its value to where
// the pointer is along it.
//
// Registered types, fields and operations:
//   "Button"  clickable (default true), clicked (scene event); Tap()
//   "Toggle"  on (default false), valueChanged (scene event); Choose(bool)
//   "Slider"  value (0…1, default 0), valueChanged (scene event); Slide(float)
#pragma once
#include <functional>
#include <vector>

#include "core/component.h"
#include "core/scene_event.h"

namespace carpark {

class Button : public Component {
public:
    bool clickable = true;
    SceneEvent clicked;

    // A tap as the pointer gives it: through the live event dispatcher, or not at all.
    void tap();
    void addListener(std::function<void()> listener) { clicked.addListener(std::move(listener)); }
    // Run-time listeners only; the scene's bindings stay.
    void removeAllListeners() { clicked.removeAllListeners(); }
    // A pointer holds it down (drawn pressed).
    bool held() const { return held_; }

    void onPointerPress(const PointerEvent&) override { held_ = true; }
    void onPointerRelease(const PointerEvent&) override { held_ = false; }
    void onHidden() override { held_ = false; }

private:
    bool held_ = false;
    friend class EventDispatcher;
    void click() { clicked.invoke(); }
};

// Run-time listeners of a control that hands them its new value.
template <class V>
class ValueListeners {
public:
    void add(std::function<void(V)> listener) { listeners_.push_back(std::move(listener)); }
    void clear() { listeners_.clear(); }
    void run(V value) const {
        // A copy: a listener may add or clear listeners while it runs.
        auto listeners = listeners_;
        for (const auto& listener : listeners) listener(value);
    }

private:
    std::vector<std::function<void(V)>> listeners_;
};

class Toggle : public Component {
public:
    SceneEvent valueChanged;

    bool isOn() const { return on_; }
    void setOn(bool on);
    void setOnSilently(bool on) { on_ = on; }
    void addListener(std::function<void(bool)> listener) { listeners_.add(std::move(listener)); }
    void removeAllListeners();

private:
    bool on_ = false;
    ValueListeners<bool> listeners_;
};

class Slider : public Component {
public:
    SceneEvent valueChanged;

    float value() const { return value_; }
    // Kept within 0…1.
    void setValue(float value);
    void setValueSilently(float value);
    void addListener(std::function<void(float)> listener) { listeners_.add(std::move(listener)); }
    void removeAllListeners();

    void onPointerPress(const PointerEvent& event) override { follow(event); }
    void onPointerDrag(const PointerEvent& event) override { follow(event); }

private:
    void follow(const PointerEvent& event);

    float value_ = 0.0f;
    ValueListeners<float> listeners_;
};

// Within 0…1; not-a-number reads as 0.
float clampUnit(float value);

}  // namespace carpark
