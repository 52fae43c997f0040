/*
 * Looks up a renderer's first material, gives it a private copy on request, and registers the
 * rendering components with their scene fields.
 */
#include "render/renderer.h"

#include "core/type_registry.h"

namespace carpark {

Material* Renderer::material() const {
    return materials.empty() ? nullptr : materials.front().get();
}

// own_ tells a private copy from a shared material. With A in the first slot, the first call
// replaces it by copy B; the next finds B and returns it. If C is assigned later, C is copied in
// turn.
Material& Renderer::ownMaterial() {
    if (materials.empty())
        materials.push_back(std::make_shared<Material>());
    else if (materials.front().get() != own_)
        materials.front() = std::make_shared<Material>(*materials.front());
    own_ = materials.front().get();
    return *materials.front();
}

void registerRenderer() {
    registerComponent<Renderer>("Renderer", [](TypeBuilder<Renderer>& t) {
        t.field("materials", &Renderer::materials);
        t.field("shape", &Renderer::shape);
        t.field("shapeSize", &Renderer::shapeSize);
    });
    registerComponent<SkyBox>(
        "SkyBox", [](TypeBuilder<SkyBox>& t) { t.field("material", &SkyBox::material); });
    registerComponent<LensFlareLayer>("LensFlareLayer");
}

}  // namespace carpark
