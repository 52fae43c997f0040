// The engine: owns the object tree, the clocks, the routine scheduler and the random generator,
// the game's per-engine state (types/per_engine.h), and runs the frame. One engine is current
// at a time on each thread (the newest one made there that is still alive), for code that
// belongs to no component; a component reaches its own engine through its object. An engine and
// everything in it stay on the thread that made it. The order of a frame is written down at
// Engine::runFrame.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "core/random.h"
#include "core/scene_object.h"
#include "core/scene_tree.h"
#include "device/application.h"
#include "store/store.h"

namespace carpark {

// A subsystem that owns a stage of the frame: work handed over as the frame begins, the physics
// simulation after the physics steps of the components, the render pass after the late steps,
// clean-up when a scene is unloaded.
class FrameStage {
public:
    virtual ~FrameStage() = default;
    virtual void frameBegun(double /*realDelta*/) {}
    // Low memory: drop whatever the subsystem keeps that no object holds any more.
    virtual void unloadUnusedAssets() {}
    virtual void simulatePhysics(float /*step*/) {}
    virtual void render() {}
    virtual void objectDestroyed(SceneObject& /*object*/) {}
    virtual void applicationPaused(bool /*paused*/) {}
};

struct ActiveScene {
    std::string name;
    int buildIndex = -1;
};

class Engine {
public:
    explicit Engine(uint64_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool hasCurrent();

    // Clocks and time.
    const Clock& clock() const { return clock_; }
    void setTimeScale(float scale);
    float timeScale() const { return clock_.timeScale; }
    // The device's local date and time: the wall clock when the engine started, moved on by
    // real time and by whatever a test or scenario put the device clock forward.
    std::chrono::system_clock::time_point localTime() const;
    void putLocalClockForward(std::chrono::seconds by) { localClockShift_ += by; }
    bool listenerPaused = false;  // silences every audio source while set
    Random& random() { return random_; }
    RoutineScheduler& routines() { return routines_; }

    // The persistent store (in memory until the run hands one over) and the device.
    Store& store() { return *store_; }
    void useStore(std::unique_ptr<Store> store) { store_ = std::move(store); }
    Application& application() { return application_; }

    // The frame. `realDelta` is the unscaled interval since the previous frame.
    void runFrame(double realDelta);

    // Objects. A new object is live at once; `building` ones wait for bringToLife.
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr,
                              bool building = false) {
        return tree_.createObject(std::move(name), parent, building);
    }
    // Copies a template object and its subtree (components with their fields) and brings the
    // copy to life; the copy keeps the template's names and active switches.
    SceneObject& copyObject(const SceneObject& original, Vec3 position, Quat rotation,
                            SceneObject* parent = nullptr) {
        return tree_.copyObject(original, position, rotation, parent);
    }
    // Runs the creation and shown steps of a built subtree, in hierarchy order.
    void bringToLife(SceneObject& object) { tree_.bringToLife(object); }
    // Effective at the end of the frame.
    void destroy(SceneObject& object) { tree_.destroy(object); }
    void destroy(Component& component) { tree_.destroy(component); }
    void keepAcrossScenes(SceneObject& object) { tree_.keepAcrossScenes(object); }
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return tree_.roots(); }
    // What its objects and components talk to.
    SceneTree& tree() { return tree_; }

    // Look-ups over every live object, in tree order.
    SceneObject* findByPath(std::string_view path) const { return tree_.findByPath(path); }
    SceneObject* findByTag(std::string_view tag) const { return tree_.findByTag(tag); }
    // The first active object of that name, in tree order.
    SceneObject* findByName(std::string_view name) const { return tree_.findByName(name); }
    template <class T>
    T* findFirst(bool includeInactive = false) const {
        return tree_.findFirst<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> findAll(bool includeInactive = false) const {
        return tree_.findAll<T>(includeInactive);
    }

    // Scenes: a change asked for during a frame happens at its end. Every root object not kept
    // across scenes is destroyed, then `load` builds the new scene.
    void requestSceneChange(ActiveScene scene, std::function<void()> load);
    // The same at once, for the first scene of a run.
    void changeSceneNow(ActiveScene scene, const std::function<void()>& load);
    const ActiveScene& activeScene() const { return activeScene_; }
    bool sceneChangePending() const { return static_cast<bool>(pendingLoad_); }
    // Destroys every root not kept across scenes, now.
    void unloadScene();

    void addStage(FrameStage& stage);
    void removeStage(FrameStage& stage);
    // The engine's one subsystem of type S (a FrameStage constructed from the engine), made and
    // added as a stage on first use, destroyed with the engine after every object is gone.
    template <class S>
    S& subsystem() {
        for (auto& [type, owned] : subsystems_)
            if (type == typeid(S)) return static_cast<S&>(*owned);
        auto made = std::make_unique<S>(*this);
        S& stage = *made;
        subsystems_.emplace_back(typeid(S), std::move(made));
        addStage(stage);
        return stage;
    }

    // Application notifications, delivered to every live component.
    void notifyApplicationPause(bool paused);
    void notifyLowMemory();
    // Asks every subsystem to drop what no object holds any more.
    void unloadUnusedAssets();

    // The slot of a per-engine value (types/per_engine.h).
    std::shared_ptr<void>& perEngineSlot(const void* key) { return perEngine_[key]; }

private:
    void runPhysicsSteps();
    // Last in a frame: the frame's writes reach the file together (a refusal is logged).
    void commitStore();

    Clock clock_;
    std::chrono::system_clock::time_point startedAt_ = std::chrono::system_clock::now();
    std::chrono::seconds localClockShift_{0};
    double physicsTime_ = 0.0;
    Random random_;
    std::unique_ptr<Store> store_ = Store::inMemory();
    Application application_;
    RoutineScheduler routines_{clock_};
    // Replaced, never changed in place: a loop over the stages holds the list it began with,
    // whatever a stage adds or removes meanwhile, and a frame copies nothing.
    using StageList = std::vector<FrameStage*>;
    using StagesNow = std::shared_ptr<const StageList>;
    StagesNow stages_ = std::make_shared<const StageList>();
    SceneTree tree_;
    std::vector<std::pair<std::type_index, std::unique_ptr<FrameStage>>> subsystems_;
    ActiveScene activeScene_;
    ActiveScene pendingScene_;
    std::function<void()> pendingLoad_;
    std::unordered_map<const void*, std::shared_ptr<void>> perEngine_;
};

}  // namespace carpark
