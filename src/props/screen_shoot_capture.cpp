/*
 * Takes a still picture in two stages. TakeScreenShot gives the camera a temporary target and
 * raises a flag; onAfterRender later reads that target, detaches it and passes the picture on to
 * the display.
 */
#include "props/screen_shoot_capture.h"

#include "core/type_registry.h"
#include "log/log.h"
#include "render/picture_display.h"

namespace carpark {

void ScreenShootCapture::onCreate() {
    myCamera = object().component<Camera>();
}

void ScreenShootCapture::TakeScreenShot(int width, int height) {
    Camera* camera = myCamera.get();
    if (!camera) {
        logger().error("no camera to take a picture with on " + describe());
        return;
    }
    camera->target = makeRenderTarget(width, height, 24);
    takeScreenShotOnNexFrame = true;
}

void ScreenShootCapture::onAfterRender(Camera& camera) {
    // The callback receives the camera that has rendered, so renders by other cameras leave the
    // request waiting.
    if (!takeScreenShotOnNexFrame || &camera != myCamera.get() || !camera.target) return;
    // Cleared before the steps that can fail, so a failed picture is logged once and not tried
    // again each frame.
    takeScreenShotOnNexFrame = false;
    const Picture shot = readPicture(*camera.target);
    // The pixels must be read before this, since the camera's reference to the target is dropped
    // here.
    camera.target = nullptr;
    auto decoded = decodePicture(encodePng(shot));
    if (!decoded) {
        logger().error("the picture taken by " + describe() + " did not survive PNG encoding");
        return;
    }
    auto* display = dynamic_cast<PictureDisplay*>(targetImg.get());
    if (!display) {
        logger().error("no picture display to show the picture on for " + describe());
        return;
    }
    display->showPicture(std::make_shared<Picture>(std::move(*decoded)));
}

void registerScreenShootCapture() {
    registerComponent<ScreenShootCapture>(
        "ScreenShootCapture", [](TypeBuilder<ScreenShootCapture>& t) {
            t.field("targetImg", &ScreenShootCapture::targetImg);
            t.field("myCamera", &ScreenShootCapture::myCamera);
            t.field("takeScreenShotOnNexFrame", &ScreenShootCapture::takeScreenShotOnNexFrame);
            t.operation("TakeScreenShot", &ScreenShootCapture::TakeScreenShot);
        });
}

}  // namespace carpark
