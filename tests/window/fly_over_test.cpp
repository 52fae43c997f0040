// Under a virtual display: the level start's fly-over, its cross-fade and its zoom, and the
// hit flash, checked on the frames as shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <optional>
#include <vector>

#include "desktop/desktop_front_end.h"
#include "engine/engine.h"
#include "level/game_manager.h"
#include "level/player_colliders.h"
#include "level_run.h"
#include "physics/collider.h"
#include "render/camera.h"
#include "render/renderer.h"
#include "ui/event_dispatcher.h"
#include "ui/graphics.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_shape.h"

namespace carpark {
namespace {

const Color kPaint{1.0f, 0.0f, 1.0f, 1.0f};  // a colour nothing else in the level has

// Red and blue alike, however lit: not a red stripe seen through the info panel's blue shade.
bool isPaint(Color c) {
    return c.r > 0.05f && c.r > 2.0f * c.g && c.b > 2.0f * c.g && c.b > 0.6f * c.r &&
           c.r > 0.6f * c.b;
}

// The flash's opaque red, however dimly lit.
bool isFlashRed(Color c) {
    return c.r > 0.15f && c.r > 3.0f * std::max(c.g, c.b);
}

float meanBrightness(const Picture& frame) {
    double sum = 0.0;
    int n = 0;
    for (int y = 0; y < frame.height; y += 5)
        for (int x = 0; x < frame.width; x += 5, ++n) {
            const Color c = frame.pixel(x, y);
            sum += (c.r + c.g + c.b) / 3.0f;
        }
    return static_cast<float>(sum / n);
}

// The rows of the frame from the first to the last that shows some of the car's paint (its
// windows, between body and roof, are not in the paint).
int paintRows(const Picture& frame) {
    int first = -1, last = -1;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; x += 2)
            if (isPaint(frame.pixel(x, y))) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

// Points on the painted surfaces a camera from above sees of a hazard drawn as `drawn`: the
// tops of a parked car's bonnet, boot and roof (as vehicle/car_shape.cpp lays them out), the
// top faces of a striped wall's boxes (drawn as the boxes themselves); none for other forms.
std::vector<Vec3> paintedPoints(const Renderer& drawn) {
    std::vector<Vec3> points;
    const SceneObject& object = drawn.object();
    for (const auto& component : object.components()) {
        const auto* box = dynamic_cast<const BoxCollider*>(component.get());
        if (!box || !box->enabled()) continue;
        const WorldShape shape = box->worldShape();
        const Vec3 size = shape.halfExtents * 2.0f;
        auto world = [&](Vec3 local) { return shape.centre + shape.rotation * local; };
        if (drawn.shape == "car") {
            const CarBodyStyle style;
            const float bodyTop = (style.bodyHeight - 0.3f) * size.y;
            const float cabinHeight = style.cabinHeight * size.y;
            const float cabinBack = (style.cabinShift - 0.5f * style.cabinLength) * size.z;
            const float cabinFront = (style.cabinShift + 0.5f * style.cabinLength) * size.z;
            points.push_back(world({0.0f, bodyTop, 0.5f * (cabinFront + 0.5f * size.z)}));
            points.push_back(world({0.0f, bodyTop, 0.5f * (cabinBack - 0.5f * size.z)}));
            points.push_back(world({0.0f, bodyTop + 0.98f * cabinHeight,
                                    (style.cabinShift - 0.04f * style.cabinLength) * size.z}));
            break;
        }
        if (drawn.shape == "stripes")
            for (const Vec2 across : {Vec2(0, 0), Vec2(0.3f, 0.3f), Vec2(-0.3f, -0.3f),
                                      Vec2(0.3f, -0.3f), Vec2(-0.3f, 0.3f)})
                points.push_back(world(Vec3(across.x, 0.5f, across.y) * size));
    }
    return points;
}

const Camera* screenCamera(const Engine& engine) {
    const Camera* seen = nullptr;
    for (const Camera* c : engine.findAll<Camera>())
        if (c->isActiveAndEnabled() && !c->target) seen = c;
    return seen;
}

Camera* cutSceneCamera(const GameManager& manager) {
    SceneObject* holder = manager.cutSceneCam.get();
    return holder ? holder->componentInChildren<Camera>(true) : nullptr;
}

std::optional<Vec2> onScreen(const Camera& camera, Vec3 world, const Window& window) {
    Camera& c = const_cast<Camera&>(camera);
    c.aspect = static_cast<float>(window.width()) / static_cast<float>(window.height());
    const Vec4 clip = camera.projectionMatrix() * camera.worldToCameraMatrix() * Vec4(world, 1);
    if (clip.w <= 0.0f) return std::nullopt;
    const Vec2 ndc = Vec2(clip) / clip.w;
    if (std::abs(ndc.x) > 0.9f || std::abs(ndc.y) > 0.9f) return std::nullopt;
    return Vec2((ndc.x + 1.0f) * 0.5f * static_cast<float>(window.width()),
                (1.0f - ndc.y) * 0.5f * static_cast<float>(window.height()));
}

LevelRunOptions parkingLevel() {
    LevelRunOptions options;
    options.scenes = CARPARK_SOURCE_DIR "/scenes";
    options.mode = 2;
    options.level = 1;
    return options;
}

void paintTheCar(Engine& engine) {
    if (CarController* car = engine.findFirst<CarController>())
        car->object().component<Renderer>()->ownMaterial().color = kPaint;
}

// What the cover was as the frame shown last was drawn, taken before it was drawn.
struct Cover {
    float alpha = 1.0f;
    bool shown = true;
};

Cover coverNow(const GameManager& manager) {
    Cover now;
    if (SceneObject* cover = manager.blackPanel.get()) {
        now.shown = cover->activeInTree();
        now.alpha = cover->component<Image>()->drawnAlpha;
    }
    return now;
}

// The fly-over camera glides while it zooms; held still looking at the car, only the zoom
// changes how large the car is drawn.
void holdStillOnTheCar(Camera& camera, const CarController& car) {
    const Vec3 at = car.transform().position();
    camera.setWorldToCameraMatrix(
        glm::lookAt(at + car.transform().rotation() * Vec3(0.0f, 5.0f, -12.0f), at, Vec3(0, 1, 0)));
}

TEST(ShownFlyOver, TheBlackCoverFadesAwayAtTheLevelsStart) {
    DesktopFrontEnd frontEnd(Window::open({.title = "test", .visible = true}));
    Window* window = frontEnd.window();
    LevelRunOptions options = parkingLevel();
    options.frontEnd = &frontEnd;
    std::optional<Cover> last;
    std::vector<std::pair<Cover, float>> brightness;  // cover state, mean brightness shown
    options.beforeShownFrame = [&](Engine& engine) {
        GameManager* manager = GameManager::Instance.get();
        if (!manager) return true;
        if (last) brightness.emplace_back(*last, meanBrightness(window->capture()));
        last = coverNow(*manager);
        return brightness.empty() || brightness.back().first.shown || engine.clock().gameTime < 2.5;
    };
    LevelRun run(options);
    run.play();

    std::optional<float> covered, halfway, uncovered;
    for (const auto& [cover, shown] : brightness) {
        if (cover.shown && cover.alpha > 0.99f && !covered) covered = shown;
        if (cover.shown && cover.alpha < 0.8f && cover.alpha > 0.4f && !halfway) halfway = shown;
        if (!cover.shown) uncovered = shown;
    }
    ASSERT_TRUE(covered && halfway && uncovered) << "the fade did not run its course";
    EXPECT_LT(*covered, 0.02f) << "the black cover hides the level at the start";
    EXPECT_GT(*halfway, *covered + 0.02f) << "half-way through the fade the level shows through";
    EXPECT_GT(*uncovered, *halfway + 0.02f) << "the cover is gone at the end";
}

// The cover, still fading while the camera zooms, would darken the car's shaded edges out of
// its paint more in the earlier, wider frames: it is taken away here.
TEST(ShownFlyOver, TheZoomNarrowsWhatTheCameraShowsAsItsFieldOfViewSays) {
    DesktopFrontEnd frontEnd(Window::open({.title = "test", .visible = true}));
    Window* window = frontEnd.window();
    LevelRunOptions options = parkingLevel();
    options.frontEnd = &frontEnd;
    bool heldStill = false;                     // the frame shown last
    std::vector<std::pair<float, int>> zoomed;  // field of view drawn with, rows of paint shown
    options.beforeShownFrame = [&](Engine& engine) {
        paintTheCar(engine);
        GameManager* manager = GameManager::Instance.get();
        CarController* car = engine.findFirst<CarController>();
        Camera* fly = manager ? cutSceneCamera(*manager) : nullptr;
        if (!car || !fly) return true;
        // The zoom steps before the render: the field of view now is the one drawn with.
        if (heldStill) zoomed.emplace_back(fly->fieldOfView, paintRows(window->capture()));
        if (SceneObject* cover = manager->blackPanel.get()) cover->setSwitchedOn(false);
        const double t = engine.clock().gameTime;
        heldStill = fly == screenCamera(engine) && t > 1.2 && t < 2.4;
        if (heldStill)
            holdStillOnTheCar(*fly, *car);
        else
            fly->resetWorldToCameraMatrix();
        return t < 2.5;
    };
    LevelRun run(options);
    run.play();

    // The car's drawn height goes as 1 / tan(field of view / 2): narrowed from 60 to about 40
    // degrees, it is drawn about 1.6 times as high.
    std::optional<std::pair<float, int>> wide, narrow;
    for (const auto& [fieldOfView, rows] : zoomed) {
        if (std::abs(fieldOfView - 60.0f) < 0.01f) wide = {fieldOfView, rows};
        if (!narrow || fieldOfView < narrow->first) narrow = {fieldOfView, rows};
    }
    ASSERT_TRUE(wide && narrow && narrow->first < 45.0f) << "no zoom from 60 to 40 degrees seen";
    ASSERT_GT(wide->second, 40) << "the car is not in view";
    const float expected =
        std::tan(glm::radians(wide->first * 0.5f)) / std::tan(glm::radians(narrow->first * 0.5f));
    EXPECT_NEAR(static_cast<float>(narrow->second) / static_cast<float>(wide->second), expected,
                0.05f)
        << "the zoom does not change the car's drawn size as the field of view says";
}

TEST(ShownHitFlash, TheObjectHitFlashesRedAndTheHitCameraIsShownThenThePauseDimsTheView) {
    DesktopFrontEnd frontEnd(Window::open({.title = "test", .visible = true}));
    Window* window = frontEnd.window();
    LevelRunOptions options = parkingLevel();
    options.frontEnd = &frontEnd;
    std::optional<Vec2> hitAt;
    std::optional<int64_t> hitFrame;
    int red = 0, unlit = 0, pictured = 0;
    std::optional<float> playing, paused;
    std::string hitName;
    Color seen{0.0f};
    options.beforeShownFrame = [&](Engine& engine) {
        if (SceneObject* ok = engine.findByPath("/Canvas/InfoPanel/Close");
            ok && ok->activeInTree())
            EventDispatcher::live()->tap(*ok);
        const auto frame = engine.clock().frame;
        if (hitFrame && frame > *hitFrame + 1 && frame < *hitFrame + 120) {
            const Picture shown = window->capture();
            const Color c = shown.pixel(static_cast<int>(hitAt->x), static_cast<int>(hitAt->y));
            (isFlashRed(c) ? red : unlit) += 1;
            seen = c;
            if (const SceneObject* view = engine.findByPath("/Canvas/PlayPanel/HitView");
                view && view->component<PictureImage>()->enabled())
                ++pictured;
        }
        // The driving view is seen undimmed; the pause panel dims it.
        if (hitFrame && frame == *hitFrame + 120) {
            playing = meanBrightness(window->capture());
            EventDispatcher::live()->tap(*engine.findByPath("/Canvas/PlayPanel/Pause"));
        }
        if (hitFrame && frame == *hitFrame + 123) paused = meanBrightness(window->capture());
        if (hitFrame || frame < 400) return !hitFrame || frame < *hitFrame + 124;
        Player_Colliders* sensor = Player_Colliders::Instance.get();
        const Camera* camera = screenCamera(engine);
        if (!sensor || !camera) return true;
        // The hazards nearest the camera first: the least likely to stand behind something.
        std::vector<Renderer*> hazards = engine.findAll<Renderer>();
        const Vec3 eye = camera->transform().position();
        std::stable_sort(hazards.begin(), hazards.end(), [&](Renderer* a, Renderer* b) {
            return distance(a->transform().position(), eye) <
                   distance(b->transform().position(), eye);
        });
        const Picture shown = window->capture();
        for (Renderer* drawn : hazards) {
            SceneObject* object = &drawn->object();
            if (!Player_Colliders::isHazard(object->tag())) continue;
            for (const Vec3 point : paintedPoints(*drawn)) {
                const auto at = onScreen(*camera, point, *window);
                if (!at) continue;
                const Color before = shown.pixel(static_cast<int>(at->x), static_cast<int>(at->y));
                // Not red already (a red band of a wall), and not a window or a tyre of
                // something in front.
                if (isFlashRed(before) || (before.r + before.g + before.b) < 0.45f) continue;
                Contact contact;
                contact.otherObject = object;
                sensor->onContact(contact);
                hitAt = at;
                hitFrame = frame;
                hitName = object->name();
                return true;
            }
        }
        return true;
    };
    LevelRun run(options);
    run.play();
    ASSERT_TRUE(hitFrame) << "no hazard in view to hit";
    EXPECT_GT(red, 10) << "the object hit, " << hitName << ", is not drawn red (last seen "
                       << seen.r << ", " << seen.g << ", " << seen.b << ")";
    EXPECT_GT(unlit, 10) << "the object hit does not flash back to its colour";
    EXPECT_GT(pictured, 100) << "the hit camera's view is not shown while the object flashes";
    ASSERT_TRUE(playing && paused);
    EXPECT_LT(*paused, *playing * 0.6f) << "the pause panel does not dim the driving view";
}

}  // namespace
}  // namespace carpark
