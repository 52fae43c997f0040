// What the 3D view draws for each renderer, as simple shapes: a car is a body, a cabin and four
// wheels posed by its physics; the ground is a wide flat slab with a grid; an object with a
// collider takes its collider's shape; any other object is a sphere of its scale. Trigger
// volumes, and materials drawn see-through (alpha below 1 or a transparent render queue), are
// blended over the solid shapes. Kept apart from the drawing so it can be checked headless.
#pragma once
#include <vector>

#include "math/math.h"

namespace carpark {

class Renderer;

enum class PartShape { box, sphere, wheel };

struct DrawnPart {
    PartShape shape = PartShape::box;
    Mat4 model{1.0f};  // unit shape to world
    Color colour{1.0f};
    bool seeThrough = false;
    float gridStep = 0.0f;  // m between the ground's lines; 0: none
};

inline constexpr int kTransparentQueue = 3000;  // render queues from here on are blended
inline constexpr float kTriggerAlpha = 0.35f;   // how opaque a trigger volume is drawn

void appendParts(const Renderer& renderer, std::vector<DrawnPart>& parts);

}  // namespace carpark
