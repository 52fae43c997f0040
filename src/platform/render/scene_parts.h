// What the 3D view draws for each renderer, as simple shapes. A renderer's `shape` names the
// form it is drawn as (drawn_forms.h: cones, a slot's outline, gates, a chequered finish line,
// flames, a warning sign, parked cars, striped walls, ground patches, the ground's surfaces);
// without one, a component of its object that draws itself (a PartSource, such as the vehicle
// package's car body) supplies the parts, or else its colliders give the shapes, or else it is
// a sphere of its scale. Trigger volumes, and materials drawn see-through (alpha below 1 or a
// transparent render queue), are blended over the solid shapes. Kept apart from the drawing so
// it can be checked headless.
#pragma once
#include <vector>

#include "math/math.h"

namespace carpark {

class Renderer;

enum class PartShape { box, sphere, wheel, cone, roundedBox, prism };
inline constexpr int kPartShapeCount = 6;

// Surfaces the shader paints procedurally, in world space.
enum class PartPattern {
    plain = 0,
    stripes = 1,   // bands of the colour and white, as on barriers and kerbs
    chequer = 2,   // black and white squares, a finish line
    asphalt = 3,   // dark, grainy tarmac
    sand = 4,      // ripples of wind-blown sand
    snow = 5,      // snow with blue shade
    softSand = 6,  // loose, churned sand
    ice = 7,       // glossy blue ice with cracks
    glass = 8,     // shiny dark glass
    glowLine = 9,  // a painted line that glows, pulsing
};
inline constexpr int kPartPatternCount = 10;

struct DrawnPart {
    PartShape shape = PartShape::box;
    Mat4 model{1.0f};  // unit shape to world
    Color colour{1.0f};
    bool seeThrough = false;
    PartPattern pattern = PartPattern::plain;
    float glow = 0.0f;        // 0 lit by the sun and the sky … 1 shines in its own colour
    bool castsShadow = true;  // the ground and what lies flat on it shade nothing
};

inline constexpr int kTransparentQueue = 3000;  // render queues from here on are blended
inline constexpr float kTriggerAlpha = 0.35f;   // how opaque a trigger volume is drawn

// A component that draws its object itself, in the place of its colliders: it appends its
// parts, given the colour of its renderer's first material.
class PartSource {
public:
    virtual ~PartSource() = default;
    virtual void appendDrawnParts(Color paint, std::vector<DrawnPart>& parts) const = 0;
};

void appendParts(const Renderer& renderer, std::vector<DrawnPart>& parts);

}  // namespace carpark
