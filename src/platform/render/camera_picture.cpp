#include "render/camera_picture.h"

#include "core/scene_object.h"
#include "core/type_registry.h"
#include "engine/engine.h"
#include "render/camera.h"
#include "render/render_system.h"
#include "ui/graphics.h"

namespace carpark {

void CameraPicture::onLateFrame() {
    auto* image = object().component<PictureImage>();
    if (!image) return;
    RenderSystem& system = RenderSystem::of(object().engine());
    std::vector<Camera*> drawing = system.cameras();
    std::erase_if(drawing, [this](const Camera* camera) {
        return !camera->isActiveAndEnabled() || !camera->target ||
               camera->target->name != targetName;
    });
    system.sortInSceneOrder(drawing);
    const Camera* live = drawing.empty() ? nullptr : drawing.front();
    image->setEnabled(live != nullptr);
    image->picture = live ? live->target->colour() : nullptr;
}

void registerCameraPicture() {
    registerComponent<CameraPicture>("CameraPicture", [](TypeBuilder<CameraPicture>& t) {
        t.field("targetName", &CameraPicture::targetName);
    });
}

}  // namespace carpark
