/*
 * Spaces arrows evenly along a route and turns each into two painted parts, a shaft and a head.
 * layAlong fills the list that appendDrawnParts reads, so nothing is drawn before it has run.
 */
#include "level/route_arrows.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "core/type_registry.h"

namespace carpark {

namespace {

constexpr float kPaintLift = 0.007f;   // m: on the ground, under the slot's and bays' marks
constexpr float kPaintDepth = 0.006f;  // m
constexpr float kShaftLength = 1.3f;   // m
constexpr float kShaftWidth = 0.32f;   // m
constexpr float kHeadLength = 0.9f;    // m
constexpr float kHeadWidth = 1.0f;     // m

Vec3 flat(Vec3 v) {
    return {v.x, 0.0f, v.z};
}

}  // namespace

void RouteArrows::layAlong(const std::vector<Vec3>& path) {
    arrows_.clear();
    float total = 0.0f;
    for (std::size_t k = 1; k < path.size(); ++k) total += glm::length(flat(path[k] - path[k - 1]));
    // Both distances run along the whole route, so the spacing carries on round corners. A
    // straight 20 m path gets arrows at 4 and 11 m, as 18 is past the limit of 16; a path under 8
    // m gets none. Legs of zero length are skipped, which avoids dividing by zero.
    float walked = 0.0f, next = kClearOfEnds;
    for (std::size_t k = 1; k < path.size(); ++k) {
        const Vec3 from = flat(path[k - 1]), leg = flat(path[k]) - from;
        const float length = glm::length(leg);
        for (; length > 0.0f && next <= walked + length && next <= total - kClearOfEnds;
             next += kSpacing)
            arrows_.push_back({from + leg * ((next - walked) / length), leg / length});
        walked += length;
    }
}

void RouteArrows::appendDrawnParts(Color paint, std::vector<DrawnPart>& parts) const {
    // These offsets centre the 2.2 m arrow on its point: the shaft covers -1.1 to 0.2 m and the
    // head 0.2 to 1.1 m.
    const float shaftMiddle = -0.5f * kHeadLength, headMiddle = 0.5f * kShaftLength;
    for (const Arrow& a : arrows_) {
        // Yaw 0 faces +z, hence x before z: an arrow towards +x turns by 90 degrees.
        const float yaw = std::atan2(a.towards.x, a.towards.z);
        const Mat4 frame = glm::rotate(glm::translate(Mat4(1.0f), a.at + Vec3(0, kPaintLift, 0)),
                                       yaw, Vec3(0, 1, 0));
        parts.push_back({PartShape::box,
                         glm::scale(glm::translate(frame, Vec3(0, 0, shaftMiddle)),
                                    Vec3(kShaftWidth, kPaintDepth, kShaftLength)),
                         paint});
        // The prism's triangle stands in its x-y plane, tip up: laid down, the tip points ahead.
        parts.push_back({PartShape::prism,
                         glm::scale(glm::rotate(glm::translate(frame, Vec3(0, 0, headMiddle)),
                                                glm::radians(90.0f), Vec3(1, 0, 0)),
                                    Vec3(kHeadWidth, kHeadLength, kPaintDepth)),
                         paint});
    }
}

void registerRouteArrows() {
    registerComponent<RouteArrows>("RouteArrows");
}

}  // namespace carpark
