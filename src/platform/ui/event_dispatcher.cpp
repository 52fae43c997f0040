#include "ui/event_dispatcher.h"

#include <exception>

#include "core/engine.h"
#include "log/log.h"
#include "types/type_registry.h"
#include "ui/controls.h"
#include "ui/interface_group.h"

namespace carpark {

namespace {
const bool registered = registerComponent<EventDispatcher>("EventDispatcher");

bool reachable(const SceneObject& target) {
    return target.isLive() && !target.isDestroyPending() && target.activeInTree() &&
           InterfaceGroup::allowsTaps(target);
}

PointerEvent pointerAt(SceneObject& target) {
    const Vec3 at = target.transform().position();
    return {Ref<SceneObject>(target), {at.x, at.y}};
}

// Like the engine's steps: a failing hook is logged and the other components still hear it.
void deliver(SceneObject& target, void (Component::*hook)(const PointerEvent&)) {
    const PointerEvent event = pointerAt(target);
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
    if (!reachable(target)) return false;
    Ref<Button> button(target.component<Button>());
    if (button && (!button->clickable || !button->isActiveAndEnabled())) return false;
    Ref<SceneObject> self(target);
    deliver(target, &Component::onPointerPress);
    if (self) deliver(target, &Component::onPointerRelease);
    if (button) button->click();
    return true;
}

void EventDispatcher::pointerEnter(SceneObject& target) {
    if (reachable(target)) deliver(target, &Component::onPointerEnter);
}

void EventDispatcher::pointerLeave(SceneObject& target) {
    if (reachable(target)) deliver(target, &Component::onPointerLeave);
}

}  // namespace carpark
