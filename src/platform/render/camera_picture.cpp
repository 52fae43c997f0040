#include "render/camera_picture.h"

#include "core/engine.h"
#include "core/scene_object.h"
#include "render/camera.h"
#include "types/type_registry.h"
#include "ui/graphics.h"

namespace carpark {

namespace {
const bool registered = registerComponent<CameraPicture>(
    "CameraPicture",
    [](TypeBuilder<CameraPicture>& t) { t.field("targetName", &CameraPicture::targetName); });
}  // namespace

void CameraPicture::onLateFrame() {
    auto* image = object().component<PictureImage>();
    if (!image) return;
    const Camera* live = nullptr;
    for (const Camera* camera : object().engine().findAll<Camera>())
        if (camera->isActiveAndEnabled() && camera->target && camera->target->name == targetName) {
            live = camera;
            break;
        }
    image->setEnabled(live != nullptr);
    image->picture = live ? live->target->colour : nullptr;
}

}  // namespace carpark
