#include "render/scene_parts.h"

#include <gtest/gtest.h>

#include "core/engine.h"
#include "physics/collider.h"
#include "render/renderer.h"
#include "vehicle/car_controller.h"

namespace carpark {
namespace {

Renderer& painted(SceneObject& o, Color colour, int queue = Material::kShaderQueue) {
    auto material = std::make_shared<Material>();
    material->color = colour;
    material->renderQueue = queue;
    Renderer& r = o.addComponent<Renderer>();
    r.materials.push_back(material);
    return r;
}

std::vector<DrawnPart> partsOf(const Renderer& r) {
    std::vector<DrawnPart> parts;
    appendParts(r, parts);
    return parts;
}

Vec3 centreOf(const DrawnPart& p) {
    return Vec3(p.model[3]);
}

TEST(SceneParts, ACarIsABodyACabinAndFourWheelsWhereItsPhysicsPutsThem) {
    Engine engine;
    SceneObject& car = engine.createObject("Car");
    car.transform().setPosition({10, 1, 5});
    car.addComponent<BoxCollider>().size = {1.8f, 1.25f, 4.2f};
    car.addComponent<CarController>();
    const auto parts = partsOf(painted(car, {1, 0, 0, 1}));
    ASSERT_EQ(parts.size(), 6u);
    EXPECT_EQ(parts[0].colour, Color(1, 0, 0, 1));
    EXPECT_NEAR(centreOf(parts[0]).x, 10.0f, 1e-4f);
    EXPECT_NEAR(centreOf(parts[0]).z, 5.0f, 1e-4f);
    const CarController& controller = *car.component<CarController>();
    for (int w = 0; w < 4; ++w) {
        EXPECT_EQ(parts[static_cast<std::size_t>(2 + w)].shape, PartShape::wheel);
        const Vec3 at = centreOf(parts[static_cast<std::size_t>(2 + w)]);
        EXPECT_LT(distance(at, controller.wheelPosition(w)), 1e-4f) << "wheel " << w;
    }
}

TEST(SceneParts, TriggersAndTransparentMaterialsAreSeeThroughSolidsAreNot) {
    struct Case {
        const char* what;
        bool trigger;
        Color colour;
        int queue;
        bool seeThrough;
        float alpha;
    };
    const Case cases[] = {
        {"solid barrier", false, {1, 0, 0, 1}, Material::kShaderQueue, false, 1.0f},
        {"trigger volume", true, {1, 1, 0, 1}, Material::kShaderQueue, true, kTriggerAlpha},
        {"faded material", false, {1, 1, 1, 0.49f}, Material::kShaderQueue, true, 0.49f},
        {"transparent queue", false, {1, 1, 1, 1}, kTransparentQueue, true, 1.0f},
    };
    for (const Case& c : cases) {
        Engine engine;
        SceneObject& o = engine.createObject("Piece");
        o.addComponent<BoxCollider>().isTrigger = c.trigger;
        const auto parts = partsOf(painted(o, c.colour, c.queue));
        ASSERT_EQ(parts.size(), 1u) << c.what;
        EXPECT_EQ(parts[0].seeThrough, c.seeThrough) << c.what;
        EXPECT_FLOAT_EQ(parts[0].colour.a, c.alpha) << c.what;
    }
}

TEST(SceneParts, TheGroundHasAGridAndAnObjectWithoutAColliderIsASphereOfItsScale) {
    Engine engine;
    SceneObject& ground = engine.createObject("Ground");
    ground.addComponent<GroundCollider>();
    const auto floor = partsOf(painted(ground, {0.25f, 0.25f, 0.27f, 1}));
    ASSERT_EQ(floor.size(), 1u);
    EXPECT_GT(floor[0].gridStep, 0.0f);
    EXPECT_LE(centreOf(floor[0]).y, 0.0f) << "the ground's top is at height 0";

    SceneObject& dune = engine.createObject("Dune");
    dune.transform().setLocalScale({12, 6, 12});
    const auto parts = partsOf(painted(dune, {0.9f, 0.75f, 0.5f, 1}));
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].shape, PartShape::sphere);
    EXPECT_NEAR(parts[0].model[1][1], 3.0f, 1e-4f);  // radius 1 shape: half the scale
}

}  // namespace
}  // namespace carpark
