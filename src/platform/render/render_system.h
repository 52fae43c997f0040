// The render stage. Each engine has one render system (Engine::subsystem), made when the first
// camera is created and destroyed with the engine. In the frame's render stage every active,
// enabled camera renders once, in scene order; cameras rendered on request inside another
// camera's render (a mirror's reflection, say) nest. Drawing goes through a RenderBackend:
// headless, a camera's target is cleared to its background colour; on the drawing surface of
// the engine's front end, drawn for real (makeRenderBackend).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace carpark {

class Camera;
class Renderer;

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Draws `visible` as `camera` sees it into its target (the screen when it has none);
    // `invertCulling` swaps front and back faces, for views through a mirror.
    virtual void draw(const Camera& camera, const std::vector<Renderer*>& visible,
                      bool invertCulling) = 0;
    // Around the cameras of a frame's render stage: a screen clears its frame before and
    // draws the interface over it and shows it after.
    virtual void beginFrame() {}
    virtual void finishFrame(Engine& /*engine*/) {}
};

// The backend an engine draws with: onto its front end's drawing surface
// (frontend/front_end.h) when it has one, else headless. The one place the choice is made.
std::unique_ptr<RenderBackend> makeRenderBackend(Engine& engine);

// Without a screen: a target is filled with the background colour when the camera clears to
// its sky box or a solid colour, and kept otherwise.
class HeadlessRenderBackend : public RenderBackend {
public:
    void draw(const Camera& camera, const std::vector<Renderer*>& visible,
              bool invertCulling) override;
};

class RenderSystem : public FrameStage {
public:
    explicit RenderSystem(Engine& engine);
    static RenderSystem& of(Engine& engine) { return engine.subsystem<RenderSystem>(); }

    void render() override;

    // The engine's cameras: each is added as it is created and dropped once destroyed, so that
    // no frame searches the scene for them.
    void addCamera(Camera& camera);
    // Those on active objects, in no particular order.
    std::vector<Camera*> cameras();
    // In the order Engine::findAll lists them: the scene's, depth first.
    void sortInSceneOrder(std::vector<Camera*>& cameras) const;
    // The first in scene order of the active, enabled cameras drawing into a target named
    // `targetName`; null when none does.
    Camera* firstDrawingInto(const std::string& targetName);

    RenderBackend& backend() { return *backend_; }
    void setBackend(std::unique_ptr<RenderBackend> backend) { backend_ = std::move(backend); }

    // The camera rendering now (the innermost when renders nest); null between renders.
    Camera* currentCamera() const { return rendering_.empty() ? nullptr : rendering_.back(); }

    int pixelLightCount = 4;  // lights drawn per pixel; the others per vertex
    bool invertCulling = false;

    // Marks `camera` as rendering for its lifetime.
    class Rendering {
    public:
        Rendering(RenderSystem& system, Camera& camera) : system_(system) {
            system_.rendering_.push_back(&camera);
        }
        ~Rendering() { system_.rendering_.pop_back(); }
        Rendering(const Rendering&) = delete;
        Rendering& operator=(const Rendering&) = delete;

    private:
        RenderSystem& system_;
    };

private:
    Engine& engine_;
    std::unique_ptr<RenderBackend> backend_;
    std::vector<Camera*> rendering_;
    void collectCameras(std::vector<Camera*>& out);

    std::vector<Ref<Camera>> cameras_;
    // Kept between frames so that a frame allocates nothing for them.
    std::vector<Camera*> found_;
    std::vector<Ref<Camera>> inOrder_;
};

}  // namespace carpark
