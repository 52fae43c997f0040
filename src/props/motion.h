// Decorative motion that scene designers put on objects: swinging signs, drifting planes,
// orbits, spinners, rotors, wheels, the settling turntable and the hint hand. Step sizes are
// per frame or per second exactly as each component states; scenes are built around the
// resulting distances and angles.
#pragma once
#include "core/component.h"
#include "core/ref.h"
#include "engine/engine.h"
#include "math/math.h"

namespace carpark {

// Swings about its own z axis, 0.3 degrees a frame: first `turningCount` steps one way from
// the scene pose, then back and forth between the counts 12 and `turningCount`. The turn at
// `turningCount` happens within the frame that reaches it.
template <int turningCount>
class Swing : public Component {
public:
    int a = 0;  // step counter
    int b = 0;  // direction: 0 forward, 1 back

    void onFrame() override {
        if (b == 0) {
            transform().rotateAboutOwnAxis({0, 0, 1}, -kStep);
            if (++a != turningCount) return;
            b = 1;
        }
        if (b == 1) {
            transform().rotateAboutOwnAxis({0, 0, 1}, kStep);
            if (--a == kBackCount) b = 0;
        }
    }

private:
    static constexpr float kStep = 0.3f;
    static constexpr int kBackCount = 12;
};

class AnimatioScript : public Swing<280> {};
class AnimatioScript22 : public Swing<230> {};

// Drifts along a direction of its own space at `Lift` units a second while the class-wide
// flag `b` is set. The first instance to run sets the flag and clears it after `seconds` of
// game time, stopping every instance of the same class.
template <class Self>
class DriftingPlane : public Component {
public:
    float Lift = 0.0f;
    static inline PerEngine<bool> b{false};

    void onFirstRun() override {
        Lift = Self::kLift;
        b = true;
        startRoutine(clearFlagAfter(Self::kSeconds));
    }

    void onFrame() override {
        if (b)
            transform().translate(transform().rotation() * Self::kDirection *
                                  (Lift * object().engine().clock().deltaTime));
    }

private:
    static Routine clearFlagAfter(float seconds) {
        co_await waitSeconds(seconds);
        b = false;
    }
};

class AnimationScriptPlane : public DriftingPlane<AnimationScriptPlane> {
public:
    static constexpr float kLift = 0.5f;
    static constexpr float kSeconds = 5.0f;
    static constexpr Vec3 kDirection{0, 1, 0};
};

class Plane : public DriftingPlane<Plane> {
public:
    static constexpr float kLift = 0.5f;
    static constexpr float kSeconds = 4.0f;
    static constexpr Vec3 kDirection{0, -1, 0};
};

class Planeforward : public DriftingPlane<Planeforward> {
public:
    static constexpr float kLift = 1.0f;
    static constexpr float kSeconds = 10.0f;
    static constexpr Vec3 kDirection{0, 0, 1};
};

// Orbits `Target` around world up at 5 degrees a second; still without a target.
class Camera_Rotate : public Component {
public:
    Ref<SceneObject> Target;
    void onFrame() override;
};

// Spins its rectangle clockwise, 0.5 degrees a frame, to the absolute angle `targetRotation`.
class CircleRotator : public Component {
public:
    float targetRotation = 0.0f;
    void onFrame() override;
};

// Turns 50 degrees a frame about its own z axis.
class HeliRotator : public Component {
public:
    void onFrame() override;
};

// Orbits `target` around world down, 0.05 degrees a frame; still without a target.
class RotateAround : public Component {
public:
    Ref<SceneObject> target;
    void onFrame() override;
};

// Turns about its own x axis at `speed` degrees a second.
class WheelRotator : public Component {
public:
    float speed = 200.0f;
    void onFrame() override;
};

// While `startRotation` is set, eases its local Euler angles towards `rotatePosition` by the
// fraction frame time / `turnSpeed` a frame, snaps onto it within 0.01 and clears the flag.
class roulette_Parent : public Component {
public:
    bool startRotation = false;
    float turnSpeed = 2.0f;  // seconds; 0 or less snaps at once
    Vec3 rotatePosition{0.0f};
    void onFrame() override;
};

// Hides the hint `hand` 6 seconds of game time after it first runs.
class animated : public Component {
public:
    Ref<SceneObject> hand;
    void onFirstRun() override;

private:
    static Routine hideAfterWait(Ref<SceneObject> hand);
};

}  // namespace carpark
