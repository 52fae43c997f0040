/*
 * Checks how a renderer becomes the list of simple shapes that is drawn for it. The helpers put a
 * painted renderer on an object and collect its parts through appendParts; the tests then compare
 * the parts' shape, place, colour, glow and pattern. No frame is run: the parts are worked out
 * from the object's transform, collider, material and components as they stand, so a test changes
 * one of these and asks again to see the effect.
 */
#include "render/scene_parts.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/engine.h"
#include "physics/collider.h"
#include "render/renderer.h"
#include "vehicle/car_body.h"
#include "vehicle/car_controller.h"

namespace carpark {
namespace {

// Gives the renderer a new material of its own, so painting one object leaves the others alone.
// The renderer belongs to the object, and the reference is good for as long as the object keeps
// it.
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

// Column 3 of a model matrix is its translation, the place where the shape's origin lands in the
// world.
Vec3 centreOf(const DrawnPart& p) {
    return Vec3(p.model[3]);
}

// The colour must match exactly and the glow must reach 1, so a lamp that is present but unlit
// does not count.
bool hasLitRearLamp(const std::vector<DrawnPart>& parts, Color lamp) {
    return std::any_of(parts.begin(), parts.end(),
                       [&](const DrawnPart& p) { return p.colour == lamp && p.glow >= 1.0f; });
}

TEST(SceneParts, ACarBodyHasFourWheelsWhereItsPhysicsPutsThemAndLampsThatFollowItsPedalsAndGear) {
    Engine engine;
    SceneObject& car = engine.createObject("Car");
    car.transform().setPosition({10, 1, 5});
    car.addComponent<BoxCollider>().size = {1.8f, 1.25f, 4.2f};
    auto& controller = car.addComponent<CarController>();
    car.addComponent<CarBody>();
    Renderer& renderer = painted(car, {1, 0, 0, 1});
    auto parts = partsOf(renderer);
    EXPECT_EQ(parts[0].colour, Color(1, 0, 0, 1)) << "the body is in the paint";
    EXPECT_NEAR(centreOf(parts[0]).x, 10.0f, 1e-4f);
    EXPECT_NEAR(centreOf(parts[0]).z, 5.0f, 1e-4f);
    std::vector<Vec3> tyres;
    for (const DrawnPart& p : parts)
        if (p.shape == PartShape::wheel && p.model[1][1] > 0.3f) tyres.push_back(centreOf(p));
    ASSERT_EQ(tyres.size(), 4u);
    // The tyres are expected in the order of the controller's wheel numbers, so index w means the
    // same wheel on both sides.
    for (int w = 0; w < 4; ++w)
        EXPECT_LT(distance(tyres[static_cast<std::size_t>(w)], controller.wheelPosition(w)), 1e-4f)
            << "wheel " << w;
    const Color brake{1.0f, 0.08f, 0.06f, 1.0f}, reversing{1, 1, 1, 1};
    EXPECT_FALSE(hasLitRearLamp(parts, brake));
    EXPECT_FALSE(hasLitRearLamp(parts, reversing));
    controller.setInputs({.brake = 1.0f});
    controller.setGear(Gear::reverse);
    // The earlier list is a snapshot; the parts must be asked for again to show the pedal and the
    // gear.
    parts = partsOf(renderer);
    EXPECT_TRUE(hasLitRearLamp(parts, brake));
    EXPECT_TRUE(hasLitRearLamp(parts, reversing));
}

TEST(SceneParts, ANamedShapeDrawsItsFormWhereItsObjectStands) {
    Engine engine;
    SceneObject& slot = engine.createObject("Slot");
    slot.transform().setPosition({4, 0, -6});
    slot.addComponent<BoxCollider>().isTrigger = true;
    Renderer& outline = painted(slot, {1, 0.85f, 0, 1});
    outline.shape = "slot";
    outline.shapeSize = {3, 1, 6};
    const auto lines = partsOf(outline);
    ASSERT_FALSE(lines.empty());
    for (const DrawnPart& p : lines) {
        EXPECT_LT(centreOf(p).y, 0.05f) << "an outline lies on the ground";
        // The slot is 3 wide around x = 4, so a line's centre lies at most 1.5 to either side, and
        // 1.6 leaves 0.1 to spare. Along z, half of 6 is 3, checked against 3.1; the + 6 undoes
        // the slot's position at z = -6.
        EXPECT_LE(std::abs(centreOf(p).x - 4.0f), 1.6f);
        EXPECT_LE(std::abs(centreOf(p).z + 6.0f), 3.1f);
    }
    SceneObject& cone = engine.createObject("Cone");
    cone.addComponent<BoxCollider>().size = {0.6f, 0.75f, 0.6f};
    Renderer& orange = painted(cone, {1, 0.45f, 0, 1});
    orange.shape = "cone";
    const auto coneParts = partsOf(orange);
    EXPECT_TRUE(std::any_of(coneParts.begin(), coneParts.end(),
                            [](const DrawnPart& p) { return p.shape == PartShape::cone; }));
    orange.shape = "no such form";
    EXPECT_EQ(partsOf(orange).front().shape, PartShape::box) << "its collider, as without a name";
}

TEST(SceneParts, AGatePulsesWhileItsMaterialSaysSo) {
    Engine engine;
    SceneObject& point = engine.createObject("Point");
    Renderer& gate = painted(point, {0.1f, 0.75f, 0.95f, 1});
    gate.shape = "gate";
    gate.shapeSize = {6, 3, 1.5f};
    // Works the parts out anew on each call, so it sees the material as it is at that moment.
    auto pulsing = [&] {
        const auto parts = partsOf(gate);
        return std::count_if(parts.begin(), parts.end(),
                             [](const DrawnPart& p) { return p.pattern == PartPattern::glowLine; });
    };
    EXPECT_EQ(pulsing(), 0);
    // Changing the renderer's own material keeps the pulse to this gate, even where a material is
    // shared.
    gate.ownMaterial().setFloat("pulse", 1.0f);
    EXPECT_EQ(pulsing(), 4) << "both posts, the beam and the line on the ground";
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
    // Three things make a part see-through, each tried by itself: a trigger collider, an alpha
    // below 1 and the transparent queue. The trigger alone also changes the alpha, from 1 to
    // kTriggerAlpha; the faded material keeps its 0.49, and the queue leaves 1 as it is.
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
        // Stops before parts[0] is read if the list is empty, and makes sure the checks below
        // speak for the whole object.
        ASSERT_EQ(parts.size(), 1u) << c.what;
        EXPECT_EQ(parts[0].seeThrough, c.seeThrough) << c.what;
        EXPECT_FLOAT_EQ(parts[0].colour.a, c.alpha) << c.what;
    }
}

TEST(SceneParts, TheGroundIsAsphaltAndAnObjectWithoutAColliderIsASphereOfItsScale) {
    Engine engine;
    SceneObject& ground = engine.createObject("Ground");
    ground.addComponent<GroundCollider>();
    const auto floor = partsOf(painted(ground, {0.25f, 0.25f, 0.27f, 1}));
    ASSERT_EQ(floor.size(), 1u);
    EXPECT_EQ(floor[0].pattern, PartPattern::asphalt);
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
