// The interface event dispatcher: the one way pointer events reach the interface. Without a
// live dispatcher in the scene (active and enabled) nothing on screen answers the pointer.
// A tap on an object runs the pressed and released hooks of its shown components, then
// clicks its button. Hover runs the entered and left hooks.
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
};

class EventDispatcher : public Component {
public:
    // The first live dispatcher of the current engine, or null.
    static EventDispatcher* live();

    // Nothing happens when the target is inactive, under a group that refuses taps, or carries
    // a button that cannot be clicked. Returns whether the tap landed.
    bool tap(SceneObject& target);
    void pointerEnter(SceneObject& target);
    void pointerLeave(SceneObject& target);
};

}  // namespace carpark
