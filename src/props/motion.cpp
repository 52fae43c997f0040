/*
 * Moves objects a small step each frame and registers the components that do so. Some steps scale
 * with the engine clock's frame time, while others are fixed per frame and so run faster at higher
 * frame rates. Target references are looked up on each use, so an object that has gone just stops
 * the motion. The turntable ends its own motion by clearing its flag, and the hint hand uses a
 * timed routine instead of a frame step.
 */
#include "props/motion.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "core/type_registry.h"
#include "engine/engine.h"

namespace carpark {

namespace {
float frameTime(const Component& c) {
    return c.object().engine().clock().deltaTime;
}
}  // namespace

void Camera_Rotate::onFrame() {
    // The angle is in degrees: a frame of 0.02 seconds turns by 0.1.
    if (SceneObject* t = Target.get())
        transform().rotateAround(t->transform().position(), {0, 10, 0}, frameTime(*this) * 5.0f);
}

void CircleRotator::onFrame() {
    constexpr float kRadiansPerDegree = 0.017453292f;
    // The angle accumulates here and is written as an absolute rotation, replacing whatever
    // rotation the object had. At 60 frames a second this makes 30 degrees a second.
    targetRotation -= 0.5f;
    transform().setRotation(glm::angleAxis(targetRotation * kRadiansPerDegree, Vec3(0, 0, 1)));
}

void HeliRotator::onFrame() {
    transform().rotateAboutOwnAxis({0, 0, 1}, 50.0f);
}

void RotateAround::onFrame() {
    if (SceneObject* t = target.get())
        transform().rotateAround(t->transform().position(), {0, -1, 0}, 0.05f);
}

void WheelRotator::onFrame() {
    transform().rotateAboutOwnAxis({1, 0, 0}, frameTime(*this) * speed);
}

void roulette_Parent::onFrame() {
    if (!startRotation) return;
    const Vec3 angles = transform().localEulerAngles();
    if (distance(angles, rotatePosition) > 0.01f) {
        // Each frame covers a share of what is left, so the turn slows as it nears the end. With
        // 90 degrees to go, a frame of 0.02 seconds and turnSpeed 2, t is 0.01 and the step 0.9
        // degrees. The upper clamp keeps a long frame from overshooting.
        const float t =
            turnSpeed > 0.0f ? std::clamp(frameTime(*this) / turnSpeed, 0.0f, 1.0f) : 1.0f;
        transform().setLocalEulerAngles(angles + (rotatePosition - angles) * t);
    } else {
        transform().setLocalEulerAngles(rotatePosition);
        startRotation = false;
    }
}

void animated::onFirstRun() {
    startRoutine(hideAfterWait(hand));
}

// The routine holds its own reference by value across the wait, and looks it up only afterwards
// because the object may be destroyed meanwhile.
Routine animated::hideAfterWait(Ref<SceneObject> hand) {
    co_await waitSeconds(6.0f);
    if (SceneObject* h = hand.get()) h->setSwitchedOn(false);
}

namespace {
template <class T>
void swingFields(TypeBuilder<T>& t) {
    t.field("a", &T::a);
    t.field("b", &T::b);
}

// The flag is registered as a class field because it is static, with a separate one for each plane
// class.
template <class T>
void planeFields(TypeBuilder<T>& t) {
    t.field("Lift", &T::Lift);
    t.classField("b", &T::b);
}

}  // namespace

void registerMotion() {
    registerComponent<AnimatioScript>("AnimatioScript", swingFields<AnimatioScript>);
    registerComponent<AnimatioScript22>("AnimatioScript22", swingFields<AnimatioScript22>);
    registerComponent<AnimationScriptPlane>("AnimationScriptPlane",
                                            planeFields<AnimationScriptPlane>);
    registerComponent<Plane>("Plane", planeFields<Plane>);
    registerComponent<Planeforward>("Planeforward", planeFields<Planeforward>);
    registerComponent<Camera_Rotate>("Camera_Rotate", [](TypeBuilder<Camera_Rotate>& t) {
        t.field("Target", &Camera_Rotate::Target);
    });
    registerComponent<CircleRotator>("CircleRotator", [](TypeBuilder<CircleRotator>& t) {
        t.field("targetRotation", &CircleRotator::targetRotation);
    });
    registerComponent<HeliRotator>("HeliRotator");
    registerComponent<RotateAround>("RotateAround", [](TypeBuilder<RotateAround>& t) {
        t.field("target", &RotateAround::target);
    });
    registerComponent<WheelRotator>("WheelRotator", [](TypeBuilder<WheelRotator>& t) {
        t.field("speed", &WheelRotator::speed);
    });
    registerComponent<roulette_Parent>("roulette_Parent", [](TypeBuilder<roulette_Parent>& t) {
        t.field("startRotation", &roulette_Parent::startRotation);
        t.field("turnSpeed", &roulette_Parent::turnSpeed);
        t.field("rotatePosition", &roulette_Parent::rotatePosition);
    });
    registerComponent<animated>("animated",
                                [](TypeBuilder<animated>& t) { t.field("hand", &animated::hand); });
}

}  // namespace carpark
