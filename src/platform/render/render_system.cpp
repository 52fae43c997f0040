/*
 * Runs the cameras of a frame: live ones on active objects are collected, sorted by their place in
 * the scene tree, then rendered between the backend's beginFrame and finishFrame. The backend is
 * chosen once, in the constructor, from whether the front end has a drawing surface. Cameras are
 * held by references that turn null when the camera is destroyed, so lists are pruned or tested
 * before use.
 */
#include "render/render_system.h"

#include <algorithm>

#include "frontend/drawing_surface.h"
#include "frontend/front_end.h"
#include "render/camera.h"

namespace carpark {

void HeadlessRenderBackend::draw(const Camera& camera, const std::vector<Renderer*>&, bool) {
    if (!camera.target) return;
    if (camera.clearMode != ClearMode::skyBox && camera.clearMode != ClearMode::solidColour) return;
    Picture& colour = *camera.target->colour();
    // In place: a frame allocates nothing for the picture.
    colour.name.clear();
    colour.fill(camera.backgroundColor);
}

std::unique_ptr<RenderBackend> makeRenderBackend(Engine& engine) {
    if (DrawingSurface* surface = FrontEnd::of(engine).surface()) return surface->drawingBackend();
    return std::make_unique<HeadlessRenderBackend>();
}

RenderSystem::RenderSystem(Engine& engine) : engine_(engine), backend_(makeRenderBackend(engine)) {}

namespace {
// A component's place in scene order: its root among the engine's, the child indices down to
// its object, then its own place there.
std::vector<std::size_t> scenePosition(const Engine& engine, const Component& component) {
    const SceneObject& object = component.object();
    std::vector<std::size_t> position;
    const auto& mine = object.components();
    for (std::size_t k = 0; k < mine.size(); ++k)
        if (mine[k].get() == &component) position.push_back(k);
    const SceneObject* o = &object;
    for (; o->parent(); o = o->parent()) {
        const SceneObject& parent = *o->parent();
        for (std::size_t k = 0; k < parent.childCount(); ++k)
            if (parent.childAt(k) == o) position.push_back(k);
    }
    const auto& roots = engine.roots();
    for (std::size_t k = 0; k < roots.size(); ++k)
        if (roots[k].get() == o) position.push_back(k);
    std::reverse(position.begin(), position.end());
    return position;
}
}  // namespace

void RenderSystem::addCamera(Camera& camera) {
    cameras_.emplace_back(camera);
}

void RenderSystem::collectCameras(std::vector<Camera*>& out) {
    // Pruning comes first, since the loop below dereferences each entry without a null test.
    std::erase_if(cameras_, [](const Ref<Camera>& c) { return !c; });
    out.clear();
    for (const auto& ref : cameras_)
        if (Camera* c = ref.get(); c->object().isLive() && c->object().activeInTree())
            out.push_back(c);
}

std::vector<Camera*> RenderSystem::cameras() {
    std::vector<Camera*> out;
    collectCameras(out);
    return out;
}

void RenderSystem::sortInSceneOrder(std::vector<Camera*>& cameras) const {
    if (cameras.size() < 2) return;
    // Positions are worked out once per camera, not at each comparison, because each one walks the
    // tree.
    std::vector<std::pair<std::vector<std::size_t>, Camera*>> placed;
    for (Camera* c : cameras) placed.emplace_back(scenePosition(engine_, *c), c);
    std::sort(placed.begin(), placed.end());
    for (std::size_t k = 0; k < cameras.size(); ++k) cameras[k] = placed[k].second;
}

Camera* RenderSystem::firstDrawingInto(const std::string& targetName) {
    Camera* first = nullptr;
    // This list isn't pruned here, so entries may be null.
    for (const auto& ref : cameras_) {
        Camera* c = ref.get();
        if (!c || !c->object().isLive() || !c->isActiveAndEnabled() || !c->target ||
            c->target->name != targetName)
            continue;
        if (!first || scenePosition(engine_, *c) < scenePosition(engine_, *first)) first = c;
    }
    return first;
}

void RenderSystem::render() {
    collectCameras(found_);
    sortInSceneOrder(found_);
    // Copied into references because one camera's render may destroy or disable a later one; the
    // loop tests each just before its turn.
    inOrder_.assign(found_.begin(), found_.end());
    backend_->beginFrame();
    for (auto& ref : inOrder_)
        if (Camera* c = ref.get(); c && c->isActiveAndEnabled()) c->render();
    backend_->finishFrame(engine_);
}

}  // namespace carpark
