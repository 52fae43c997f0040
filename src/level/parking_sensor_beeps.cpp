/*
 * Turns the gap between the player car's bumpers and the sensed obstacle into timed beeps and a
 * coloured bar. Each frame senses first, so the bar and the beeps work from the same fresh
 * distance. The obstacle comes from Player_Colliders, which picks it on physics steps. Nothing
 * sensed is stored as the huge kNone, so the plain comparison with silentAbove covers that case
 * too.
 */
#include "level/parking_sensor_beeps.h"

#include <algorithm>
#include <cmath>

#include "core/type_registry.h"
#include "engine/engine.h"
#include "level/player_colliders.h"
#include "physics/collider.h"
#include "physics/rigidbody.h"
#include "ui/graphics.h"

namespace carpark {

namespace {
const Color kFar{0.2f, 0.9f, 0.3f, 1.0f};
const Color kNear{0.95f, 0.15f, 0.1f, 1.0f};
const Vec3 kCarHalfSize{0.9f, 0.62f, 2.1f};  // m, for a car without a box of its own
}  // namespace

// Works on the obstacle's point closest to the car's position, and ignores height. With a half
// size of 0.9 by 2.1 m, a point at x 1.2, z 2.5 is 0.4 ahead and 0.3 aside, so 0.5 m away in
// front; at z 1.5 it is beside the car and gives kNone.
SensedGap bumperGap(const Transform& car, Vec3 halfSize, const Collider& obstacle) {
    const Vec3 local = car.toLocalPoint(obstacle.closestPoint(car.position()));
    const float ahead = std::abs(local.z) - halfSize.z;
    if (ahead < 0.0f) return {};
    const float aside = std::max(std::abs(local.x) - halfSize.x, 0.0f);
    return {std::sqrt(ahead * ahead + aside * aside), local.z > 0.0f};
}

void ParkingSensorBeeps::sense() {
    obstacleDistance = kNone;
    Player_Colliders* sensors = Player_Colliders::Instance.get(engine());
    Collider* obstacle = sensors ? sensors->sensedObstacle() : nullptr;
    if (!obstacle || obstacle->isTrigger || !sensors->isActiveAndEnabled()) return;
    if (const auto* body = sensors->object().component<Rigidbody>(); body && body->isKinematic)
        return;
    Vec3 halfSize = kCarHalfSize;
    if (const auto* box = sensors->object().component<BoxCollider>()) halfSize = box->size * 0.5f;
    const SensedGap gap = bumperGap(sensors->transform(), halfSize, *obstacle);
    obstacleDistance = gap.distance;
    obstacleInFront = gap.front;
}

void ParkingSensorBeeps::onFrame() {
    sense();
    showBar();
    if (obstacleDistance > silentAbove) {
        interval = 0.0f;
        // Counts as a very long silence, so the first frame back in range beeps at once.
        sinceBeep_ = kNone;
        return;
    }
    // Here 1 means far and 0 touching, the reverse of the value in showBar. With the default
    // settings 0.85 m gives 0.5 and an interval of 0.345 s. The lower bound on the divisor avoids
    // dividing by zero when both limits are equal.
    const float nearness = std::clamp(
        (obstacleDistance - touchingBelow) / std::max(silentAbove - touchingBelow, 1e-3f), 0.0f,
        1.0f);
    interval = fastestGap + (slowestGap - fastestGap) * nearness;
    sinceBeep_ += object().engine().clock().deltaTime;
    if (sinceBeep_ < interval) return;
    sinceBeep_ = 0.0f;
    ++beeps;
    if (AudioSource* source = object().component<AudioSource>()) {
        const AudioSource* followed = volumeFollows.get();
        source->volume = followed ? followed->volume : 1.0f;
        source->pitch = obstacleInFront ? frontPitch : rearPitch;
        source->Play();
    }
}

void ParkingSensorBeeps::showBar() {
    SceneObject* bar = distanceBar.get();
    if (!bar) return;
    const bool shown = obstacleDistance <= silentAbove;
    bar->setSwitchedOn(shown);
    Image* image = bar->component(barImage_);
    if (!shown || !image) return;
    // At half of silentAbove this is 0.5 and the bar is 0.55 full; at the limit itself a tenth
    // still shows.
    const float nearness = 1.0f - std::clamp(obstacleDistance / silentAbove, 0.0f, 1.0f);
    image->setFill(0.1f + 0.9f * nearness);
    image->color = kFar + (kNear - kFar) * nearness;
}

void registerParkingSensorBeeps() {
    registerComponent<ParkingSensorBeeps>(
        "ParkingSensorBeeps", [](TypeBuilder<ParkingSensorBeeps>& t) {
            t.field("distanceBar", &ParkingSensorBeeps::distanceBar);
            t.field("volumeFollows", &ParkingSensorBeeps::volumeFollows);
            t.field("silentAbove", &ParkingSensorBeeps::silentAbove);
            t.field("touchingBelow", &ParkingSensorBeeps::touchingBelow);
            t.field("slowestGap", &ParkingSensorBeeps::slowestGap);
            t.field("fastestGap", &ParkingSensorBeeps::fastestGap);
            t.field("frontPitch", &ParkingSensorBeeps::frontPitch);
            t.field("rearPitch", &ParkingSensorBeeps::rearPitch);
            t.field("obstacleDistance", &ParkingSensorBeeps::obstacleDistance);
            t.field("obstacleInFront", &ParkingSensorBeeps::obstacleInFront);
            t.field("interval", &ParkingSensorBeeps::interval);
            t.field("beeps", &ParkingSensorBeeps::beeps);
        });
}

}  // namespace carpark
