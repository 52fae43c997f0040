// The autopilot: a driver for the car on its object that follows a route. Every physics step it
// steers by pure pursuit towards a point on the route ahead of the car, holds each stretch's
// speed with throttle and brake, slows down in time for corners, slower stretches, gear changes
// and the last waypoint, shifts only when the car has nearly stopped, and holds the brake once
// the car stands on the last waypoint. A gear change splits the route into legs, each ending in
// a stop. It reads nothing but the car and the route, so the same start gives the same drive.
// It feeds a car-input source of its own, which the car reads (vehicle/car_input_source.h).
//
// Switched on without a route, it takes the route of the scene's live RouteSource (as soon as
// one offers a route). Switched off, it lets go of the pedals and the wheel; switched on again,
// it carries on from where the car is.
#pragma once
#include <cstddef>

#include "core/component.h"
#include "core/ref.h"
#include "math/math.h"
#include "vehicle/car_input_source.h"
#include "vehicle/car_inputs.h"
#include "vehicle/route.h"

namespace carpark {

class CarController;
class Engine;

class Autopilot : public Component {
public:
    float lookAhead = 5.0f;  // m ahead of the rear axle on the route, at rest
    // m, reversing and as the stop comes nearer than lookAhead: the look-ahead shrinks towards
    // it, so that the car comes onto the last line early and enters a slot straight.
    float tightLookAhead = 2.5f;
    float lookAheadPerSpeed = 0.3f;  // s: metres of look-ahead added per m/s
    float deceleration = 1.5f;       // m/s², planned when slowing down
    float cornerSpeed = 2.0f;        // m/s through a right-angled corner of the route
    float creepSpeed = 0.4f;         // m/s, the slowest speed on the way to a stop
    float stopTolerance = 0.05f;     // m short of a stop where the brake goes on fully
    float stoppedSpeed = 0.05f;      // m/s: slower than this the car counts as standing

    // Drives `route` from where the car is now.
    void setRoute(Route route);
    const Route& route() const { return route_; }
    bool hasArrived() const { return arrived_; }

    void onPhysicsStep() override;
    void onHidden() override;

private:
    CarInputs drive(CarController& car);
    CarInputs stopAtLegEnd(CarController& car, std::size_t legEnd);
    std::size_t legEnd(std::size_t from) const;
    void passReachedWaypoints(Vec3 at, std::size_t legEnd);
    float distanceTo(Vec3 at, std::size_t waypoint) const;
    float distanceFromStretch(Vec3 at, std::size_t waypoint) const;
    float wantedSpeed(Vec3 at, std::size_t legEnd) const;
    float speedThrough(std::size_t waypoint) const;
    float steering(const CarController& car, Vec3 at, std::size_t legEnd) const;
    Vec3 pointAhead(Vec3 at, float distance, std::size_t legEnd) const;
    struct Stretch {
        Vec3 from;
        Vec3 direction;  // unit, or zero for a stretch too short to have one
        float length;
    };
    Stretch stretch(std::size_t waypoint) const;  // from the waypoint before to this one
    CarController* car();

    Route route_;
    CarInputSource source_;  // what the car reads while the autopilot drives
    Vec3 origin_{0.0f};      // where the first stretch starts: the car when the route was set
    std::size_t next_ = 0;   // the waypoint being driven to
    bool arrived_ = false;
    Ref<CarController> car_;  // kept by SceneObject::component
};

// The route of the scene's live route source, or null when it has none (or there is no source).
const Route* liveRoute(const Engine& engine);

}  // namespace carpark
