// A car as the 3D view draws it, from rounded shapes: a lower body and a cabin in the paint,
// dark windows round the cabin, bumpers, light-coloured lamps at the front and red ones at the
// back (brighter while braking), white reversing lamps lit in reverse, and wheels with a hub
// and a spoke bar so that their spin shows. The style's shares shape the body, so that cars of
// one size still differ at a glance (a long low cabin, a tall short one, a rear wing). Painted
// pure red, as a hit flashes it, the windows show red too. Used by
// the vehicle package for the cars it drives and by the renderer for parked cars.
#pragma once
#include <vector>

#include "math/math.h"
#include "render/scene_parts.h"
#include "types/field_info.h"

namespace carpark {

struct CarBodyStyle {
    float bodyHeight = 0.5f;   // share of the car's height the lower body fills
    float cabinLength = 0.5f;  // shares of the car's length, width and height
    float cabinWidth = 0.84f;
    float cabinHeight = 0.42f;
    float cabinShift = -0.06f;  // share of the length the cabin sits forward (negative: back)
    bool rearWing = false;

    static void describe(RecordFields<CarBodyStyle>& r);
};

struct CarLamps {
    bool braking = false;
    bool reversing = false;
};

// `frame` puts the car's centre (its box's centre) and turn in the world; `size` is its box.
void appendCarBody(const Mat4& frame, Vec3 size, Color paint, const CarBodyStyle& style,
                   CarLamps lamps, std::vector<DrawnPart>& parts);
// A wheel of `radius` and `width` centred at `centre`, turned by `rotation` (its axle along x).
void appendWheel(Vec3 centre, Quat rotation, float radius, float width,
                 std::vector<DrawnPart>& parts);

}  // namespace carpark
