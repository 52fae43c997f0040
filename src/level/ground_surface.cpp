#include "level/ground_surface.h"

#include "core/scene_object.h"
#include "render/renderer.h"
#include "types/type_registry.h"

namespace carpark {

namespace {

Material* groundMaterial(GroundCollider& ground) {
    auto* renderer = ground.object().component<Renderer>();
    return renderer && !renderer->materials.empty() ? renderer->materials.front().get() : nullptr;
}

}  // namespace

void GroundSurface::onShown() {
    GroundCollider* g = ground.get();
    if (!g) return;
    oldGrip_ = g->grip;
    oldLooseness_ = g->looseness;
    if (Material* m = groundMaterial(*g)) oldColour_ = m->color;
    lay(grip, looseness, colour);
}

void GroundSurface::onHidden() {
    lay(oldGrip_, oldLooseness_, oldColour_);
}

void GroundSurface::lay(float withGrip, float withLooseness, Color withColour) {
    GroundCollider* g = ground.get();
    if (!g) return;
    g->grip = withGrip;
    g->looseness = withLooseness;
    if (Material* m = groundMaterial(*g)) m->color = withColour;
}

namespace {
const bool registered =
    registerComponent<GroundSurface>("GroundSurface", [](TypeBuilder<GroundSurface>& t) {
        t.field("ground", &GroundSurface::ground);
        t.field("grip", &GroundSurface::grip);
        t.field("looseness", &GroundSurface::looseness);
        t.field("colour", &GroundSurface::colour);
    });
}  // namespace

}  // namespace carpark
