// The render backend of a drawing surface: each camera draws its visible renderers as lit
// shapes (scene_parts.h, gl/world_drawing.h), the screen's cameras into the window's frame with the
// window's aspect, a camera with a target into an off-screen buffer of the target's size that is
// then read back into the target's picture (so mirrors, rear views and stills show what it saw). At
// the end of the frame the screen's view, drawn multisampled, is resolved into the window's
// frame, the interface is drawn over it and the frame is shown. A screen camera's view waits for
// the next screen camera's: one that clears the screen would hide it, so it is not drawn at all.
#pragma once
#include <map>
#include <memory>

#include "render/camera.h"
#include "render/gl/interface_drawing.h"
#include "render/gl/smoothed_frame.h"
#include "render/gl/world_drawing.h"
#include "render/render_system.h"
#include "render/scene_parts.h"

namespace carpark {

class DrawingSurface;
struct RenderTarget;

class GlRenderBackend : public RenderBackend {
public:
    explicit GlRenderBackend(DrawingSurface& surface);
    ~GlRenderBackend() override;

    void beginFrame() override;
    void draw(const Camera& camera, const std::vector<Renderer*>& visible,
              bool invertCulling) override;
    void finishFrame(Engine& engine) override;

    // What the last finished frame asked of the driver.
    const gl::DrawCounts& lastFrameCounts() const { return lastFrame_; }

private:
    struct OffScreen {
        unsigned frameBuffer = 0, colour = 0, depth = 0;
        int width = 0, height = 0;
    };
    // What a camera clears and draws, as it was when it rendered.
    struct CameraView {
        ClearMode clearMode = ClearMode::skyBox;
        Color background{0.0f};
        gl::View view;
        std::vector<DrawnPart> parts;
    };
    OffScreen& offScreen(const RenderTarget& target);
    // Keeps `into`'s room for parts from frame to frame.
    static void take(const Camera& camera, float aspect, const std::vector<Renderer*>& visible,
                     CameraView& into);
    void clear(const CameraView& camera);
    void drawView(CameraView& camera);
    void drawWaitingScreenView();
    void bindScreen();

    DrawingSurface& window_;
    gl::DrawState state_;  // before the drawings that keep it
    gl::WorldDrawing world_;
    gl::InterfaceDrawing interface_;
    gl::SmoothedFrame smoothed_;
    std::map<const RenderTarget*, OffScreen> targets_;
    CameraView screenView_;  // the screen camera's view that waits, when there is one
    bool screenViewWaits_ = false;
    CameraView targetView_;
    gl::DrawCounts lastFrame_;
};

}  // namespace carpark
