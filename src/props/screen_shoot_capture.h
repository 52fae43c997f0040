// The still-picture camera: on request it points the camera on its own object at a temporary
// render target, and after that camera's next render reads the target back, passes it through
// PNG and shows the decoded picture on `targetImg`. It asks for one 1000 x 1000 picture when it
// first runs.
#pragma once
#include "core/component.h"
#include "core/ref.h"
#include "core/scene_object.h"
#include "render/camera.h"

namespace carpark {

// Component must stay the first base: field tables address the component at its start.
class ScreenShootCapture : public Component, public AfterRenderListener {
public:
    Ref<Component> targetImg;  // a PictureDisplay (the raw-image widget)
    Ref<Camera> myCamera;
    bool takeScreenShotOnNexFrame = false;

    void onCreate() override;
    void onFirstRun() override { TakeScreenShot(1000, 1000); }
    void onAfterRender(Camera& camera) override;

    // A request made before the camera has rendered replaces the earlier one's target, which
    // is released: one picture comes of it.
    void TakeScreenShot(int width, int height);
};

}  // namespace carpark
