/*
 * Passes a pointer's press, drag and release to the live event dispatcher; a release over a toggle
 * also flips it here, after the dispatcher has handled the release.
 */
#include "hands/pointer_input.h"

#include "core/ref.h"
#include "core/scene_object.h"
#include "ui/toolkit.h"

namespace carpark {

// Also false without a dispatcher, so the player's hands then hold nothing.
bool pressControl(SceneObject& control, Vec2 offset, Vec2 size) {
    EventDispatcher* dispatcher = EventDispatcher::live();
    return dispatcher && dispatcher->press(control, offset, size);
}

void dragControl(SceneObject& control, Vec2 offset, Vec2 size) {
    if (EventDispatcher* dispatcher = EventDispatcher::live())
        dispatcher->drag(control, offset, size);
}

void releaseControl(SceneObject& control, bool over, Vec2 offset, Vec2 size) {
    EventDispatcher* dispatcher = EventDispatcher::live();
    if (!dispatcher) return;
    dispatcher->release(control, over, offset, size);
    Ref<SceneObject> still(control);
    if (auto* toggle = over && still ? still->component<Toggle>() : nullptr)
        toggle->setOn(!toggle->isOn());
}

}  // namespace carpark
