// Under a virtual display: a level of the game's own scenes played in a window, checked on
// the frames as shown.
#include <gtest/gtest.h>

#include <utility>

#include "desktop/desktop_front_end.h"
#include "engine/engine.h"
#include "level/level_objectives.h"
#include "level_run.h"
#include "render/camera.h"
#include "render/renderer.h"
#include "scenario/reference.h"
#include "ui/event_dispatcher.h"
#include "ui/interface_layout.h"
#include "vehicle/car_controller.h"
#include "vehicle/driving_camera.h"

namespace carpark {
namespace {

const Color kPaint{1.0f, 0.0f, 1.0f, 1.0f};  // a colour nothing else in the level has
const Vec3 kRoof{0.0f, 0.74f, -0.3f};        // car-local: on the roof, in the paint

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
    DesktopFrontEnd frontEnd(Window::open({.title = "test", .visible = true}));
    Window* window = frontEnd.window();
    ASSERT_EQ(window->width(), 1280);
    int checked = 0;
    LevelRunOptions options;
    options.scenes = CARPARK_SOURCE_DIR "/scenes";
    options.frontEnd = &frontEnd;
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
        const Vec2 at = onScreen(*camera, car->transform().toWorldPoint(kRoof), *window);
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

const Vec3 kBrakeLamp{0.61f, 0.06f, -2.13f};  // car-local: the right brake lamp's face

// Whether the glowing outline of the live level's slot shows near the middle of its right edge.
bool slotOutlineShown(Engine& engine, const Camera& camera, const Window& window,
                      const Picture& shown) {
    for (ParkingDetector* d : engine.findAll<ParkingDetector>()) {
        if (!d->isActiveAndEnabled()) continue;
        const SceneObject& slot = d->object();
        const Renderer& outline = *slot.component<Renderer>();
        const Vec3 edge =
            slot.transform().toWorldPoint(Vec3(outline.shapeSize.x * 0.5f, 0.0f, 0.0f));
        const Vec2 e = onScreen(camera, Vec3(edge.x, 0.02f, edge.z), window);
        for (int y = static_cast<int>(e.y) - 3; y <= static_cast<int>(e.y) + 3; ++y)
            for (int x = static_cast<int>(e.x) - 3; x <= static_cast<int>(e.x) + 3; ++x) {
                if (x < 0 || y < 0 || x >= shown.width || y >= shown.height) continue;
                const Color c = shown.pixel(x, y);
                if (c.r > 0.5f && c.g > 0.4f && c.b < 0.5f * c.g) return true;
            }
    }
    return false;
}

float brightness(Color c) {
    return (c.r + c.g + c.b) / 3.0f;
}

// The first parking level from above, the car standing in front of its slot: the slot's outline
// glows on the ground where the level puts the slot, the brake lamps light while the brake is
// down and go dim when it is let go, and a front wheel's tyre is drawn turned as the steering
// turns it.
TEST(ShownLevel, TheSlotOutlineBrakeLampsAndATurnedWheelAreDrawnWhereTheGamePutsThem) {
    DesktopFrontEnd frontEnd(Window::open({.title = "test", .visible = true}));
    Window* window = frontEnd.window();
    LevelRunOptions options;
    options.scenes = CARPARK_SOURCE_DIR "/scenes";
    options.frontEnd = &frontEnd;
    options.mode = 2;
    options.level = 1;
    int step = 0;
    float lit = 0.0f, dim = 0.0f, tyre = 1.0f, besideTyre = 0.0f;
    bool outlineSeen = false;
    options.beforeShownFrame = [&](Engine& engine) {
        CarController* car = engine.findFirst<CarController>();
        if (!car || !car->isActiveAndEnabled()) return true;
        if (SceneObject* ok = engine.findByPath("/Canvas/InfoPanel/Close");
            ok && ok->activeInTree())
            EventDispatcher::live()->tap(*ok);
        const auto frame = engine.clock().frame;
        if (frame < 200 || frame % 20 != 0) return true;
        const Camera* camera = screenCamera(engine);
        if (!camera) return true;
        const Picture shown = window->capture();
        const Transform& t = car->transform();
        switch (step++) {
            case 0:  // braking, from behind
                car->setInputs({.brake = 1.0f});
                break;
            case 1: {
                const Vec2 at = onScreen(*camera, t.toWorldPoint(kBrakeLamp), *window);
                const Color c = shown.pixel(static_cast<int>(at.x), static_cast<int>(at.y));
                lit = c.r - c.g;
                outlineSeen = slotOutlineShown(engine, *camera, *window, shown);
                car->setInputs({});
                break;
            }
            case 2: {
                const Vec2 at = onScreen(*camera, t.toWorldPoint(kBrakeLamp), *window);
                const Color c = shown.pixel(static_cast<int>(at.x), static_cast<int>(at.y));
                dim = c.r - c.g;
                car->setInputs({.steer = 1.0f});
                DrivingCamera* view = engine.findFirst<DrivingCamera>();
                view->view = static_cast<int>(CameraView::birdsEye);
                view->snap();
                break;
            }
            case 3:
                break;
            case 4: {
                // The outer half of the front right wheel, near its front: inside the tyre as
                // it is turned.
                const Vec3 ahead(0.08f, 0.0f, 0.26f);
                const Vec3 turned = car->wheelPosition(1) + car->wheelRotation(1) * ahead;
                // Where it would be had the wheel turned as far the other way: under the body.
                const Quat turn = glm::inverse(t.rotation()) * car->wheelRotation(1);
                const Vec3 straight =
                    car->wheelPosition(1) + t.rotation() * glm::inverse(turn) * ahead;
                const Vec2 a = onScreen(*camera, turned, *window);
                const Vec2 b = onScreen(*camera, straight, *window);
                tyre = brightness(shown.pixel(static_cast<int>(a.x), static_cast<int>(a.y)));
                besideTyre = brightness(shown.pixel(static_cast<int>(b.x), static_cast<int>(b.y)));
                break;
            }
            default:
                return false;
        }
        return true;
    };
    LevelRun run(options);
    run.play();
    EXPECT_EQ(step, 6);
    EXPECT_GT(lit, 0.6f) << "the brake lamps are not lit while braking";
    EXPECT_LT(dim, lit - 0.2f) << "the brake lamps stay lit with the brake let go";
    EXPECT_LT(tyre, 0.15f) << "no tyre where the turned wheel is";
    EXPECT_GT(besideTyre, tyre + 0.2f) << "the tyre is not drawn turned the way it steers";
    EXPECT_TRUE(outlineSeen) << "no glowing outline at the slot's edge";
}

}  // namespace
}  // namespace carpark
