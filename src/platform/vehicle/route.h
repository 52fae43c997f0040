// A route for the autopilot: waypoints in world space, each with the gear to reach it in and the
// speed to hold on the way there. The last waypoint is where the car stops. Whatever lays out a
// course offers its route through RouteSource, which the autopilot looks for among the live
// components.
#pragma once
#include <vector>

#include "math/math.h"
#include "vehicle/car_inputs.h"

namespace carpark {

struct Waypoint {
    Vec3 position{0.0f};
    Gear gear = Gear::drive;
    float speed = 5.0f;  // m/s
};

using Route = std::vector<Waypoint>;

class RouteSource {
public:
    virtual ~RouteSource() = default;
    // The route of the course in play, or null when none is.
    virtual const Route* activeRoute() const = 0;
};

}  // namespace carpark
