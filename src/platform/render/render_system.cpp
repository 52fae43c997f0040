#include "render/render_system.h"

#include "render/camera.h"

namespace carpark {

void HeadlessRenderBackend::draw(const Camera& camera, const std::vector<Renderer*>&, bool) {
    if (!camera.target) return;
    if (camera.clearMode != ClearMode::skyBox && camera.clearMode != ClearMode::solidColour) return;
    Picture& colour = *camera.target->colour;
    colour = Picture(colour.width, colour.height, camera.backgroundColor);
}

RenderSystem::RenderSystem(Engine& engine)
    : engine_(engine), backend_(std::make_unique<HeadlessRenderBackend>()) {}

void RenderSystem::render() {
    std::vector<Ref<Camera>> cameras;
    for (Camera* c : engine_.findAll<Camera>()) cameras.emplace_back(c);
    for (auto& ref : cameras)
        if (Camera* c = ref.get(); c && c->isActiveAndEnabled()) c->render();
}

}  // namespace carpark
