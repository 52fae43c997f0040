// The component: a piece of behaviour on a scene object. The engine calls its steps:
//   creation step   onCreate     when its object is first active in the hierarchy
//   shown step      onShown      each time it becomes active and enabled
//   first-run step  onFirstRun   once, before its first physics or frame step
//   physics step    onPhysicsStep  every fixed 0.02 s of game time
//   frame step      onFrame      once per frame
//   late step       onLateFrame  once per frame, after routines
//   hidden step     onHidden     each time it stops being active and enabled
//   destruction     onDestroy    when it is destroyed, if it was created
// Steps must be declared public in derived classes: the engine only lists a component for the
// steps its type overrides.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ref.h"
#include "core/routine.h"
#include "types/per_engine.h"

namespace carpark {

class Engine;
class SceneObject;
class Transform;
class Camera;
class Collider;
struct Contact;
struct PointerEvent;
struct ComponentType;

class Component : public Tracked {
public:
    ~Component() override;

    SceneObject& object() const { return *object_; }
    // The engine this component belongs to, whichever engine is current on the thread.
    Engine& engine() const;
    Transform& transform() const;
    const ComponentType& type() const { return *type_; }
    // "object path (Type)", for log lines.
    std::string describe() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Routines run on this component and stop when it is hidden or destroyed. A routine started
    // under a name can be stopped by that name, with every other one of the same name.
    RoutineHandle startRoutine(Routine routine);
    RoutineHandle startRoutine(std::string name, Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopRoutine(std::string_view name);
    void stopAllRoutines();
    // Calls the operation registered under `name` after `seconds` of game time (0: next frame).
    void callLater(std::string_view name, float seconds);

    virtual void onCreate() {}
    virtual void onShown() {}
    virtual void onFirstRun() {}
    virtual void onPhysicsStep() {}
    virtual void onFrame() {}
    virtual void onLateFrame() {}
    virtual void onHidden() {}
    virtual void onDestroy() {}

    virtual void onTriggerBegan(Collider&) {}
    virtual void onTriggerOngoing(Collider&) {}
    virtual void onTriggerEnded(Collider&) {}
    virtual void onContact(const Contact&) {}
    virtual void onPointerEnter(const PointerEvent&) {}
    virtual void onPointerLeave(const PointerEvent&) {}
    virtual void onPointerPress(const PointerEvent&) {}
    virtual void onPointerRelease(const PointerEvent&) {}
    virtual void onPointerDrag(const PointerEvent&) {}
    virtual void onBeforeRender(Camera&) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onLowMemory() {}

private:
    friend class SceneObject;
    friend class SceneTree;
    friend class RoutineScheduler;

    SceneObject* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool shown_ = false;
    bool started_ = false;
    bool destroyPending_ = false;
    int32_t stepIndex_[3] = {-1, -1, -1};
    std::vector<OwnedRoutine> routines_;
};

}  // namespace carpark
