#include "engine/engine.h"

#include <algorithm>

#include "log/log.h"
#include "types/per_engine.h"

namespace carpark {

Engine::Engine(uint64_t seed)
    : random_(seed), tree_(*this, clock_, routines_, [this](SceneObject& object) {
          const StagesNow stages = stages_;
          for (auto* stage : *stages) stage->objectDestroyed(object);
      }) {}

Engine::~Engine() {
    tree_.clear();
    stages_ = std::make_shared<const StageList>();
    while (!subsystems_.empty()) subsystems_.pop_back();  // newest first
    perEngine_.clear();
}

Engine& Engine::current() {
    return SceneTree::current().engine();
}

bool Engine::hasCurrent() {
    return SceneTree::hasCurrent();
}

std::shared_ptr<void>& detail::perEngineSlot(Engine& engine, const void* key) {
    return engine.perEngineSlot(key);
}

Engine& detail::currentEngine() {
    return Engine::current();
}

void Engine::setTimeScale(float scale) {
    clock_.timeScale = std::max(0.0f, scale);
}

// The order of a frame:
//   1. clocks advance (real time by the interval, game time by the interval × time scale),
//      then the stages' frame start (downloads that ended are handed over)
//   2. physics steps: every 0.02 s of game time due, the components' physics steps, then the
//      simulation stage (which delivers trigger and contact events)
//   3. first-run steps of components shown since the last frame
//   4. frame steps
//   5. routine resumptions (next frame, seconds, conditions), then delayed calls
//   6. late steps
//   7. render stages (cameras and their before-render callbacks)
//   8. end-of-frame routine resumptions
//   9. destruction of objects and components destroyed during the frame
//  10. the scene change asked for during the frame, if any
//  11. the store commits the frame's writes
// Components skip physics and frame steps until their first-run step has run, and get no step
// but the hidden and destruction ones once they or their object are marked for destruction.
void Engine::runFrame(double realDelta) {
    ++clock_.frame;
    clock_.realDeltaTime = static_cast<float>(realDelta);
    clock_.deltaTime = static_cast<float>(realDelta * clock_.timeScale);
    clock_.realTime += realDelta;
    clock_.gameTime += realDelta * clock_.timeScale;
    const StagesNow begun = stages_;
    for (auto* stage : *begun) stage->frameBegun(realDelta);

    runPhysicsSteps();
    tree_.runFirstRunSteps();
    tree_.runStep(SceneTree::kFrameList, &Component::onFrame);
    routines_.resumeFrameWaits();
    tree_.runDelayedCalls();
    tree_.runStep(SceneTree::kLateList, &Component::onLateFrame);
    const StagesNow rendering = stages_;
    for (auto* stage : *rendering) stage->render();
    routines_.resumeEndOfFrameWaits();
    tree_.runDestruction();
    if (pendingLoad_) {
        auto load = std::move(pendingLoad_);
        pendingLoad_ = nullptr;
        changeSceneNow(pendingScene_, load);
    }
    tree_.compactStepLists();
    commitStore();
}

void Engine::commitStore() {
    try {
        store_->commit();
    } catch (const StoreError& e) {
        logger().error(e.what());
    }
}

void Engine::runPhysicsSteps() {
    const float frameDelta = clock_.deltaTime;
    while (physicsTime_ + Clock::kPhysicsStep <= clock_.gameTime + Clock::kTimeEpsilon) {
        physicsTime_ += Clock::kPhysicsStep;
        clock_.deltaTime = Clock::kPhysicsStep;
        tree_.runStep(SceneTree::kPhysicsList, &Component::onPhysicsStep);
        const StagesNow stages = stages_;
        for (auto* stage : *stages) stage->simulatePhysics(Clock::kPhysicsStep);
    }
    clock_.deltaTime = frameDelta;
}

void Engine::requestSceneChange(ActiveScene scene, std::function<void()> load) {
    pendingScene_ = std::move(scene);
    pendingLoad_ = std::move(load);
}

void Engine::changeSceneNow(ActiveScene scene, const std::function<void()>& load) {
    unloadScene();
    activeScene_ = std::move(scene);
    load();
}

void Engine::unloadScene() {
    tree_.destroySceneRoots();
}

void Engine::addStage(FrameStage& stage) {
    auto stages = std::make_shared<StageList>(*stages_);
    stages->push_back(&stage);
    stages_ = std::move(stages);
}
void Engine::removeStage(FrameStage& stage) {
    auto stages = std::make_shared<StageList>(*stages_);
    std::erase(*stages, &stage);
    stages_ = std::move(stages);
}

void Engine::notifyApplicationPause(bool paused) {
    tree_.forEachLive([paused](Component& c) { c.onApplicationPause(paused); });
    const StagesNow stages = stages_;
    for (auto* stage : *stages) stage->applicationPaused(paused);
}

std::chrono::system_clock::time_point Engine::localTime() const {
    auto sinceStart = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(clock_.realTime));
    return startedAt_ + sinceStart + localClockShift_;
}

void Engine::notifyLowMemory() {
    tree_.forEachLive([](Component& c) { c.onLowMemory(); });
}

void Engine::unloadUnusedAssets() {
    const StagesNow stages = stages_;
    for (auto* stage : *stages) stage->unloadUnusedAssets();
}

}  // namespace carpark
