#include "render/render_system.h"

#include "desktop/window.h"
#include "render/camera.h"
#include "render/gl/gl_render_backend.h"

namespace carpark {

void HeadlessRenderBackend::draw(const Camera& camera, const std::vector<Renderer*>&, bool) {
    if (!camera.target) return;
    if (camera.clearMode != ClearMode::skyBox && camera.clearMode != ClearMode::solidColour) return;
    Picture& colour = *camera.target->colour;
    colour = Picture(colour.width, colour.height, camera.backgroundColor);
}

std::unique_ptr<RenderBackend> makeRenderBackend() {
    if (Window* window = Window::current()) return std::make_unique<GlRenderBackend>(*window);
    return std::make_unique<HeadlessRenderBackend>();
}

RenderSystem::RenderSystem(Engine& engine) : engine_(engine), backend_(makeRenderBackend()) {}

void RenderSystem::render() {
    std::vector<Ref<Camera>> cameras;
    for (Camera* c : engine_.findAll<Camera>()) cameras.emplace_back(c);
    backend_->beginFrame();
    for (auto& ref : cameras)
        if (Camera* c = ref.get(); c && c->isActiveAndEnabled()) c->render();
    backend_->finishFrame(engine_);
}

}  // namespace carpark
