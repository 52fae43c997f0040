// The interface event dispatcher: the one way pointer events reach the interface. Without a
// live dispatcher in the scene (active and enabled) nothing on screen answers the pointer.
// A tap on an object runs the pressed and released hooks of its shown components, then
// clicks its button. A pointer held down is the same tap drawn out: pressed when it goes down,
// dragged while it moves, released when it lets go, and the button clicks only when it lets go
// over the object. Hover runs the entered and left hooks.
//
// Registered as "EventDispatcher" (no fields).
#pragma once
#include "core/component.h"
#include "core/ref.h"
#include "math/math.h"

namespace carpark {

class SceneObject;

struct PointerEvent {
    Ref<SceneObject> target;  // the object under the pointer
    Vec2 position{0.0f};      // where the pointer is, in interface units
    Vec2 offset{0.0f};        // of the pointer from the target's centre, interface units, y up
    Vec2 size{0.0f};          // of the target as laid out, interface units (0 when unknown)
};

class EventDispatcher : public Component {
public:
    // The first live dispatcher of the current engine, or null.
    static EventDispatcher* live();

    // Nothing happens when the target is inactive, under a group that refuses taps, or carries
    // a button that cannot be clicked. Returns whether the tap landed.
    bool tap(SceneObject& target);
    // The held pointer, `offset` and `size` as in PointerEvent. press returns whether it landed;
    // drag and release reach only a target that is still reachable.
    bool press(SceneObject& target, Vec2 offset = Vec2(0.0f), Vec2 size = Vec2(0.0f));
    void drag(SceneObject& target, Vec2 offset, Vec2 size = Vec2(0.0f));
    void release(SceneObject& target, bool over, Vec2 offset = Vec2(0.0f), Vec2 size = Vec2(0.0f));
    void pointerEnter(SceneObject& target);
    void pointerLeave(SceneObject& target);
};

}  // namespace carpark
