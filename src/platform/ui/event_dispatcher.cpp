/*
 * Pointer input becomes component hooks here, behind one gate: a target that is inactive, being
 * destroyed or under a refusing group gets nothing. A tap is a press followed by a release over
 * the same object, and the button clicks last, after the release hooks. Hooks can destroy the
 * target or its parts, so references are held and tested again between steps.
 */
#include "ui/event_dispatcher.h"

#include <exception>

#include "core/type_registry.h"
#include "engine/engine.h"
#include "log/log.h"
#include "ui/controls.h"
#include "ui/interface_group.h"

namespace carpark {

namespace {

bool reachable(const SceneObject& target) {
    return target.isLive() && !target.isDestroyPending() && target.activeInTree() &&
           InterfaceGroup::allowsTaps(target);
}

PointerEvent pointerAt(SceneObject& target, Vec2 offset, Vec2 size) {
    const Vec3 at = target.transform().position();
    return {Ref<SceneObject>(target), Vec2(at.x, at.y) + offset, offset, size};
}

// Like the engine's steps: a failing hook is logged and the other components still hear it.
void deliver(SceneObject& target, void (Component::*hook)(const PointerEvent&),
             Vec2 offset = Vec2(0.0f), Vec2 size = Vec2(0.0f)) {
    const PointerEvent event = pointerAt(target, offset, size);
    // Collected first because a hook may add or remove components, which would upset a loop over
    // the live list. Each reference is tested just before its call, so a component that an earlier
    // hook destroyed or disabled is passed over.
    std::vector<Ref<Component>> listeners;
    for (const auto& c : target.components()) listeners.emplace_back(c.get());
    for (const auto& ref : listeners) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        try {
            (c->*hook)(event);
        } catch (const std::exception& e) {
            logger().exception(e.what(), c->describe());
        }
    }
}
}  // namespace

EventDispatcher* EventDispatcher::live() {
    if (!Engine::hasCurrent()) return nullptr;
    for (EventDispatcher* dispatcher : Engine::current().findAll<EventDispatcher>())
        if (dispatcher->isActiveAndEnabled()) return dispatcher;
    return nullptr;
}

bool EventDispatcher::tap(SceneObject& target) {
    Ref<SceneObject> self(target);
    if (!press(target)) return false;
    if (self) release(target, true);
    return true;
}

bool EventDispatcher::press(SceneObject& target, Vec2 offset, Vec2 size) {
    if (!reachable(target)) return false;
    // A button that cannot be clicked refuses the whole press, so a slider on the same object
    // hears nothing; without a button the hooks still run.
    const Button* button = target.component<Button>();
    if (button && (!button->clickable || !button->isActiveAndEnabled())) return false;
    deliver(target, &Component::onPointerPress, offset, size);
    return true;
}

void EventDispatcher::drag(SceneObject& target, Vec2 offset, Vec2 size) {
    if (reachable(target)) deliver(target, &Component::onPointerDrag, offset, size);
}

void EventDispatcher::release(SceneObject& target, bool over, Vec2 offset, Vec2 size) {
    if (!reachable(target)) return;
    Ref<SceneObject> self(target);
    deliver(target, &Component::onPointerRelease, offset, size);
    if (!over || !self) return;
    // Looked up after the hooks, so one that disables the button or clears clickable stops this
    // click.
    Ref<Button> button(target.component<Button>());
    if (button && button->clickable && button->isActiveAndEnabled()) button->click();
}

void EventDispatcher::pointerEnter(SceneObject& target) {
    if (reachable(target)) deliver(target, &Component::onPointerEnter);
}

void EventDispatcher::pointerLeave(SceneObject& target) {
    if (reachable(target)) deliver(target, &Component::onPointerLeave);
}

void registerEventDispatcher() {
    registerComponent<EventDispatcher>("EventDispatcher");
}

}  // namespace carpark
