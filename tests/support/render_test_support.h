// Helpers shared by the render and prop tests: a backend that records every draw, and a
// component that counts its before-render calls.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "render/camera.h"
#include "render/render_system.h"
#include "render/renderer.h"

namespace carpark::testing {

struct Draw {
    std::string camera;  // the camera's object name
    bool invertCulling;
    std::size_t visible;
};

// Records the draw, then passes it to the headless backend, so rendering goes on as without it. It
// holds only a reference to the list, which must outlive it.
class RecordingBackend : public HeadlessRenderBackend {
public:
    explicit RecordingBackend(std::vector<Draw>& draws) : draws_(draws) {}
    void draw(const Camera& camera, const std::vector<Renderer*>& visible,
              bool invertCulling) override {
        draws_.push_back({camera.object().name(), invertCulling, visible.size()});
        HeadlessRenderBackend::draw(camera, visible, invertCulling);
    }

private:
    std::vector<Draw>& draws_;
};

class BeforeRenderCounter : public Component {
public:
    // One entry per call, in call order, so a camera that renders twice appears twice.
    std::vector<std::string> cameras;
    void onBeforeRender(Camera& camera) override { cameras.push_back(camera.object().name()); }
};

inline std::vector<Draw>& recordDraws(Engine& engine) {
    // Static, so the list outlives the backend handed to the engine. Every call clears and shares
    // this one list, so recording a second engine wipes the first one's draws.
    static std::vector<Draw> draws;
    draws.clear();
    RenderSystem::of(engine).setBackend(std::make_unique<RecordingBackend>(draws));
    return draws;
}

inline Camera& addCamera(Engine& engine, const std::string& name, Vec3 position = {0, 0, 0}) {
    SceneObject& o = engine.createObject(name);
    o.transform().setPosition(position);
    return o.addComponent<Camera>();
}

}  // namespace carpark::testing
