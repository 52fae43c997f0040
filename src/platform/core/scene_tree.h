// The object tree of one engine: its roots, the creation and destruction of objects, the lists
// of components that take each step, activation, delayed calls and the look-ups. Objects and
// components talk to it rather than to the engine, which owns it and runs the frame around it.
// The newest tree made on a thread that is still alive is that thread's current one.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/scene_object.h"
#include "core/scheduler.h"

namespace carpark {

class Engine;

class SceneTree {
public:
    enum StepList { kPhysicsList, kFrameList, kLateList, kStepListCount };

    // `objectDestroyed` hears of every live object as its destruction steps end.
    SceneTree(Engine& owner, const Clock& clock, RoutineScheduler& routines,
              std::function<void(SceneObject&)> objectDestroyed);
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    static SceneTree& current();
    static bool hasCurrent();

    Engine& engine() const { return owner_; }
    RoutineScheduler& routines() const { return routines_; }

    SceneObject& createObject(std::string name, SceneObject* parent = nullptr,
                              bool building = false);
    SceneObject& copyObject(const SceneObject& original, Vec3 position, Quat rotation,
                            SceneObject* parent = nullptr);
    void bringToLife(SceneObject& object);
    void destroy(SceneObject& object);
    void destroy(Component& component);
    void keepAcrossScenes(SceneObject& object);
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }

    SceneObject* findByPath(std::string_view path) const;
    SceneObject* findByTag(std::string_view tag) const;
    SceneObject* findByName(std::string_view name) const;
    template <class T>
    T* findFirst(bool includeInactive = false) const {
        for (const auto& r : roots_)
            if (r->live_)
                if (auto* t = r->componentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findAll(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& r : roots_)
            if (r->live_) r->componentsInChildren(out, includeInactive);
        return out;
    }

    // The frame's parts that walk the tree; the engine calls them in its frame order.
    void runStep(StepList list, void (Component::*step)());
    void runFirstRunSteps();
    void runDelayedCalls();
    void runDestruction();
    void compactStepLists();
    // Every shown component of a live object, guarded as a step is.
    void forEachLive(const std::function<void(Component&)>& visit);
    // Destroys every root not kept across scenes, now.
    void destroySceneRoots();
    // The destruction steps of every live object, then every object goes.
    void clear();

    // Called by components and objects.
    void scheduleCall(Component& component, std::string name, float seconds);
    void cancelCalls(Component& component);
    void refreshActivation(SceneObject& object);
    void activateComponent(Component& component);
    void deactivateComponent(Component& component);
    void forgetComponent(Component& component);

private:
    friend class SceneObject;
    struct DelayedCall {
        Ref<Component> target;
        std::string name;
        double due;
        int64_t queuedFrame;
    };

    // Marked for destruction, itself or through its object: no further steps but the last ones.
    bool retired(const Component& c) const;
    void destroyNow(SceneObject& object);
    void finalDestructionSteps(SceneObject& object);
    SceneObject* findActive(const std::function<bool(const SceneObject&)>& wanted) const;
    std::unique_ptr<SceneObject> detach(SceneObject& object);
    void registerSteps(Component& component);
    template <class Fn>
    void guarded(Component& component, Fn&& step);

    Engine& owner_;
    const Clock& clock_;
    RoutineScheduler& routines_;
    std::function<void(SceneObject&)> objectDestroyed_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Component*> stepLists_[kStepListCount];
    bool stepListsDirty_ = false;
    std::vector<Ref<Component>> firstRunQueue_;
    std::vector<DelayedCall> delayedCalls_;
    std::vector<Ref<SceneObject>> pendingObjectDestroys_;
    std::vector<Ref<Component>> pendingComponentDestroys_;
    // Set by any mark for destruction and cleared once the marked are gone, so the steps of an
    // unmarked tree skip the walk up each component's parents.
    bool destructionsMarked_ = false;
};

}  // namespace carpark
