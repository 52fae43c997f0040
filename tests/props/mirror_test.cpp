/*
 * Runs mirrors and still captures through whole engine frames and checks the matrices, cameras,
 * pictures and log lines they leave behind. The mirror tests share a fixture that records draws
 * and tells a reflection from an ordinary draw by its inverted culling. A test builds its scene,
 * runs a frame and then looks, because the reflection picture and cameras come into being during
 * the frame.
 */
#include <gtest/gtest.h>

#include "log/log.h"
#include "props/mirror_reflection.h"
#include "props/screen_shoot_capture.h"
#include "render/picture_display.h"
#include "support/render_test_support.h"

namespace carpark {
namespace {

using testing::addCamera;

struct MirrorFixture : ::testing::Test {
    Engine engine;
    // Recording starts before a test adds its cameras, and the reference sees the draws of later
    // frames. The member must stay below engine, which its initialiser uses.
    std::vector<testing::Draw>& draws = testing::recordDraws(engine);
    MaterialRef mirrorMaterial = std::make_shared<Material>();
    MaterialRef plainMaterial = std::make_shared<Material>();

    // The key alone, with a null picture, marks this material as wanting the reflection;
    // plainMaterial lacks the key and must stay without it.
    MirrorFixture() { mirrorMaterial->pictures["_ReflectionTex"] = nullptr; }

    MirrorReflection& addMirror(const std::string& name, Vec3 position, Vec3 euler) {
        SceneObject& o = engine.createObject(name);
        o.transform().setPosition(position);
        o.transform().setEulerAngles(euler);
        o.addComponent<Renderer>().materials = {mirrorMaterial, plainMaterial};
        return o.addComponent<MirrorReflection>();
    }
    // A reflection turns the winding of triangles round, so its draws carry inverted culling and
    // can be counted apart from the camera's own.
    std::size_t reflectionDraws() const {
        return static_cast<std::size_t>(
            std::count_if(draws.begin(), draws.end(), [](auto& d) { return d.invertCulling; }));
    }
};

// The rows are written as on paper, while glm stores columns first, hence actual[c][r].
void expectMatrixNear(const Mat4& actual, const float (&rows)[4][4]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual[c][r], rows[r][c], 1e-4f) << "row " << r << " column " << c;
}

TEST_F(MirrorFixture, TiltedPlaneGivesTheHandComputedMatrices) {
    // Up axis tilted 45 degrees about x: n = (0, √½, √½); p = (0, 1, 0); d = −√½ − 0.07.
    MirrorReflection& mirror = addMirror("Mirror", {0, 1, 0}, {45, 0, 0});
    Camera& camera = addCamera(engine, "Main", {0, 3, -5});
    engine.runFrame(0.02);

    const float k = 2 * 0.70710678f * 0.77710678f;  // −2·b·d = −2·c·d
    // An entry of the linear part is the identity's minus twice the product of two parts of n:
    // with b = c = √½ the diagonal gives 1 − 2·½ = 0 and the off-diagonal −2·½ = −1; k is about
    // 1.099.
    const float reflection[4][4] = {{1, 0, 0, 0}, {0, 0, -1, k}, {0, -1, 0, k}, {0, 0, 0, 1}};
    const Vec3 n = mirror.transform().up();
    expectMatrixNear(
        MirrorReflection::reflectionMatrix(Vec4(n, -glm::dot(n, Vec3(0, 1, 0)) - 0.07f)),
        reflection);

    Camera* reflected = mirror.reflectionCameraFor(camera);
    ASSERT_NE(reflected, nullptr);
    Mat4 r(1.0f);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) r[column][row] = reflection[row][column];
    // A world point is mirrored first and viewed second, so r stands on the right.
    const Mat4 expectedView = camera.worldToCameraMatrix() * r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR(reflected->worldToCameraMatrix()[c][row], expectedView[c][row], 1e-4f);
    EXPECT_EQ(reflected->transform().position(), camera.transform().position());

    // Points on the pushed-out plane land on the reflection's near plane.
    const Vec3 q = Vec3(0, 1, 0) + n * 0.07f;
    // Three points not on one line fix the plane; n has no x part, so the x axis and its cross
    // product with n both lie in the plane.
    for (Vec3 along : {Vec3(0.0f), Vec3(1, 0, 0), glm::cross(n, Vec3(1, 0, 0))}) {
        const Vec4 clip = reflected->projectionMatrix() * reflected->worldToCameraMatrix() *
                          Vec4(q + along, 1.0f);
        EXPECT_NEAR(clip.z / clip.w, -1.0f, 1e-3f);
    }
    EXPECT_EQ(reflected->cullingMask, ~(1 << MirrorReflection::kWaterLayer));
    EXPECT_EQ(reflected->target, mirror.m_ReflectionTexture);
}

TEST_F(MirrorFixture, ReflectionPictureIsMadeOnceAndShownByMaterialsThatAskForIt) {
    MirrorReflection& mirror = addMirror("Mirror", {0, 0, 0}, {0, 0, 0});
    addCamera(engine, "Main", {0, 2, -4});
    engine.runFrame(0.02);
    // Held until the second frame has run, so that a new target could not reuse the address and
    // compare equal.
    RenderTargetRef texture = mirror.m_ReflectionTexture;
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->name, "__MirrorReflection" + std::to_string(mirror.slot()));
    EXPECT_EQ(texture->width(), 256);
    EXPECT_EQ(texture->depthBits, 16);
    EXPECT_TRUE(texture->powerOfTwo && texture->notSaved);
    EXPECT_EQ(mirrorMaterial->picture("_ReflectionTex"), texture->colour());
    EXPECT_FALSE(plainMaterial->hasPicture("_ReflectionTex"));
    engine.runFrame(0.02);
    EXPECT_EQ(mirror.m_ReflectionTexture, texture);
    EXPECT_EQ(RenderSystem::of(engine).pixelLightCount, 4);
    EXPECT_FALSE(RenderSystem::of(engine).invertCulling);
}

TEST_F(MirrorFixture, TextureSizeChangeReplacesThePictureAtTheNextRender) {
    MirrorReflection& mirror = addMirror("Mirror", {0, 0, 0}, {0, 0, 0});
    addCamera(engine, "Main", {0, 2, -4});
    engine.runFrame(0.02);
    // A weak pointer keeps nothing alive: it expires once the mirror and whatever else owned the
    // 256 target have let go.
    std::weak_ptr<RenderTarget> old = mirror.m_ReflectionTexture;
    mirror.m_TextureSize = 128;
    engine.runFrame(0.02);
    EXPECT_TRUE(old.expired());
    EXPECT_EQ(mirror.m_ReflectionTexture->width(), 128);
    EXPECT_EQ(mirror.m_OldReflectionTextureSize, 128);
    EXPECT_EQ(mirrorMaterial->picture("_ReflectionTex"), mirror.m_ReflectionTexture->colour());
}

TEST_F(MirrorFixture, TwoCamerasKeepTwoReflectionCamerasEachRenderedOncePerFrame) {
    MirrorReflection& mirror = addMirror("Mirror", {0, 0, 0}, {0, 0, 0});
    Camera& main = addCamera(engine, "Main", {0, 2, -4});
    Camera& side = addCamera(engine, "Side", {3, 2, 0});
    for (int frame = 1; frame <= 3; ++frame) {
        draws.clear();
        engine.runFrame(0.02);
        EXPECT_EQ(reflectionDraws(), 2u);
    }
    ASSERT_EQ(mirror.m_ReflectionCameras.size(), 2u);
    Camera* forMain = mirror.reflectionCameraFor(main);
    Camera* forSide = mirror.reflectionCameraFor(side);
    ASSERT_TRUE(forMain && forSide);
    EXPECT_NE(forMain, forSide);
    EXPECT_EQ(forMain->object().name(), "Mirror Refl Camera id" + std::to_string(mirror.slot()) +
                                            " for " + std::to_string(main.slot()));
    // Disabled, yet the mirror renders through it, as the draws counted above show.
    EXPECT_FALSE(forMain->enabled());
}

TEST_F(MirrorFixture, MirrorSeenInAReflectionIsNotRenderedAgain) {
    addMirror("Floor", {0, 0, 0}, {0, 0, 0});
    // Turned −90 degrees about x, the wall's up axis points to −z, so it faces both the camera and
    // the floor.
    addMirror("Wall", {0, 0, 5}, {-90, 0, 0});
    addCamera(engine, "Main", {0, 2, -4});
    engine.runFrame(0.02);
    EXPECT_EQ(draws.size(), 3u);  // the camera and one reflection per mirror
    EXPECT_EQ(reflectionDraws(), 2u);
    // The flag is static: left set, it would carry over to other mirrors and later frames.
    EXPECT_FALSE(MirrorReflection::s_InsideRendering);
}

TEST_F(MirrorFixture, DisablingReleasesThePictureAndTheReflectionCameras) {
    MirrorReflection& mirror = addMirror("Mirror", {0, 0, 0}, {0, 0, 0});
    addCamera(engine, "Main", {0, 2, -4});
    engine.runFrame(0.02);
    Ref<SceneObject> reflectionObject = mirror.m_ReflectionCameras.front().second->object();
    mirror.setEnabled(false);
    EXPECT_FALSE(mirror.m_ReflectionTexture);
    EXPECT_TRUE(mirror.m_ReflectionCameras.empty());
    draws.clear();
    engine.runFrame(0.02);
    // The object is looked for after another frame, whereas the picture and the list are gone as
    // soon as the mirror is disabled.
    EXPECT_FALSE(reflectionObject);
    EXPECT_EQ(reflectionDraws(), 0u);
}

TEST_F(MirrorFixture, FailedReflectionIsLoggedAndLeavesOtherMirrorsWorking) {
    logger().clear();
    MirrorReflection& broken = addMirror("Broken", {0, 0, 0}, {0, 0, 0});
    broken.m_TextureSize = 0;
    addMirror("Fine", {0, 0, 5}, {-90, 0, 0});
    addCamera(engine, "Main", {0, 2, -4});
    engine.runFrame(0.02);
    EXPECT_EQ(logger().errorLines().size(), 1u);
    EXPECT_EQ(reflectionDraws(), 1u);
    // The failing path has to restore the shared state too, or the damage would reach the next
    // mirror and camera.
    EXPECT_FALSE(MirrorReflection::s_InsideRendering);
    EXPECT_EQ(RenderSystem::of(engine).pixelLightCount, 4);
}

class PictureSink : public Component, public PictureDisplay {
public:
    std::vector<PictureRef> shown;
    void showPicture(PictureRef picture) override { shown.push_back(std::move(picture)); }
};

TEST(StillPicture, OneRequestGivesOnePictureThroughPng) {
    Engine engine;
    auto& sink = engine.createObject("RawImage").addComponent<PictureSink>();
    Camera& camera = addCamera(engine, "Shot");
    camera.clearMode = ClearMode::solidColour;
    camera.backgroundColor = {1, 0, 0, 1};
    auto& capture = camera.object().addComponent<ScreenShootCapture>();
    capture.targetImg = sink;
    EXPECT_EQ(capture.myCamera.get(), &camera);
    // No request is made by hand before this frame: a fresh capture takes a 1000 × 1000 picture by
    // itself.
    engine.runFrame(0.02);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0]->width, 1000);
    EXPECT_EQ(sink.shown[0]->height, 1000);
    // The far corner shows that the clear covered the full size.
    EXPECT_EQ(sink.shown[0]->pixel(999, 999), Color(1, 0, 0, 1));
    EXPECT_FALSE(camera.target);
    EXPECT_FALSE(capture.takeScreenShotOnNexFrame);

    capture.TakeScreenShot(8, 4);
    std::weak_ptr<RenderTarget> first = camera.target;
    // A second request before the next frame replaces the first one's target, so the two give one
    // picture, 16 wide.
    capture.TakeScreenShot(16, 2);
    EXPECT_TRUE(first.expired());
    engine.runFrame(0.02);
    engine.runFrame(0.02);
    ASSERT_EQ(sink.shown.size(), 2u);
    EXPECT_EQ(sink.shown[1]->width, 16);
}

}  // namespace
}  // namespace carpark
