// Patches of ice and soft sand: the scene's ground takes a patch's hold while the player's car is
// on it, the last patch entered wins where two overlap, and the ground is put back once the car
// has left them all.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "level/ground_surface.h"
#include "physics/collider.h"
#include "vehicle/car_builder.h"
#include "vehicle/car_controller.h"

namespace carpark {
namespace {

void addPatch(Engine& engine, float z, float grip, float looseness) {
    SceneObject& o = engine.createObject("Patch", nullptr, true);
    o.transform().setPosition(Vec3(0, 0.3f, z));
    auto& box = o.addComponent<BoxCollider>();
    box.size = Vec3(6, 0.6f, 6);
    box.isTrigger = true;
    auto& patch = o.addComponent<GroundPatch>();
    patch.grip = grip;
    patch.looseness = looseness;
    engine.bringToLife(o);
}

struct Hold {
    float grip, looseness;
};

TEST(GroundPatch, HoldsLikeThePatchWhileThePlayersCarIsOnIt) {
    for (const char* tag : {"Player", "Untagged"}) {
        SCOPED_TRACE(tag);
        const bool player = std::string(tag) == "Player";
        Engine engine;
        auto* ground = buildGround(engine).component<GroundCollider>();
        ground->grip = 0.8f;
        ground->looseness = 0.05f;
        addPatch(engine, 10, 0.25f, 0.05f);  // z 7…13: ice
        addPatch(engine, 14, 0.7f, 0.2f);    // z 11…17: soft sand
        CarController& car = buildCar(engine);
        car.object().setTag(tag);
        struct Stop {
            float z;  // of the car's centre; the car reaches 2.1 m either way
            Hold hold;
        };
        const Stop stops[] = {
            {2, {0.8f, 0.05f}},   // on the bare ground
            {7, {0.25f, 0.05f}},  // on the ice
            {12, {0.7f, 0.2f}},   // on both: the soft sand came last
            {17, {0.7f, 0.2f}},   // off the ice, still on the sand
            {25, {0.8f, 0.05f}},  // off both: the ground as it was
        };
        car.setInputs({0.4f, 0, 0});
        for (const Stop& stop : stops) {
            SCOPED_TRACE(stop.z);
            for (int i = 0; i < 2000 && car.transform().position().z < stop.z; ++i)
                engine.runFrame(0.02);
            ASSERT_GE(car.transform().position().z, stop.z);
            const Hold wanted = player ? stop.hold : Hold{0.8f, 0.05f};
            EXPECT_FLOAT_EQ(ground->grip, wanted.grip);
            EXPECT_FLOAT_EQ(ground->looseness, wanted.looseness);
        }
    }
}

}  // namespace
}  // namespace carpark
