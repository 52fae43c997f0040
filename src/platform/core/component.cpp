/*
 * Hands a component's requests to the tree of the scene object it sits on, which runs routines,
 * delayed calls and switching on and off. The engine, transform, stop and callLater calls use
 * object_ unchecked, so they need a component already attached to an object. shown_ is only read
 * here; setEnabled changes enabled_ and leaves the rest to the tree.
 */
#include "core/component.h"

#include "core/scene_tree.h"
#include "log/log.h"

namespace carpark {

Component::~Component() {
    // A component created without an object, like checkDocument's scratch one, has nothing to
    // withdraw.
    if (object_) {
        SceneTree& tree = object_->tree();
        tree.routines().stopAll(*this);
        tree.forgetComponent(*this);
    }
}

Engine& Component::engine() const {
    return object_->engine();
}

Transform& Component::transform() const {
    return object_->transform();
}

std::string Component::describe() const {
    return (object_ ? object_->path() : std::string("?")) + " (" + (type_ ? type_->name : "?") +
           ")";
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The new flag is kept even when the object is not live or not active; the tree is told only
    // when it is both.
    if (!object_ || !object_->isLive() || !object_->activeInTree()) return;
    if (enabled)
        object_->tree().activateComponent(*this);
    else
        object_->tree().deactivateComponent(*this);
}

bool Component::isActiveAndEnabled() const {
    return shown_;
}

RoutineHandle Component::startRoutine(Routine routine) {
    return startRoutine(std::string(), std::move(routine));
}

RoutineHandle Component::startRoutine(std::string name, Routine routine) {
    if (!shown_) {
        logger().error("a routine" + (name.empty() ? "" : " " + name) + " cannot start on " +
                       describe() + ": it is not active and enabled");
        // The caller gets an empty handle and the routine is dropped, not queued until the
        // component is shown.
        return {};
    }
    return object_->tree().routines().start(*this, std::move(routine), std::move(name));
}

void Component::stopRoutine(RoutineHandle handle) {
    object_->tree().routines().stop(*this, handle);
}

void Component::stopRoutine(std::string_view name) {
    object_->tree().routines().stopNamed(*this, name);
}

void Component::stopAllRoutines() {
    object_->tree().routines().stopAll(*this);
}

void Component::callLater(std::string_view name, float seconds) {
    object_->tree().scheduleCall(*this, std::string(name), seconds);
}

}  // namespace carpark
