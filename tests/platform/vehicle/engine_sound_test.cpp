// The engine heard: pitch and volume rise with the driven car's speed, forwards and in reverse,
// as a share of the followed effects volume; silent without a car; the loop plays while shown.
#include "vehicle/engine_sound.h"

#include <gtest/gtest.h>

#include "audio/audio_source.h"
#include "engine/engine.h"
#include "vehicle/car_builder.h"
#include "vehicle/car_controller.h"

namespace carpark {
namespace {

struct EngineHeard : ::testing::Test {
    Engine engine;
    // Members initialise in the order they are declared, so the engine exists by now; the comma
    // operator lays the ground before the car is built on it.
    CarController& car = (buildGround(engine), buildCar(engine));
    AudioSource& effects = engine.createObject("Effects").addComponent<AudioSource>();
    AudioSource* loop = nullptr;
    EngineSound* sound = nullptr;

    SceneObject& engineObject = engine.createObject("Engine");

    EngineHeard() {
        // Switched off while it is put together, so that switching it on finds the clip and the
        // followed source already set.
        engineObject.setSwitchedOn(false);
        loop = &engineObject.addComponent<AudioSource>();
        loop->clip = {"EngineLoop", 0.0f};
        sound = &engineObject.addComponent<EngineSound>();
        sound->volumeFollows = &effects;
        engineObject.setSwitchedOn(true);
    }
    // Runs whole frames of 0.02 s and drops a remainder: 1 s is 50 frames.
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) engine.runFrame(0.02);
    }
};

TEST_F(EngineHeard, IdlesAtRestAndRisesWithSpeedBothWays) {
    run(1.0f);
    EXPECT_TRUE(loop->playing);
    EXPECT_TRUE(loop->loop);
    EXPECT_NEAR(loop->pitch, sound->idlePitch, 0.02f);
    EXPECT_NEAR(loop->volume, sound->idleVolume, 0.01f);

    car.setInputs({.throttle = 1.0f});
    float lastPitch = loop->pitch;
    for (int second = 0; second < 3; ++second) {
        run(1.0f);
        EXPECT_GT(loop->pitch, lastPitch + 0.05f) << "after " << second + 1 << " s";
        lastPitch = loop->pitch;
    }
    // Pitch is linear in the share of top speed: at a share of 0.5 it lies halfway between idle
    // and top pitch.
    const float share = car.forwardSpeed() / car.topSpeed;
    EXPECT_NEAR(loop->pitch, sound->idlePitch + (sound->topPitch - sound->idlePitch) * share,
                1e-3f);
    EXPECT_GT(loop->volume, sound->idleVolume + 0.1f);
    EXPECT_LE(loop->pitch, sound->topPitch);

    // Half the effects volume: half as loud, the same pitch.
    const float full = loop->volume;
    effects.volume = 0.5f;
    car.setInputs({.brake = 1.0f});
    engine.runFrame(0.02);
    // Read again after the frame, because the brake has already changed the speed that the
    // expected volume is worked out from.
    const float now = car.forwardSpeed() / car.topSpeed;
    EXPECT_NEAR(loop->volume,
                0.5f * (sound->idleVolume + (sound->topVolume - sound->idleVolume) * now), 1e-3f);
    EXPECT_LT(loop->volume, full);

    // Four seconds of full braking take the forward speed off before reverse is engaged.
    run(4.0f);
    car.setGear(Gear::reverse);
    car.setInputs({.throttle = 1.0f});
    run(2.0f);
    ASSERT_LT(car.forwardSpeed(), -1.0f);
    // Forward speed is negative in reverse, hence the sign change. The share is taken of the
    // reverse top speed, so backing up spans the same pitch range at lower speeds.
    const float back = -car.forwardSpeed() / car.reverseTopSpeed;
    EXPECT_NEAR(loop->pitch, sound->idlePitch + (sound->topPitch - sound->idlePitch) * back, 1e-3f);
}

TEST_F(EngineHeard, PlaysWhileShownAndIsSilentWithoutACar) {
    engine.runFrame(0.02);
    engineObject.setSwitchedOn(false);
    EXPECT_FALSE(loop->playing);
    engineObject.setSwitchedOn(true);
    EXPECT_TRUE(loop->playing);
    // With no source to follow, the volume is the plain idle volume, unscaled.
    sound->volumeFollows = nullptr;
    engine.runFrame(0.02);
    EXPECT_NEAR(loop->volume, sound->idleVolume, 0.01f);

    car.object().setSwitchedOn(false);  // between levels, or before one is set up
    engine.runFrame(0.02);
    // Silence comes from the volume alone; the loop keeps playing, so a car that turns up later is
    // heard without a restart.
    EXPECT_EQ(loop->volume, 0.0f);
    EXPECT_TRUE(loop->playing);
    // The sound is not told about this car: it has to find the one switched on by itself.
    CarController& other = buildCar(engine, Vec3(10, 0, 0));
    other.setInputs({.throttle = 1.0f});
    run(1.0f);
    EXPECT_GT(loop->pitch, sound->idlePitch + 0.05f);  // the car now driven
}

}  // namespace
}  // namespace carpark
