// Arrows painted on the ground along a level's route, pointing the way the car goes, from the
// start to the goal: put beside a renderer, it draws them in the renderer's paint. No collider,
// so they change nothing in a drive.
//
// Registered as "RouteArrows".
#pragma once
#include <vector>

#include "core/component.h"
#include "math/math.h"
#include "render/scene_parts.h"

namespace carpark {

class RouteArrows : public Component, public PartSource {
public:
    static constexpr float kSpacing = 7.0f;  // m along the route, arrow to arrow
    static constexpr float kClearOfEnds =
        4.0f;  // m: none under the car at the start, nor in the goal

    // Lays the arrows along the polyline `path` (world points, the first the start).
    void layAlong(const std::vector<Vec3>& path);
    // Where each arrow's middle lies on the ground, and the way it points (flat, unit).
    struct Arrow {
        Vec3 at;
        Vec3 towards;
    };
    const std::vector<Arrow>& arrows() const { return arrows_; }

    void appendDrawnParts(Color paint, std::vector<DrawnPart>& parts) const override;

private:
    std::vector<Arrow> arrows_;
};

}  // namespace carpark
