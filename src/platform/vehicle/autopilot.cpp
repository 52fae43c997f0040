#include "vehicle/autopilot.h"

#include <algorithm>
#include <cmath>

#include "core/type_registry.h"
#include "engine/engine.h"
#include "vehicle/car_controller.h"
#include "vehicle/gear_control.h"

namespace carpark {

namespace {

constexpr float kThrottleGain = 0.8f;  // throttle per m/s too slow
constexpr float kBrakeGain = 0.6f;     // brake per m/s too fast
constexpr float kCoastBand = 0.15f;    // m/s too fast that rolling resistance alone may take off
constexpr float kShortest = 1e-3f;     // m: a shorter stretch has no direction
constexpr float kSteerReady = 3.0f;    // degrees off the wanted angle the wheels may set off at
constexpr CarInputs kFullBrake{0.0f, 0.0f, 1.0f};

// The route is followed on the ground plane: heights only come from the ground.
Vec3 flat(Vec3 v) {
    return {v.x, 0.0f, v.z};
}

CarInputs pedals(float speed, float wanted) {
    const float error = wanted - speed;
    if (error >= 0.0f) return {std::min(error * kThrottleGain, 1.0f), 0.0f, 0.0f};
    if (error > -kCoastBand) return {};
    return {0.0f, 0.0f, std::min(-error * kBrakeGain, 1.0f)};
}

}  // namespace

const Route* liveRoute(const Engine& engine) {
    for (const RouteSource* source : engine.findAll<RouteSource>())
        if (const Route* route = source->activeRoute(); route && !route->empty()) return route;
    return nullptr;
}

void Autopilot::setRoute(Route route) {
    route_ = std::move(route);
    origin_ = flat(transform().position());
    next_ = 0;
    arrived_ = false;
}

CarController* Autopilot::car() {
    return object().component(car_);
}

void Autopilot::onPhysicsStep() {
    CarController* controller = car();
    if (!controller) return;
    if (route_.empty())
        if (const Route* live = liveRoute(object().engine())) setRoute(*live);
    if (route_.empty()) return;
    source_.feed(drive(*controller));
    controller->driveFrom(source_);
}

void Autopilot::onHidden() {
    if (CarController* controller = car()) controller->setInputs({});
}

CarInputs Autopilot::drive(CarController& car) {
    if (arrived_) return kFullBrake;
    const Gear gear = route_[next_].gear;
    const float speed = car.forwardSpeed();
    if (car.gear != gear) {
        if (std::abs(speed) >= stoppedSpeed) return kFullBrake;
        shiftGear(car, gear);
    }
    const std::size_t end = legEnd(next_);
    const Vec3 at = flat(car.transform().position());
    passReachedWaypoints(at, end);
    if (distanceTo(at, end) <= stopTolerance) return stopAtLegEnd(car, end);
    const float steer = steering(car, at, end);
    // Standing, the wheels turn first: a car that set off straight would start a bend late.
    if (std::abs(speed) < stoppedSpeed &&
        std::abs(steer * car.steerLock() - car.steerAngle()) > kSteerReady)
        return {0.0f, steer, 1.0f};
    const float direction = gear == Gear::reverse ? -1.0f : 1.0f;
    CarInputs inputs = pedals(direction * speed, wantedSpeed(at, end));
    inputs.steer = steer;
    return inputs;
}

CarInputs Autopilot::stopAtLegEnd(CarController& car, std::size_t end) {
    if (std::abs(car.forwardSpeed()) < stoppedSpeed) {
        if (end + 1 == route_.size())
            arrived_ = true;
        else
            next_ = end + 1;
    }
    return kFullBrake;
}

std::size_t Autopilot::legEnd(std::size_t from) const {
    std::size_t end = from;
    while (end + 1 < route_.size() && route_[end + 1].gear == route_[end].gear) ++end;
    return end;
}

Autopilot::Stretch Autopilot::stretch(std::size_t waypoint) const {
    const Vec3 from = waypoint == 0 ? origin_ : flat(route_[waypoint - 1].position);
    const Vec3 way = flat(route_[waypoint].position) - from;
    const float length = glm::length(way);
    return {from, length >= kShortest ? way / length : Vec3(0.0f), length};
}

// A waypoint is behind the car once the car is nearer the stretch after it: a car cutting a
// corner never reaches the corner itself.
void Autopilot::passReachedWaypoints(Vec3 at, std::size_t end) {
    while (next_ < end && distanceFromStretch(at, next_ + 1) <= distanceFromStretch(at, next_))
        ++next_;
}

float Autopilot::distanceFromStretch(Vec3 at, std::size_t waypoint) const {
    const Stretch s = stretch(waypoint);
    const float along = std::clamp(glm::dot(at - s.from, s.direction), 0.0f, s.length);
    return glm::length(at - (s.from + s.direction * along));
}

// Along the route; negative once the car has overshot the waypoint it drives to.
float Autopilot::distanceTo(Vec3 at, std::size_t waypoint) const {
    const Stretch current = stretch(next_);
    float distance = current.length - glm::dot(at - current.from, current.direction);
    for (std::size_t k = next_ + 1; k <= waypoint; ++k) distance += stretch(k).length;
    return distance;
}

// The stretch's own speed, lowered so that the car can slow down in time for every slower
// stretch and corner ahead and come to a stop at the leg's end.
float Autopilot::wantedSpeed(Vec3 at, std::size_t end) const {
    auto reachable = [this](float speed, float distance) {
        return std::sqrt(speed * speed + 2.0f * deceleration * std::max(distance, 0.0f));
    };
    float wanted = route_[next_].speed;
    float distance = distanceTo(at, next_);
    for (std::size_t k = next_; k < end; ++k) {
        wanted =
            std::min(wanted, reachable(std::min(route_[k + 1].speed, speedThrough(k)), distance));
        distance += stretch(k + 1).length;
    }
    wanted = std::min(wanted, reachable(0.0f, distance - stopTolerance));
    return std::max(wanted, std::min(creepSpeed, route_[next_].speed));
}

// Straight on at full speed, a right angle or sharper at cornerSpeed, in between by the cosine.
float Autopilot::speedThrough(std::size_t waypoint) const {
    const float straightness =
        glm::dot(stretch(waypoint).direction, stretch(waypoint + 1).direction);
    const float full = route_[waypoint + 1].speed;
    return std::min(full, cornerSpeed + (full - cornerSpeed) * std::max(straightness, 0.0f));
}

// Pure pursuit about the rear axle, which does not slip sideways: the arc from the axle,
// tangent to the car, through the point ahead. Reversing, the same arc is driven backwards,
// so the wheel turns the way the rear of the car should go.
float Autopilot::steering(const CarController& car, Vec3 at, std::size_t end) const {
    const Vec3 heading = flat(car.transform().forward());
    if (glm::length(heading) < kShortest) return 0.0f;
    const Vec3 forward = glm::normalize(heading);
    const Vec3 right(forward.z, 0.0f, -forward.x);
    const Vec3 axle = at - forward * (car.wheelBase * 0.5f);
    const float growth = lookAheadPerSpeed * std::abs(car.forwardSpeed());
    const float ahead = car.gear == Gear::reverse
                            ? tightLookAhead + growth
                            : std::clamp(distanceTo(at, end), tightLookAhead, lookAhead + growth);
    const Vec3 toTarget = pointAhead(axle, ahead, end) - axle;
    const float chordSquared = glm::dot(toTarget, toTarget);
    if (chordSquared < kShortest * kShortest) return 0.0f;
    const float curvature = 2.0f * glm::dot(toTarget, right) / chordSquared;
    const float angle = glm::degrees(std::atan(car.wheelBase * curvature));
    return std::clamp(angle / std::max(car.steerLock(), 1.0f), -1.0f, 1.0f);
}

// `distance` further along the leg than the place of `at` on it; past the leg's end the line of
// its last stretch goes on, so the car arrives straight.
Vec3 Autopilot::pointAhead(Vec3 at, float distance, std::size_t end) const {
    const Stretch current = stretch(next_);
    float left =
        distance + std::clamp(glm::dot(at - current.from, current.direction), 0.0f, current.length);
    Vec3 direction = current.direction;
    for (std::size_t k = next_; k <= end; ++k) {
        const Stretch s = stretch(k);
        if (left <= s.length) return s.from + s.direction * left;
        left -= s.length;
        if (s.length >= kShortest) direction = s.direction;
    }
    return flat(route_[end].position) + direction * left;
}

void registerAutopilot() {
    registerComponent<Autopilot>("Autopilot", [](TypeBuilder<Autopilot>& t) {
        t.field("lookAhead", &Autopilot::lookAhead);
        t.field("tightLookAhead", &Autopilot::tightLookAhead);
        t.field("lookAheadPerSpeed", &Autopilot::lookAheadPerSpeed);
        t.field("deceleration", &Autopilot::deceleration);
        t.field("cornerSpeed", &Autopilot::cornerSpeed);
        t.field("creepSpeed", &Autopilot::creepSpeed);
        t.field("stopTolerance", &Autopilot::stopTolerance);
        t.field("stoppedSpeed", &Autopilot::stoppedSpeed);
    });
}

}  // namespace carpark
