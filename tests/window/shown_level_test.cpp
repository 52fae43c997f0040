// Under a virtual display: a level of the game's own scenes played in a window, checked on
// the frames as shown.
#include <gtest/gtest.h>

#include <utility>

#include "core/engine.h"
#include "desktop/window.h"
#include "level_run.h"
#include "render/camera.h"
#include "render/renderer.h"
#include "scenario/reference.h"
#include "ui/event_dispatcher.h"
#include "ui/interface_layout.h"
#include "vehicle/car_controller.h"

namespace carpark {
namespace {

const Color kPaint{1.0f, 0.0f, 1.0f, 1.0f};  // a colour nothing else in the level has

bool paintAt(const Picture& frame, Vec2 pixel, int around) {
    for (int y = static_cast<int>(pixel.y) - around; y <= static_cast<int>(pixel.y) + around; ++y)
        for (int x = static_cast<int>(pixel.x) - around; x <= static_cast<int>(pixel.x) + around;
             ++x) {
            if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
            const Color c = frame.pixel(x, y);
            if (c.r > 0.05f && c.r > 2.0f * c.g && c.b > 2.0f * c.g) return true;
        }
    return false;
}

int distinctColours(const Picture& frame) {
    std::vector<uint32_t> seen;
    for (std::size_t i = 0; i < frame.pixels.size(); i += 4 * 97) {
        const uint32_t c = static_cast<uint32_t>(frame.pixels[i]) << 16 |
                           static_cast<uint32_t>(frame.pixels[i + 1]) << 8 | frame.pixels[i + 2];
        if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
    return static_cast<int>(seen.size());
}

// The camera drawn last onto the screen: the one that is seen.
const Camera* screenCamera(const Engine& engine) {
    const Camera* seen = nullptr;
    for (const Camera* c : engine.findAll<Camera>())
        if (c->isActiveAndEnabled() && !c->target) seen = c;
    return seen;
}

// Where the camera shows a world point on a screen of the window's size.
Vec2 onScreen(const Camera& camera, Vec3 world, const Window& window) {
    Camera& c = const_cast<Camera&>(camera);
    c.aspect = static_cast<float>(window.width()) / static_cast<float>(window.height());
    const Vec4 clip = camera.projectionMatrix() * camera.worldToCameraMatrix() * Vec4(world, 1);
    const Vec2 ndc = Vec2(clip) / clip.w;
    return {(ndc.x + 1.0f) * 0.5f * static_cast<float>(window.width()),
            (1.0f - ndc.y) * 0.5f * static_cast<float>(window.height())};
}

TEST(ShownLevel, TheCarIsDrawnWhereItsPhysicsPutsItAndTheCompletePanelComesIn) {
    const std::unique_ptr<Window> window = Window::open({.title = "test", .visible = true});
    ASSERT_EQ(window->width(), 1280);
    int checked = 0;
    LevelRunOptions options;
    options.scenes = CARPARK_SOURCE_DIR "/scenes";
    options.mode = 2;
    options.level = 1;
    options.autopilot = true;
    bool adsRemoved = false;
    options.beforeShownFrame = [&](Engine& engine) {
        // A player who has removed ads: no interstitial covers the complete panel.
        if (!std::exchange(adsRemoved, true)) engine.store().setInt("Ads", 1);
        CarController* car = engine.findFirst<CarController>();
        if (!car) return true;
        car->object().component<Renderer>()->ownMaterial().color = kPaint;
        // The player reads the first level's hint and closes it.
        if (SceneObject* ok = engine.findByPath("/Canvas/InfoPanel/Close");
            ok && ok->activeInTree())
            EventDispatcher::live()->tap(*ok);
        const auto frame = engine.clock().frame;
        // A few moments apart while the car drives: the frame shown last was drawn with the car
        // and the camera where they are now.
        if (frame < 240 || frame % 60 != 0 || checked >= 3) return true;
        const Camera* camera = screenCamera(engine);
        if (!camera) return true;
        const Picture shown = window->capture();
        EXPECT_GT(distinctColours(shown), 8) << "frame " << frame << " is nearly blank";
        const Vec2 at = onScreen(*camera, car->transform().position(), *window);
        EXPECT_TRUE(paintAt(shown, at, 12))
            << "no car paint around " << at.x << ", " << at.y << " in frame " << frame;
        ++checked;
        return true;
    };
    LevelRun run(options);
    const LevelReport report = run.play();
    ASSERT_EQ(report.outcome, LevelOutcome::complete);
    EXPECT_EQ(checked, 3);

    const Picture shown = window->capture();
    const auto elements = layOutInterface(run.engine(), window->size());
    const SceneObject* next = run.engine().findByPath("/Canvas/CompletePanel/Next");
    ASSERT_TRUE(next && next->activeInTree());
    for (const LaidOutElement& e : elements)
        if (e.object == next) {
            // Inside the left edge halfway up: clear of the label and the rounded corners.
            const Color edge = shown.pixel(static_cast<int>(e.min.x) + 4,
                                           static_cast<int>((e.min.y + e.max.y) * 0.5f));
            EXPECT_NEAR(edge.b, 0.85f, 0.05f) << "the Next button is not drawn";
            EXPECT_NEAR(edge.r, 0.15f, 0.05f);
        }
}

}  // namespace
}  // namespace carpark
