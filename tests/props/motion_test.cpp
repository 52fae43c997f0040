/*
 * Steps moving props through frames of fixed length and checks where they stand, stop or turn
 * round. The durations passed to runFrame are the props' clock, so a count of frames fixes the
 * expected angle or distance. A test builds its own engine, yet drifting planes of one class share
 * their stop, so one object's timer can halt another.
 */
#include "props/motion.h"

#include <gtest/gtest.h>

namespace carpark {
namespace {

constexpr double kFrame = 0.02;

// The product is the turn that leads from a to b; normalising keeps rounding from pushing it
// outside the range the angle's inverse function accepts.
float angleBetween(Quat a, Quat b) {
    return glm::degrees(glm::angle(glm::normalize(glm::inverse(a) * b)));
}

// For 280, 279 frames turn the sign 279 steps; the next one steps forward and back within itself,
// so the rotation is unchanged. Another 267 frames undo 267 steps and leave 12, that is 12 × 0.3 =
// 3.6 degrees.
template <class Sign>
void expectReversalAtTurningCount(int turningCount) {
    Engine engine;
    auto& sign = engine.createObject("Sign").addComponent<Sign>();
    for (int i = 1; i < turningCount; ++i) engine.runFrame(kFrame);
    const Quat before = sign.transform().localRotation();
    ASSERT_EQ(sign.a, turningCount - 1);
    engine.runFrame(kFrame);
    EXPECT_NEAR(angleBetween(before, sign.transform().localRotation()), 0.0f, 1e-2f);
    EXPECT_EQ(sign.a, turningCount - 1);
    EXPECT_EQ(sign.b, 1);
    for (int i = 0; i < turningCount - 13; ++i) engine.runFrame(kFrame);
    EXPECT_EQ(sign.a, 12);
    EXPECT_EQ(sign.b, 0);
    EXPECT_NEAR(angleBetween(kIdentityRotation, sign.transform().localRotation()), 12 * 0.3f,
                0.05f);
}

TEST(Swing, ReversesWithinTheFrameThatReachesTheTurningCount) {
    expectReversalAtTurningCount<AnimatioScript>(280);
    expectReversalAtTurningCount<AnimatioScript22>(230);
}

TEST(DriftingPlanes, FirstTimerStopsEveryPlaneOfItsClass) {
    Engine engine;
    SceneObject& early = engine.createObject("Early");
    early.addComponent<Plane>();
    SceneObject& lifting = engine.createObject("Lifting");
    lifting.addComponent<AnimationScriptPlane>();
    for (int i = 0; i < 100; ++i) engine.runFrame(kFrame);  // 2 s
    SceneObject& late = engine.createObject("Late");
    late.transform().setEulerAngles({-90, 0, 0});  // its own down is world forward
    late.addComponent<Plane>();
    for (int i = 0; i < 105; ++i) engine.runFrame(kFrame);  // past 4 s: the early timer has ended
    const Vec3 earlyStop = early.transform().position();
    const Vec3 lateStop = late.transform().position();
    EXPECT_FALSE(Plane::b);
    EXPECT_TRUE(AnimationScriptPlane::b);
    EXPECT_NEAR(earlyStop.y, -0.5f * 4.0f, 0.02f);
    // The late plane is stopped by the early one's timer: it has moved for 4 − 2 = 2 s, so 1 unit
    // along z.
    EXPECT_NEAR(lateStop.z, 0.5f * 2.0f, 0.02f);
    for (int i = 0; i < 100; ++i) engine.runFrame(kFrame);
    EXPECT_EQ(early.transform().position(), earlyStop);
    EXPECT_EQ(late.transform().position(), lateStop);
    // The 305 frames make 6.1 s, yet the other class stops by its own timer at 5 s, 2.5 units up.
    EXPECT_NEAR(lifting.transform().position().y, 0.5f * 5.0f, 0.02f);
}

TEST(Turntable, SettlesOnItsTargetOnlyWhileStarted) {
    Engine engine;
    auto& wheel = engine.createObject("Turntable").addComponent<roulette_Parent>();
    wheel.rotatePosition = {0, 90, 0};
    for (int i = 0; i < 10; ++i) engine.runFrame(kFrame);
    EXPECT_EQ(wheel.transform().localRotation(), kIdentityRotation);

    wheel.startRotation = true;
    engine.runFrame(kFrame);
    EXPECT_NEAR(wheel.transform().localEulerAngles().y, 90 * 0.01f, 1e-3f);  // t = 0.02 / 2
    // The cap turns a wheel that does not settle into a failed check instead of an endless loop.
    int frames = 0;
    while (wheel.startRotation && frames++ < 10000) engine.runFrame(kFrame);
    EXPECT_FALSE(wheel.startRotation);
    EXPECT_NEAR(wheel.transform().localEulerAngles().y, 90.0f, 1e-3f);

    wheel.turnSpeed = 0;  // no time to turn: snaps
    wheel.rotatePosition = {0, 45, 0};
    wheel.startRotation = true;
    engine.runFrame(kFrame);
    engine.runFrame(kFrame);
    EXPECT_FALSE(wheel.startRotation);
    EXPECT_NEAR(wheel.transform().localEulerAngles().y, 45.0f, 1e-3f);
}

TEST(HintHand, HidesAfterSixSecondsOfGameTime) {
    Engine engine;
    SceneObject& hand = engine.createObject("Hand");
    engine.createObject("Hint").addComponent<animated>().hand = hand;
    engine.setTimeScale(0.5f);
    for (int i = 0; i < 599; ++i) engine.runFrame(kFrame);  // 5.99 s of game time
    EXPECT_TRUE(hand.switchedOn());
    // The doubled frame adds 0.02 s of game time at half speed and reaches 6.01 s, clear of
    // rounding at the limit.
    engine.runFrame(kFrame * 2);
    EXPECT_FALSE(hand.switchedOn());
}

TEST(Orbits, StayStillWithoutATarget) {
    Engine engine;
    SceneObject& orbiter = engine.createObject("Orbiter");
    orbiter.transform().setPosition({3, 0, 0});
    auto& around = orbiter.addComponent<RotateAround>();
    // Camera_Rotate gets no target here, so the later motion comes from RotateAround alone.
    orbiter.addComponent<Camera_Rotate>();
    engine.runFrame(kFrame);
    EXPECT_EQ(orbiter.transform().position(), Vec3(3, 0, 0));
    around.target = engine.createObject("Centre");
    // This is 36 s at 2.5 degrees a second; the radius stays 3, which takes (3, 0, 0) to (0, 0,
    // 3).
    for (int i = 0; i < 1800; ++i) engine.runFrame(kFrame);  // 90 degrees about world down
    EXPECT_NEAR(orbiter.transform().position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(orbiter.transform().position().z, 3.0f, 1e-3f);
}

}  // namespace
}  // namespace carpark
