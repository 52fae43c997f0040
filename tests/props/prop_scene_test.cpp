#include <gtest/gtest.h>

#include "level/scene_triggers.h"
#include "log/log.h"
#include "props/mirror_reflection.h"
#include "props/motion.h"
#include "render/particle_system.h"
#include "support/render_test_support.h"

namespace carpark {
namespace {

// A small prop scene built in code: a mirror seen by two cameras, one of them orbiting, a
// swinging sign, a turning wheel and a flame jet, run for 600 frames.
TEST(PropScene, RunsSixHundredFramesWithoutErrors) {
    Engine engine(7);
    logger().clear();
    auto& draws = testing::recordDraws(engine);

    SceneObject& mirror = engine.createObject("Mirror");
    auto material = std::make_shared<Material>();
    material->pictures["_ReflectionTex"] = nullptr;
    mirror.addComponent<Renderer>().materials = {material};
    auto& reflection = mirror.addComponent<MirrorReflection>();

    Camera& main = testing::addCamera(engine, "Main", {0, 2, -6});
    Camera& orbiting = testing::addCamera(engine, "Orbiting", {4, 3, 0});
    orbiting.object().addComponent<Camera_Rotate>().Target = mirror;

    SceneObject& sign = engine.createObject("Sign");
    sign.addComponent<Renderer>();
    auto& swing = sign.addComponent<AnimatioScript>();
    SceneObject& wheel = engine.createObject("Wheel");
    wheel.addComponent<Renderer>();
    wheel.addComponent<WheelRotator>();
    SceneObject& jet = engine.createObject("Jet");
    SceneObject& flame = engine.createObject("Flame", &jet);
    flame.addComponent<ParticleSystem>();
    jet.addComponent<Flame_Capsule_On_Off>().Flame_Particles = &flame;

    for (int frame = 0; frame < 600; ++frame) engine.runFrame(1.0 / 60.0);

    EXPECT_TRUE(logger().errorLines().empty());
    EXPECT_EQ(draws.size(), 600u * 4);  // two cameras and a reflection for each
    EXPECT_EQ(reflection.m_ReflectionCameras.size(), 2u);
    EXPECT_TRUE(reflection.reflectionCameraFor(main) && reflection.reflectionCameraFor(orbiting));
    EXPECT_EQ(material->picture("_ReflectionTex"), reflection.m_ReflectionTexture->colour());
    EXPECT_GE(swing.a, 12);
    EXPECT_LE(swing.a, 280);
    EXPECT_FALSE(flame.switchedOn());  // 10 s in: the flame has burnt 3 s and waits to light again
    EXPECT_NEAR(glm::length(orbiting.transform().position() - Vec3(0, 3, 0)), 4.0f, 1e-3f);
}

}  // namespace
}  // namespace carpark
