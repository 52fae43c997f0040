/*
 * Builds small scenes in code and checks what cameras, materials, render targets, particle systems
 * and animators make of them. The camera tests hook a draw recorder or a counting component into
 * the engine before the first frame, step frames by hand with runFrame, and then read the recorded
 * draws, the counters or the target's pixels. The matrix and material tests call the objects
 * directly and need no frame. The logger is reached without an engine and outlives each test, so a
 * test that counts error lines clears it first.
 */
#include <gtest/gtest.h>

#include "log/log.h"
#include "render/animator.h"
#include "render/camera_picture.h"
#include "render/particle_system.h"
#include "support/render_test_support.h"
#include "types/codec.h"
#include "ui/graphics.h"

namespace carpark {
namespace {

using testing::addCamera;
using testing::Draw;

// One row of the visibility table: how an object is set up, and how many times its counter should
// be called.
struct Seen {
    const char* name;
    int layer;
    bool active;
    bool rendererEnabled;
    int renderers;
    std::size_t expectedCalls;  // per frame, with two cameras seeing every layer but 3
};

TEST(CameraRender, BeforeRenderRunsOncePerCameraForWhatEachCameraSees) {
    Engine engine;
    auto& draws = testing::recordDraws(engine);
    addCamera(engine, "Main");
    // Clears bit 3 and leaves the other bits set, so Side misses layer 3 alone while Main still
    // sees it.
    addCamera(engine, "Side").cullingMask = ~(1 << 3);
    // Calls count once per object and camera, not per renderer: two renderers still give 2 calls,
    // and an object without a renderer gives 0 although its counter is active.
    const Seen table[] = {
        {"plain", 0, true, true, 1, 2},
        {"two renderers", 0, true, true, 2, 2},
        {"hidden layer for Side", 3, true, true, 1, 1},
        {"inactive", 0, false, true, 1, 0},
        {"renderer off", 0, true, false, 1, 0},
        {"no renderer", 0, true, true, 0, 0},
    };
    std::vector<testing::BeforeRenderCounter*> counters;
    for (const auto& row : table) {
        SceneObject& o = engine.createObject(row.name);
        o.setLayer(row.layer);
        for (int i = 0; i < row.renderers; ++i)
            o.addComponent<Renderer>().setEnabled(row.rendererEnabled);
        // Pushed in table order, so counters[i] belongs to table[i]. The addresses are kept while
        // more objects are made, which relies on a component staying where it was created.
        counters.push_back(&o.addComponent<testing::BeforeRenderCounter>());
        o.setSwitchedOn(row.active);
    }
    engine.runFrame(0.02);
    for (std::size_t i = 0; i < std::size(table); ++i)
        EXPECT_EQ(counters[i]->cameras.size(), table[i].expectedCalls) << table[i].name;
    // An ASSERT, because the next lines index draws[0] and draws[1] and a missing draw must end
    // the test before that.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].visible, 4u);  // plain, both renderers, the hidden-layer one
    // Side loses the layer 3 renderer: 1 from the plain row and 2 from the second make 3. The
    // inactive, switched-off and empty rows add nothing to either camera.
    EXPECT_EQ(draws[1].visible, 3u);
}

// The frame skips a disabled camera, but a direct render() call still draws with it. One recorder
// serves both halves, so the step from 0 draws to 1 comes from that call alone.
TEST(CameraRender, DisabledCameraRendersOnlyOnRequest) {
    Engine engine;
    auto& draws = testing::recordDraws(engine);
    Camera& camera = addCamera(engine, "Quiet");
    camera.setEnabled(false);
    engine.runFrame(0.02);
    EXPECT_TRUE(draws.empty());
    camera.render();
    EXPECT_EQ(draws.size(), 1u);
}

TEST(CameraRender, ComponentThatThrowsIsLoggedAndTheRenderGoesOn) {
    struct Failing : Component {
        void onBeforeRender(Camera&) override { throw std::runtime_error("broken shader"); }
    };
    Engine engine;
    // Error lines left by an earlier test would otherwise be counted in the size check at the end.
    logger().clear();
    auto& draws = testing::recordDraws(engine);
    addCamera(engine, "Main");
    SceneObject& o = engine.createObject("Broken");
    o.addComponent<Renderer>();
    o.addComponent<Failing>();
    // Sits on the same object as Failing, so its one recorded call shows that the exception costs
    // neither this component its turn nor the camera its draw.
    auto& counter = o.addComponent<testing::BeforeRenderCounter>();
    engine.runFrame(0.02);
    EXPECT_EQ(counter.cameras.size(), 1u);
    EXPECT_EQ(draws.size(), 1u);
    ASSERT_EQ(logger().errorLines().size(), 1u);
    EXPECT_NE(logger().errorLines()[0].find("broken shader"), std::string::npos);
}

TEST(CameraRender, HeadlessTargetTakesTheClearColourOnlyWhenTheCameraClears) {
    Engine engine;
    Camera& clearing = addCamera(engine, "Clearing");
    Camera& keeping = addCamera(engine, "Keeping");
    const Color red{1, 0, 0, 1};
    // Both cameras get the same background and a target of the same size, which leaves the clear
    // mode set below as the only difference.
    for (Camera* c : {&clearing, &keeping}) {
        c->target = makeRenderTarget(4, 2, 16);
        c->backgroundColor = red;
    }
    clearing.clearMode = ClearMode::solidColour;
    keeping.clearMode = ClearMode::depthOnly;
    engine.runFrame(0.02);
    // Pixel (3, 1) is the far corner of a 4 by 2 picture, so a fill that stops short of the last
    // column or row is caught too.
    EXPECT_EQ(readPicture(*clearing.target).pixel(3, 1), red);
    // Clearing depth alone leaves the colour as the target was made, transparent black, and the
    // red background is not used.
    EXPECT_EQ(readPicture(*keeping.target).pixel(3, 1), Color(0, 0, 0, 0));
}

// The render system keeps its cameras as they are made; a frame still renders them in scene
// order, whatever the order they were made in, and forgets a destroyed one.
TEST(CameraRender, CamerasRenderInSceneOrderAndADestroyedOneIsForgotten) {
    Engine engine;
    auto& draws = testing::recordDraws(engine);
    // Made first, so it leads the scene order, though its camera is added last.
    SceneObject& first = engine.createObject("First");
    addCamera(engine, "Second");
    Camera& gone = addCamera(engine, "Third");
    // As a child of First it follows its parent directly in scene order, ahead of Second, even
    // though it is made after Third.
    SceneObject& late = engine.createObject("Late", &first);
    late.addComponent<Camera>();
    first.addComponent<Camera>();  // made after its child's, drawn before it
    engine.runFrame(0.02);
    std::vector<std::string> order;
    for (const Draw& d : draws) order.push_back(d.camera);
    EXPECT_EQ(order, (std::vector<std::string>{"First", "Late", "Second", "Third"}));
    engine.destroy(gone.object());
    // The frame in which the camera goes is not judged: its draws are cleared, and the one after
    // it must show three.
    engine.runFrame(0.02);
    draws.clear();
    engine.runFrame(0.02);
    EXPECT_EQ(draws.size(), 3u);
    // The kept list has to shrink from four to three as well; skipping the destroyed camera while
    // drawing would not be enough.
    EXPECT_EQ(RenderSystem::of(engine).cameras().size(), 3u);
}

// A camera picture shows the first live camera, in scene order, drawing into a target of its
// name; none while none does. A headless run that draws nothing leaves the picture unmade until
// then, and the picture is transparent black when it is made.
TEST(CameraRender, CameraPictureShowsTheFirstLiveCameraOfItsTargetName) {
    Engine engine;
    Camera& back = addCamera(engine, "Back");
    Camera& front = addCamera(engine, "Front");
    back.target = makeRenderTarget(4, 2, 16);
    front.target = makeRenderTarget(4, 2, 16);
    // Two targets share one name, so the picture has two candidates and must choose by scene order
    // and by which camera is live.
    back.target->name = front.target->name = "RearView";
    SceneObject& screen = engine.createObject("Screen");
    auto& image = screen.addComponent<PictureImage>();
    screen.addComponent<CameraPicture>().targetName = "RearView";
    engine.runFrame(0.02);
    EXPECT_EQ(image.picture, back.target->colour());
    // Disabling the component here and switching off the whole object further down are two ways
    // for a camera to stop being live, and each must take it out of the choice.
    back.setEnabled(false);
    engine.runFrame(0.02);
    EXPECT_EQ(image.picture, front.target->colour());
    front.object().setSwitchedOn(false);
    engine.runFrame(0.02);
    // With neither camera live the image loses its picture and is disabled, so the last view does
    // not stay on the screen.
    EXPECT_EQ(image.picture, nullptr);
    EXPECT_FALSE(image.enabled());
    // Nothing has drawn into this target; reading it is what makes its picture. Pixel (2, 0) is
    // the last one of a 3 by 1 picture.
    EXPECT_EQ(readPicture(*makeRenderTarget(3, 1, 0)).pixel(2, 0), Color(0, 0, 0, 0));
}

TEST(CameraMatrices, ViewLooksAlongTheObjectsForwardAxis) {
    Engine engine;
    Camera& camera = addCamera(engine, "Main", {1, 2, 3});
    camera.transform().setEulerAngles({0, 90, 0});  // forward is +X
    // The point lies 5 units along +X from the camera: (6, 2, 3) - (1, 2, 3) = (5, 0, 0). View
    // space looks down its negative z axis, so a point straight ahead comes out at (0, 0, -5).
    const Vec4 ahead = camera.worldToCameraMatrix() * Vec4(6, 2, 3, 1);
    EXPECT_NEAR(ahead.x, 0, 1e-5);
    EXPECT_NEAR(ahead.y, 0, 1e-5);
    EXPECT_NEAR(ahead.z, -5, 1e-5);
}

// The vertical field is what projection row 1 scales by: 1 / tan(field / 2).
TEST(CameraMatrices, APortraitViewTakesThePortraitFieldWhereOneIsSet) {
    // The aspect is width over height, and a portraitField of 0 stands for none being set.
    struct Case {
        const char* view;
        float aspect;
        float portraitField;
        float expectedField;
    };
    // The portrait field applies below an aspect of 1: 9/16 takes 90 degrees, which gives 1 /
    // tan(45) = 1, while a square view at exactly 1 keeps the ordinary 60, which gives 1 /
    // tan(30), about 1.732.
    const Case cases[] = {
        {"landscape", 16.0f / 9.0f, 90.0f, 60.0f},
        {"portrait", 9.0f / 16.0f, 90.0f, 90.0f},
        {"portrait without a portrait field", 9.0f / 16.0f, 0.0f, 60.0f},
        {"square", 1.0f, 90.0f, 60.0f},
    };
    Engine engine;
    Camera& camera = addCamera(engine, "Main");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        camera.portraitFieldOfView = c.portraitField;
        const Mat4 projection = camera.projectionFor(c.aspect);
        EXPECT_NEAR(projection[1][1], 1.0f / std::tan(glm::radians(c.expectedField) / 2.0f), 1e-4);
        // The x scale is the y scale divided by the aspect, which keeps shapes in proportion: at
        // 16/9 and 60 degrees, 1.732 / 1.778 is about 0.974.
        EXPECT_NEAR(projection[0][0], projection[1][1] / c.aspect, 1e-4);
    }
}

TEST(CameraMatrices, ObliqueProjectionPutsTheClipPlaneOnTheNearPlane) {
    Engine engine;
    for (bool orthographic : {false, true}) {
        Camera& camera = addCamera(engine, "Main");
        camera.orthographic = orthographic;
        const Vec3 normal = glm::normalize(Vec3(0.3f, 0.5f, 1.0f));
        // A negative z puts the point ahead of the camera, since the plane is given in view space.
        const Vec3 onPlane{0.5f, -0.2f, -4.0f};
        // The plane is stored as its normal and an offset d, with dot(normal, p) + d = 0 for a
        // point p on it. Taking d from onPlane puts that point on the plane by construction.
        const Vec4 plane(normal, -glm::dot(normal, onPlane));
        const Mat4 oblique = camera.obliqueProjection(plane);
        // The cross product is at right angles to the normal, so a step along it stays in the
        // plane. This tests onPlane itself and a second point one unit away.
        for (Vec3 along : {Vec3(0.0f), glm::normalize(glm::cross(normal, Vec3(1, 0, 0)))}) {
            const Vec4 clip = oblique * Vec4(onPlane + along, 1.0f);
            // After the divide by w, a depth of -1 is the near plane in OpenGL's clip range, so
            // whatever lies on the plane sits right at the edge of being clipped.
            EXPECT_NEAR(clip.z / clip.w, -1.0f, 1e-4)
                << (orthographic ? "orthographic" : "perspective");
        }
    }
}

TEST(Materials, OwnCopyLeavesTheSharedMaterialAlone) {
    Engine engine;
    auto shared = std::make_shared<Material>();
    shared->color = {1, 0, 0, 1};
    SceneObject& a = engine.createObject("A");
    SceneObject& b = engine.createObject("B");
    auto& ra = a.addComponent<Renderer>();
    auto& rb = b.addComponent<Renderer>();
    // Both renderers point at the same material, so a change that leaked through ra's copy would
    // show up in shared and in rb.
    ra.materials = {shared};
    rb.materials = {shared};
    Material& own = ra.ownMaterial();
    own.color = {0, 1, 0, 1};
    // A second call must hand back the same copy; copying again would lose changes made through
    // the earlier reference.
    EXPECT_EQ(&ra.ownMaterial(), &own);
    EXPECT_EQ(shared->color, Color(1, 0, 0, 1));
    EXPECT_EQ(rb.material(), shared.get());
    ra.materials = {shared};  // replaced by the scene: a new copy is due
    // If the renderer still took the slot for its own after the replacement, it would hand out the
    // shared material, and the next change would reach rb too.
    EXPECT_NE(&ra.ownMaterial(), shared.get());
}

TEST(Materials, PropertiesKeywordsAndInterpolation) {
    Material from, to, m;
    from.color = {0, 0, 0, 1};
    to.color = {1, 1, 1, 0};
    from.floats = {{"_Glossiness", 0.0f}, {"_OnlyFrom", 3.0f}};
    to.floats = {{"_Glossiness", 1.0f}};
    // A quarter of the way, a colour channel is 0 + 0.25 * (1 - 0) = 0.25 and alpha is 1 + 0.25 *
    // (0 - 1) = 0.75.
    m.lerp(from, to, 0.25f);
    EXPECT_EQ(m.color, Color(0.25f, 0.25f, 0.25f, 0.75f));
    EXPECT_FLOAT_EQ(m.getFloat("_Glossiness"), 0.25f);
    // A float held by one side only is not blended: 3 * 0.75 would give 2.25, yet it reads 0, like
    // a name that was not set.
    EXPECT_FLOAT_EQ(m.getFloat("_OnlyFrom"), 0.0f);
    // A step above 1 is held at 1, so the result is exactly the second material and not a colour
    // beyond it.
    m.lerp(from, to, 7.0f);
    EXPECT_EQ(m.color, to.color);

    EXPECT_EQ(m.getInt("_ZWrite"), 0);
    // The second enable must leave no duplicate behind: after a single disable only _ALPHATEST_ON
    // remains.
    m.enableKeyword("_ALPHABLEND_ON");
    m.enableKeyword("_ALPHABLEND_ON");
    m.enableKeyword("_ALPHATEST_ON");
    m.disableKeyword("_ALPHABLEND_ON");
    EXPECT_EQ(m.keywords, std::vector<std::string>{"_ALPHATEST_ON"});
}

TEST(Materials, SceneFormRoundTripsWithPictureSlots) {
    const json doc =
        json::parse(R"({"name": "Mirror", "ints": {"_ZWrite": 1}, "floats": {"_Cutoff": 0.5},
        "keywords": ["_ALPHATEST_ON"], "color": {"r": 1, "g": 0.5, "b": 0, "a": 1}, "renderQueue": 2450,
        "pictures": ["_ReflectionTex"]})");
    MaterialRef m = Codec<MaterialRef>::read(doc);
    EXPECT_EQ(m->getInt("_ZWrite"), 1);
    // The document lists slot names, not pictures. The slot therefore exists while it is still
    // empty, which is how hasPicture can be true when picture gives nothing.
    EXPECT_TRUE(m->hasPicture("_ReflectionTex"));
    EXPECT_FALSE(m->picture("_ReflectionTex"));
    // Compares whole documents, so a key lost or added on the way through the material fails here,
    // the empty slot's name included.
    EXPECT_EQ(Codec<MaterialRef>::write(m), doc);
    EXPECT_THROW(Codec<MaterialRef>::read(json::parse(R"({"ints": {"_ZWrite": "one"}})")),
                 ConversionError);
}

TEST(RenderTargets, SceneFormRejectsBadSizes) {
    // In turn: a zero width, a height that is too large, a missing width, and an array where an
    // object is expected.
    const char* bad[] = {R"({"width": 0, "height": 4})", R"({"width": 4, "height": 9000})",
                         R"({"height": 4})", R"([4, 4])"};
    for (const char* doc : bad)
        EXPECT_THROW(Codec<RenderTargetRef>::read(json::parse(doc)), ConversionError) << doc;
    auto target = Codec<RenderTargetRef>::read(
        json::parse(R"({"name": "Shot", "width": 8, "height": 2, "depthBits": 24})"));
    EXPECT_EQ(target->width(), 8);
    EXPECT_EQ(target->depthBits, 24);
    // Asked for from code instead of from a document, a bad size is an invalid_argument and not a
    // ConversionError.
    EXPECT_THROW(makeRenderTarget(-1, 5, 0), std::invalid_argument);
}

TEST(ParticleSystems, PlayWhileTheirObjectIsShown) {
    Engine engine;
    SceneObject& flame = engine.createObject("Flame");
    auto& particles = flame.addComponent<ParticleSystem>();
    // No frame runs in this test: playing follows at once when the component is added and when its
    // object is switched.
    EXPECT_TRUE(particles.playing);
    flame.setSwitchedOn(false);
    EXPECT_FALSE(particles.playing);
    // Set while the object is hidden, so showing it again no longer starts the particles and an
    // explicit Play is needed.
    particles.playOnShown = false;
    flame.setSwitchedOn(true);
    EXPECT_FALSE(particles.playing);
    particles.Play();
    EXPECT_TRUE(particles.playing);
}

TEST(Animators, PlayKnownStatesAndReportUnknownOnes) {
    Engine engine;
    logger().clear();
    auto& animator = engine.createObject("Rig").addComponent<Animator>();
    animator.states = {"MainToGarage", "GarageToMain"};
    animator.Play("MainToGarage");
    animator.Play("Nowhere");
    // The unknown name leaves the current state in place and costs one error line that quotes it.
    EXPECT_EQ(animator.state, "MainToGarage");
    ASSERT_EQ(logger().errorLines().size(), 1u);
    EXPECT_NE(logger().errorLines()[0].find("\"Nowhere\""), std::string::npos);
    // A parameter that was not set before reads as false and needs no declaration.
    EXPECT_FALSE(animator.GetBool("grg"));
    animator.SetBool("grg", true);
    EXPECT_TRUE(animator.GetBool("grg"));
}

}  // namespace
}  // namespace carpark
