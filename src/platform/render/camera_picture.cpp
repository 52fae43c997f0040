/*
 * Looks up the camera drawing into the named target each frame and passes its picture to the image
 * on the same object.
 */
#include "render/camera_picture.h"

#include "core/scene_object.h"
#include "core/type_registry.h"
#include "engine/engine.h"
#include "render/camera.h"
#include "render/render_system.h"
#include "ui/graphics.h"

namespace carpark {

void CameraPicture::onLateFrame() {
    PictureImage* image = object().component(image_);
    if (!image) return;
    const Camera* live = RenderSystem::of(object().engine()).firstDrawingInto(targetName);
    image->setEnabled(live != nullptr);
    // Without a live camera the image's picture is cleared as well, so it does not hold on to the
    // last view.
    image->picture = live ? live->target->colour() : nullptr;
}

void registerCameraPicture() {
    registerComponent<CameraPicture>("CameraPicture", [](TypeBuilder<CameraPicture>& t) {
        t.field("targetName", &CameraPicture::targetName);
    });
}

}  // namespace carpark
