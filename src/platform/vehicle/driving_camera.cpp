/*
 * Each late frame works out where the camera should stand for the current view, from the followed
 * object's position and its heading flattened to the ground, and moves part of the way there. The
 * late step and snap both end in place and differ only in the blend they pass: a share of the gap
 * for a glide, exactly 1 for a jump. The position is set first, and the rotation is then aimed
 * from the spot just reached rather than from the one still wanted.
 */
#include "vehicle/driving_camera.h"

#include <algorithm>
#include <cmath>

#include "core/type_registry.h"
#include "engine/engine.h"
#include "vehicle/car_controller.h"

namespace carpark {

namespace {

// The steep view from above: close behind the car and high over it, looking a little ahead.
constexpr float kAboveBack = 3.0f, kAboveHeight = 11.0f, kAboveLookAhead = 1.5f;  // m
constexpr float kBirdsEyeHeight = 18.0f;                                          // m

// The rotation that turns +Z onto `forward` with `up` kept as close to up as it can be.
Quat lookRotation(Vec3 forward, Vec3 up) {
    // Needs a forward of some length, as normalizing a zero vector gives no direction; place
    // returns before calling with one.
    const Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    // Looking straight along up leaves no sideways direction to cross out, so world X stands in.
    if (glm::length(r) < 1e-4f) r = Vec3(1, 0, 0);
    r = glm::normalize(r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, glm::cross(f, r), f)));
}

}  // namespace

void DrivingCamera::setPlayerVehicle(CarController* car) {
    playerVehicle = car;
}
void DrivingCamera::setTarget(SceneObject* object) {
    target = object;
}

SceneObject* DrivingCamera::followed() const {
    if (SceneObject* t = target.get()) return t;
    if (CarController* car = playerVehicle.get()) return &car->object();
    return nullptr;
}

void DrivingCamera::snap() {
    place(1.0f);
}

void DrivingCamera::NextView() {
    // The view is a registered field and can hold a number outside the enum, so it is clamped
    // before the step: 7 counts as 2 and goes to 0, -4 counts as 0 and goes to 1.
    view = (std::clamp(view, 0, kViewCount - 1) + 1) % kViewCount;
}

void DrivingCamera::onLateFrame() {
    const float dt = object().engine().clock().deltaTime;
    // The share grows with the frame time so that the glide looks alike at different frame rates:
    // at rate 5, one step of 0.1 s leaves e^-0.5, about 61%, of the gap, and so do two steps of
    // 0.05 s.
    place(1.0f - std::exp(-followRate * dt));
}

void DrivingCamera::place(float blend) {
    SceneObject* followedObject = followed();
    if (!followedObject) return;
    const Transform& t = followedObject->transform();
    Vec3 heading = t.forward();
    heading.y = 0.0f;
    // An object pointing straight up or down has no heading on the ground, so world +Z is used.
    if (glm::length(heading) < 1e-4f) heading = Vec3(0, 0, 1);
    heading = glm::normalize(heading);

    Vec3 wanted = t.position() - heading * distance + Vec3(0, height, 0);
    Vec3 lookAt = t.position() + Vec3(0, lookHeight, 0);
    Vec3 up(0, 1, 0);
    switch (static_cast<CameraView>(view)) {
        case CameraView::above:
            wanted = t.position() - heading * kAboveBack + Vec3(0, kAboveHeight, 0);
            lookAt = t.position() + heading * kAboveLookAhead;
            break;
        case CameraView::birdsEye:
            wanted = t.position() + Vec3(0, kBirdsEyeHeight, 0);
            lookAt = t.position();
            // The camera looks straight down here, along world up, so the heading takes over as
            // the up direction.
            up = heading;
            break;
        default:
            break;
    }
    Transform& self = transform();
    const Vec3 position = self.position() + (wanted - self.position()) * blend;
    self.setPosition(position);
    const Vec3 look = lookAt - position;
    // With the camera on the very point it looks at there is no direction to turn to; the new
    // position stays and the old rotation is kept.
    if (glm::length(look) < 1e-4f) return;
    // A blend of 1 makes the rotation jump along with the position; a glide turns at its own rate,
    // apart from followRate.
    const float turn =
        blend >= 1.0f ? 1.0f : 1.0f - std::exp(-turnRate * object().engine().clock().deltaTime);
    self.setRotation(nlerp(self.rotation(), lookRotation(look, up), turn));
}

void registerDrivingCamera() {
    registerComponent<DrivingCamera>("DrivingCamera", [](TypeBuilder<DrivingCamera>& t) {
        t.field("playerVehicle", &DrivingCamera::playerVehicle);
        t.field("target", &DrivingCamera::target);
        t.field("distance", &DrivingCamera::distance);
        t.field("height", &DrivingCamera::height);
        t.field("lookHeight", &DrivingCamera::lookHeight);
        t.field("followRate", &DrivingCamera::followRate);
        t.field("turnRate", &DrivingCamera::turnRate);
        t.field("view", &DrivingCamera::view);
        t.operation("Snap", &DrivingCamera::snap);
        t.operation("NextView", &DrivingCamera::NextView);
    });
}

}  // namespace carpark
