/*
 * Builds a car's look from scaled boxes, rounded boxes and wheels, appended to the caller's list.
 * Body parts are placed relative to the centre of the car's box, mostly as shares of its width,
 * height and length, so one style fits different sizes. Wheels come separately with their own
 * world pose, since they move against the body.
 */
#include "vehicle/car_shape.h"

#include <glm/gtc/matrix_transform.hpp>

#include "types/codec.h"

namespace carpark {

namespace {

const Color kShadow{0.0f, 0.0f, 0.0f, 0.35f};
const Color kGlass{0.07f, 0.09f, 0.13f, 1.0f};
const Color kTrim{0.12f, 0.12f, 0.13f, 1.0f};
const Color kTyre{0.06f, 0.06f, 0.07f, 1.0f};
const Color kHub{0.72f, 0.74f, 0.78f, 1.0f};
const Color kHeadLamp{1.0f, 0.96f, 0.82f, 1.0f};
const Color kTailLamp{0.55f, 0.04f, 0.04f, 1.0f};
const Color kBrakeLamp{1.0f, 0.08f, 0.06f, 1.0f};
const Color kReverseOff{0.55f, 0.55f, 0.58f, 1.0f};
const Color kReverseLamp{1.0f, 1.0f, 1.0f, 1.0f};

// Pure red is how a hit flashes a car: its windows flash too, so the whole car shows it.
bool isFlashRed(Color c) {
    // The match is exact, so a paint that is merely close to pure red keeps its dark windows.
    return c == Color(1.0f, 0.0f, 0.0f, 1.0f);
}

// Moves first and scales second, so the centre stays in metres of the frame and is not multiplied
// by the part's size.
Mat4 placed(const Mat4& frame, Vec3 centre, Vec3 size) {
    return glm::scale(glm::translate(frame, centre), size);
}

}  // namespace

void CarBodyStyle::describe(RecordFields<CarBodyStyle>& r) {
    r.field("bodyHeight", &CarBodyStyle::bodyHeight);
    r.field("cabinLength", &CarBodyStyle::cabinLength);
    r.field("cabinWidth", &CarBodyStyle::cabinWidth);
    r.field("cabinHeight", &CarBodyStyle::cabinHeight);
    r.field("cabinShift", &CarBodyStyle::cabinShift);
    r.field("rearWing", &CarBodyStyle::rearWing);
}

void appendCarBody(const Mat4& frame, Vec3 size, Color paint, const CarBodyStyle& style,
                   CarLamps lamps, std::vector<DrawnPart>& parts) {
    const float w = size.x, h = size.y, l = size.z;
    // Heights count from the middle of the box: at 1.25 m high the body's underside lies at
    // -0.375.
    const float bodyBottom = -0.3f * h, bodyTop = bodyBottom + style.bodyHeight * h;
    const Vec3 body(0.0f, (bodyBottom + bodyTop) * 0.5f, 0.0f);
    const DrawnPart rounded{.shape = PartShape::roundedBox};
    // The part is taken by value, so one prototype can serve several calls without carrying over
    // colour or glow.
    auto add = [&](DrawnPart part, Vec3 centre, Vec3 extent, Color colour, float glow = 0.0f) {
        part.model = placed(frame, centre, extent);
        part.colour = colour;
        part.glow = glow;
        parts.push_back(part);
    };
    add(rounded, body, Vec3(w * 0.94f, style.bodyHeight * h, l), paint);
    DrawnPart shadow = rounded;  // a soft dark patch on the ground under the car
    shadow.seeThrough = true;
    add(shadow, Vec3(0.0f, -0.5f * h, 0.0f), Vec3(w * 1.15f, 0.02f, l * 1.08f), kShadow, 1.0f);
    // The cabin is glass all round under a roof in the paint.
    const Vec3 cabinSize(style.cabinWidth * w, style.cabinHeight * h, style.cabinLength * l);
    // Raising the centre by 0.42 rather than half of the cabin's height sinks its lowest 8 % into
    // the body, which leaves no gap.
    const Vec3 cabin(0.0f, bodyTop + cabinSize.y * 0.42f, style.cabinShift * l);
    DrawnPart glass = rounded;
    glass.pattern = PartPattern::glass;
    add(glass, cabin, cabinSize, isFlashRed(paint) ? paint : kGlass);
    // The roof spans 0.34 to 0.56 of the cabin's height above its centre, so it covers the top
    // edge of the glass at 0.5.
    add(rounded, cabin + Vec3(0.0f, cabinSize.y * 0.45f, -cabinSize.z * 0.04f),
        cabinSize * Vec3(0.97f, 0.22f, 0.78f), paint);
    const DrawnPart box{};
    const float bumperY = bodyBottom + 0.08f * h;
    // On a 4.2 m car the bumper reaches from 2.01 to 2.15 m, so it stands 5 cm out from the body's
    // end at 2.1.
    for (float end : {1.0f, -1.0f})
        add(box, Vec3(0.0f, bumperY, end * (l * 0.5f - 0.02f)), Vec3(w * 0.96f, 0.12f * h, 0.14f),
            kTrim);
    const float lampY = body.y + style.bodyHeight * h * 0.2f;
    // Lamps keep their size in metres while their places scale with the car.
    for (float side : {-1.0f, 1.0f}) {
        add(box, Vec3(side * w * 0.32f, lampY, l * 0.5f), Vec3(0.3f, 0.09f, 0.06f), kHeadLamp,
            0.8f);
        add(box, Vec3(side * w * 0.34f, lampY, -l * 0.5f), Vec3(0.28f, 0.1f, 0.06f),
            lamps.braking ? kBrakeLamp : kTailLamp, lamps.braking ? 1.0f : 0.3f);
        add(box, Vec3(side * w * 0.16f, lampY, -l * 0.5f), Vec3(0.12f, 0.08f, 0.06f),
            lamps.reversing ? kReverseLamp : kReverseOff, lamps.reversing ? 1.0f : 0.0f);
    }
    if (style.rearWing) {
        // The posts reach from 1 cm inside the body to 15 cm above it, into the blade, which
        // starts at 13.5 cm.
        add(box, Vec3(0.0f, bodyTop + 0.16f, -l * 0.45f), Vec3(w * 0.9f, 0.05f, 0.3f), kTrim);
        for (float side : {-1.0f, 1.0f})
            add(box, Vec3(side * w * 0.3f, bodyTop + 0.07f, -l * 0.45f), Vec3(0.06f, 0.16f, 0.12f),
                kTrim);
    }
}

// Hub and bar are slightly wider than the tyre, 1.04 and 1.08 times, so each shows in front of the
// part before it instead of being hidden inside.
void appendWheel(Vec3 centre, Quat rotation, float radius, float width,
                 std::vector<DrawnPart>& parts) {
    const Mat4 frame = glm::translate(Mat4(1.0f), centre) * glm::mat4_cast(rotation);
    parts.push_back({.shape = PartShape::wheel,
                     .model = glm::scale(frame, Vec3(width, radius, radius)),
                     .colour = kTyre});
    parts.push_back(
        {.shape = PartShape::wheel,
         .model = glm::scale(frame, Vec3(width * 1.04f, radius * 0.62f, radius * 0.62f)),
         .colour = kHub});
    parts.push_back({.shape = PartShape::box,
                     .model = glm::scale(frame, Vec3(width * 1.08f, radius * 1.1f, radius * 0.22f)),
                     .colour = kTrim});
}

}  // namespace carpark
