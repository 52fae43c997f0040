/*
 * Draws a level from above as a picture, with the route and the driven path on it. The colliders,
 * route, path and start point set the area shown; that area fixes the scale and the size of a
 * canvas, which turns world positions into pixels. Layers are then painted in order, later ones
 * over earlier ones: ground and grid, trigger volumes, solid obstacles, route, path, start and
 * touches. Colliders are reduced to footprints that answer whether a ground position is covered,
 * and the canvas asks this for each pixel in their bounds.
 */
#include "level_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/engine.h"
#include "level/game_manager.h"
#include "level/level_objectives.h"
#include "physics/collider.h"
#include "render/renderer.h"

namespace carpark {

namespace {

constexpr float kPixelsPerMetre = 10.0f;
constexpr float kLargestSide = 2000.0f;  // pixels
constexpr float kMargin = 5.0f;          // m around what is drawn
constexpr float kGridStep = 10.0f;       // m
constexpr float kGridSpacing = 5.0f;     // pixels at least between grid lines
constexpr float kFarthest = 1e6f;        // m from the origin that a picture may show

const Color kNothing{0.08f, 0.08f, 0.10f, 1.0f};
const Color kGround{0.32f, 0.33f, 0.35f, 1.0f};
const Color kGrid{0.38f, 0.39f, 0.41f, 1.0f};
const Color kOther{0.60f, 0.60f, 0.60f, 1.0f};
const Color kSlot{1.0f, 1.0f, 1.0f, 1.0f};
const Color kStart{0.90f, 0.20f, 0.90f, 1.0f};
const Color kForward{1.0f, 0.90f, 0.20f, 1.0f};
const Color kReverse{0.70f, 0.45f, 1.0f, 1.0f};
const Color kPath{1.0f, 1.0f, 1.0f, 0.9f};
const Color kHazard{1.0f, 0.10f, 0.10f, 1.0f};
const Color kHarmless{0.85f, 0.85f, 0.85f, 1.0f};
constexpr float kTriggerFill = 0.3f;  // opacity of a trigger volume's inside

// A barrier with a colour of its own (a parked car, a boom) shows in it, so a car park does not
// read as a maze of walls.
Color tagColour(const SceneObject& object) {
    // Tested before the tag, so a slot is white whatever its object is tagged.
    if (object.component<ParkingDetector>()) return kSlot;
    const std::string& tag = object.tag();
    if (tag == "Barrier") {
        const auto* renderer = object.component<Renderer>();
        const Material* material = renderer ? renderer->material() : nullptr;
        return material ? Color(Vec3(material->color), 1.0f) : Color(0.85f, 0.20f, 0.20f, 1.0f);
    }
    if (tag == "probe") return {0.95f, 0.55f, 0.10f, 1.0f};
    if (tag == "Flame") return {1.0f, 0.85f, 0.10f, 1.0f};
    if (tag == "Player") return {0.20f, 0.50f, 1.0f, 1.0f};
    if (tag == "Finish") return {0.20f, 0.85f, 0.30f, 1.0f};
    if (tag == "point") return {0.20f, 0.90f, 0.90f, 1.0f};
    return kOther;
}

float flatDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

float flatDistanceToSegment(Vec3 p, Vec3 a, Vec3 b) {
    const Vec2 ab(b.x - a.x, b.z - a.z), ap(p.x - a.x, p.z - a.z);
    const float lengthSquared = glm::dot(ab, ab);
    // Clamping keeps the nearest point on the segment, and a segment of no length falls back to
    // its end a. For a segment from (0, 0) to (10, 0) and the point (13, 4), t is cut from 1.3 to
    // 1 and the distance is 5.
    const float t =
        lengthSquared > 0.0f ? std::clamp(glm::dot(ap, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return glm::length(ap - ab * t);
}

// A rectangle on the ground that starts inside out, with its minimum above its maximum. The first
// accepted point sets all four sides, and until then empty() is true.
struct Bounds {
    float minX = std::numeric_limits<float>::max(), maxX = std::numeric_limits<float>::lowest();
    float minZ = std::numeric_limits<float>::max(), maxZ = std::numeric_limits<float>::lowest();
    // What lies beyond kFarthest (a car flung away at an absurd speed, say) stays off the
    // picture, which would otherwise shrink the level to a dot.
    void add(Vec3 p, float around = 0.0f) {
        // Written as a negated "within" test so that NaN coordinates, which fail every comparison,
        // are dropped as well.
        if (!(std::abs(p.x) <= kFarthest && std::abs(p.z) <= kFarthest)) return;
        minX = std::min(minX, p.x - around);
        maxX = std::max(maxX, p.x + around);
        minZ = std::min(minZ, p.z - around);
        maxZ = std::max(maxZ, p.z + around);
    }
    void add(const Bounds& b) {
        if (b.empty()) return;
        add(Vec3(b.minX, 0, b.minZ));
        add(Vec3(b.maxX, 0, b.maxZ));
    }
    bool empty() const { return minX > maxX; }
};

// A collider's shape as it covers the ground; boxes are taken as turned about the vertical.
struct Footprint {
    WorldShape shape;

    std::array<Vec3, 2> capsuleEnds() const {
        Vec3 axis(0.0f);
        // The axis enumerator is used as an index into the vector, so its values have to follow
        // the order x, y, z.
        axis[static_cast<int>(shape.axis)] = shape.halfSegment;
        const Vec3 offset = shape.rotation * axis;
        return {shape.centre - offset, shape.centre + offset};
    }
    bool contains(Vec3 p) const {
        switch (shape.kind) {
            case ShapeKind::box:
                return verticalLineMeetsBox(p);
            case ShapeKind::sphere:
                return flatDistance(p, shape.centre) <= shape.radius;
            case ShapeKind::capsule: {
                const auto [a, b] = capsuleEnds();
                // Only flat distances count, so an upright capsule, whose ends coincide from
                // above, covers a plain circle.
                return flatDistanceToSegment(p, a, b) <= shape.radius;
            }
            // The ground covers no pixel here and has empty bounds below, so it neither widens the
            // frame nor hides anything; it shows as the canvas's background colour.
            case ShapeKind::ground:
                return false;
        }
        return false;
    }
    // Whether the upright line through `p` passes through the box, however the box is turned.
    bool verticalLineMeetsBox(Vec3 p) const {
        // For a unit rotation the conjugate is the inverse. It carries the line into the box's own
        // frame, where the box's sides are parallel to the axes.
        const Quat toLocal = glm::conjugate(shape.rotation);
        const Vec3 from = toLocal * (Vec3(p.x, shape.centre.y, p.z) - shape.centre);
        const Vec3 along = toLocal * Vec3(0, 1, 0);
        // The stretch of the line inside the box, narrowed by one pair of faces at a time; the
        // line meets the box if something is left. For an unturned box with half extents of 1, a
        // point 0.5 m off centre in x passes the x and z tests and keeps -1 to 1 from y, so it is
        // covered.
        float enter = std::numeric_limits<float>::lowest(),
              leave = std::numeric_limits<float>::max();
        for (int k = 0; k < 3; ++k) {
            const float h = shape.halfExtents[k];
            // A line parallel to this pair of faces has no crossing to divide for. It is either
            // between them all along, which changes nothing, or it misses the box.
            if (std::abs(along[k]) < 1e-6f) {
                if (std::abs(from[k]) > h) return false;
                continue;
            }
            float t0 = (-h - from[k]) / along[k], t1 = (h - from[k]) / along[k];
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
        }
        return enter <= leave;
    }
    Bounds bounds() const {
        Bounds b;
        switch (shape.kind) {
            case ShapeKind::box:
                for (int corner = 0; corner < 8; ++corner) {
                    // The three bits of the corner number choose the signs: corner 5, binary 101,
                    // is (1, -1, 1).
                    const Vec3 sign(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
                    b.add(shape.centre + shape.rotation * (sign * shape.halfExtents));
                }
                break;
            case ShapeKind::sphere:
                b.add(shape.centre, shape.radius);
                break;
            case ShapeKind::capsule:
                for (Vec3 end : capsuleEnds()) b.add(end, shape.radius);
                break;
            case ShapeKind::ground:
                break;
        }
        return b;
    }
};

// World metres to pixels: x to the right, z upwards.
struct Canvas {
    // The world corner (minX, maxZ) is the picture's top left, and pixel rows grow as z falls.
    // With minX -5, maxZ 20 and scale 10, the point x 0, z 15 maps to (50, 50), and world(50, 50)
    // gives that pixel's centre, x 0.05, z 14.95.
    Picture picture;
    float minX = 0.0f, maxZ = 0.0f, scale = kPixelsPerMetre;

    Vec2 pixel(Vec3 p) const { return {(p.x - minX) * scale, (maxZ - p.z) * scale}; }
    Vec3 world(int x, int y) const {
        return {minX + (static_cast<float>(x) + 0.5f) / scale, 0.0f,
                maxZ - (static_cast<float>(y) + 0.5f) / scale};
    }
    void blend(int x, int y, Color c) {
        if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return;
        const Color under = picture.pixel(x, y);
        // Mixes by the new colour's opacity and stores the result as opaque, so the picture itself
        // never turns transparent.
        picture.setPixel(x, y, Color(Vec3(under) * (1.0f - c.a) + Vec3(c) * c.a, 1.0f));
    }
    static Vec2 pixelCentre(int x, int y) {
        return Vec2(static_cast<float>(x), static_cast<float>(y)) + 0.5f;
    }
    // The pixel columns (or rows) from `low` to `high`, cut to the picture's `size`: loops stay
    // within the picture wherever a point lies.
    static std::pair<int, int> span(float low, float high, int size) {
        // A range wholly outside comes back with its start after its end, so the caller's loop
        // does not run: for size 100, 120 to 130 gives (100, 99) and -20 to -10 gives (0, -1). The
        // clamp comes before the cast because converting a float that does not fit an int is
        // undefined.
        const float last = static_cast<float>(size - 1);
        return {static_cast<int>(std::clamp(std::floor(low), 0.0f, last + 1.0f)),
                static_cast<int>(std::clamp(std::ceil(high), -1.0f, last))};
    }
    template <class Inside>
    void fill(Vec2 centre, float radius, Color c, Inside inside) {
        // NaN would pass through the clamp in span and reach the cast to int.
        if (!std::isfinite(centre.x) || !std::isfinite(centre.y)) return;
        const auto [y0, y1] = span(centre.y - radius, centre.y + radius, picture.height);
        const auto [x0, x1] = span(centre.x - radius, centre.x + radius, picture.width);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (inside(glm::length(pixelCentre(x, y) - centre))) blend(x, y, c);
    }
    void disc(Vec2 centre, float radius, Color c) {
        fill(centre, radius, c, [radius](float d) { return d <= radius; });
    }
    void ring(Vec2 centre, float radius, float width, Color c) {
        fill(centre, radius, c, [=](float d) { return d <= radius && d >= radius - width; });
    }
    void line(Vec3 from, Vec3 to, float width, Color c) {
        const Vec2 a = pixel(from), b = pixel(to);
        // Bounds the work for a line whose end lies far away: an 800x600 picture allows 2800
        // pixels of length, so 5600 steps. The steps still spread over the whole line, so such a
        // line is dotted instead of solid.
        const float longest = 2.0f * static_cast<float>(picture.width + picture.height);
        const float length = std::min(glm::length(b - a), longest);  // off the picture: sparse
        // Catches NaN, which std::min passes on because the length is its first argument; with the
        // arguments swapped the NaN would be lost.
        if (!std::isfinite(length)) return;
        // Two samples per pixel of length, so a line that was not cut short has no holes.
        const int steps = std::max(1, static_cast<int>(std::ceil(length * 2.0f)));
        for (int i = 0; i <= steps; ++i) {
            const Vec2 at = a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps));
            // A thin line checks the range before the cast, since truncation would pull -0.5 into
            // column 0.
            if (width > 1.0f)
                disc(at, width * 0.5f, c);
            else if (at.x >= 0.0f && at.y >= 0.0f && at.x < static_cast<float>(picture.width) &&
                     at.y < static_cast<float>(picture.height))
                blend(static_cast<int>(at.x), static_cast<int>(at.y), c);
        }
    }
    // Filled, or for a trigger volume outlined over a faint fill.
    void shape(const Footprint& f, Color c, bool outlined) {
        const Bounds b = f.bounds();
        if (b.empty()) return;
        // The largest z is the top row, so the low corner pairs minX with maxZ.
        const Vec2 low = pixel(Vec3(b.minX, 0, b.maxZ)), high = pixel(Vec3(b.maxX, 0, b.minZ));
        const auto [x0, x1] = span(low.x - 1.0f, high.x + 1.0f, picture.width);
        const auto [y0, y1] = span(low.y - 1.0f, high.y + 1.0f, picture.height);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                if (!f.contains(world(x, y))) continue;
                if (!outlined) {
                    blend(x, y, c);
                    continue;
                }
                // A covered pixel is on the outline when one of its four neighbours is not
                // covered. The neighbours are tested in world space, so a volume that runs past
                // the picture gets no false edge along the border.
                const bool edge = !f.contains(world(x - 1, y)) || !f.contains(world(x + 1, y)) ||
                                  !f.contains(world(x, y - 1)) || !f.contains(world(x, y + 1));
                blend(x, y, edge ? c : Color(Vec3(c), kTriggerFill));
            }
    }
};

// Mode and level count from 1 in the report: mode 2, level 3 is modeData[1] and its parent's child
// 2. A missing manager or parent, or a number out of range, gives null, and the callers then do
// without the level.
const SceneObject* levelObject(Engine& engine, const LevelReport& report) {
    const GameManager* manager = GameManager::Instance.get(engine);
    if (!manager || report.mode < 1 ||
        static_cast<std::size_t>(report.mode) > manager->modeData.size())
        return nullptr;
    const SceneObject* parent =
        manager->modeData[static_cast<std::size_t>(report.mode - 1)].levelParent.get();
    if (!parent || report.level < 1 ||
        static_cast<std::size_t>(report.level) > parent->childCount())
        return nullptr;
    return parent->childAt(static_cast<std::size_t>(report.level - 1));
}

const SceneObject* startPoint(Engine& engine, const LevelReport& report, const SceneObject* level) {
    const GameManager* manager = GameManager::Instance.get(engine);
    if (!manager || !level) return nullptr;
    // The mode needs no range check here, because levelObject returns a level only for a valid
    // mode.
    return level->find(manager->modeData[static_cast<std::size_t>(report.mode - 1)].startPointName);
}

bool isGround(const Collider& c) {
    return c.worldShape().kind == ShapeKind::ground;
}

// The picture's ground takes on some of the ground's own colour, so sand and snow show as such.
Color groundColour(const Collider& ground) {
    constexpr float kOwnShare = 0.4f;
    const auto* renderer = ground.object().component<Renderer>();
    const Material* material = renderer ? renderer->material() : nullptr;
    if (!material) return kGround;
    // The mix covers all four channels, so opacity is set back to 1 afterwards. A material with
    // red 1.0 gives 0.32 + 0.68 * 0.4 = 0.592.
    Color mixed = kGround + (material->color - kGround) * kOwnShare;
    mixed.a = 1.0f;
    return mixed;
}

bool within(const SceneObject& object, const SceneObject* ancestor) {
    // Climbs from the object itself, so the ancestor counts as being within itself.
    for (const SceneObject* o = &object; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// The level's own objects with the route, the path and the start, or every obstacle when the
// level cannot be told apart.
Bounds framed(const std::vector<Collider*>& colliders, const SceneObject* level,
              const SceneObject* start, const LevelTrace& trace) {
    Bounds b;
    for (const Collider* c : colliders)
        if (!isGround(*c) && (!level || within(c->object(), level)))
            b.add(Footprint{c->worldShape()}.bounds());
    for (const Waypoint& w : trace.route) b.add(w.position);
    for (Vec3 p : trace.path) b.add(p);
    if (start) b.add(start->transform().position());
    // Without any point the origin stands in, so the frame has a size and canvasFor has a length
    // above zero to divide by.
    if (b.empty()) b.add(Vec3(0.0f));
    // The margin goes on by adding the two opposite corners again with a surround: x from 0 to 20
    // becomes -5 to 25.
    b.add(Vec3(b.minX, 0, b.minZ), kMargin);
    b.add(Vec3(b.maxX, 0, b.maxZ), kMargin);
    return b;
}

Canvas canvasFor(const Bounds& b, const Collider* ground) {
    Canvas canvas;
    const float longest = std::max(b.maxX - b.minX, b.maxZ - b.minZ);
    // Up to 200 m the scale stays at 10 pixels a metre; beyond that the longer side is fitted to
    // 2000 pixels, so 400 m gives 5 pixels a metre.
    canvas.scale = std::min(kPixelsPerMetre, kLargestSide / longest);
    canvas.minX = b.minX;
    canvas.maxZ = b.maxZ;
    canvas.picture = Picture(static_cast<int>(std::ceil((b.maxX - b.minX) * canvas.scale)),
                             static_cast<int>(std::ceil((b.maxZ - b.minZ) * canvas.scale)),
                             ground ? groundColour(*ground) : kNothing);
    if (!ground) return canvas;
    // At 10 km across the scale is 0.2, where 10 m would be 2 pixels; the step becomes 100 m,
    // which is 20.
    float step = kGridStep;  // 100 m, 1 km… where 10 m would fill a large picture with lines
    while (step * canvas.scale < kGridSpacing) step *= 10.0f;
    // Starts at the first multiple of the step inside the frame, so grid lines lie on round world
    // coordinates, not at the picture's edge.
    for (auto k = static_cast<int64_t>(std::ceil(b.minX / step));
         static_cast<float>(k) * step <= b.maxX; ++k) {
        const float x = static_cast<float>(k) * step;
        canvas.line(Vec3(x, 0, b.minZ), Vec3(x, 0, b.maxZ), 1.0f, kGrid);
    }
    for (auto k = static_cast<int64_t>(std::ceil(b.minZ / step));
         static_cast<float>(k) * step <= b.maxZ; ++k) {
        const float z = static_cast<float>(k) * step;
        canvas.line(Vec3(b.minX, 0, z), Vec3(b.maxX, 0, z), 1.0f, kGrid);
    }
    return canvas;
}

void drawRoute(Canvas& canvas, const LevelTrace& trace) {
    const float dot = 3.0f;
    for (std::size_t k = 0; k < trace.route.size(); ++k) {
        const Waypoint& w = trace.route[k];
        const Color c = w.gear == Gear::reverse ? kReverse : kForward;
        // Each leg takes the gear colour of the waypoint it leads to. The first starts where the
        // driven path starts, or shrinks to a point when there is no path.
        const Vec3 from = k == 0 ? (trace.path.empty() ? w.position : trace.path.front())
                                 : trace.route[k - 1].position;
        canvas.line(from, w.position, 2.0f, c);
        canvas.disc(canvas.pixel(w.position), dot, c);
    }
}

}  // namespace

Picture drawLevelPicture(Engine& engine, const LevelReport& report, const LevelTrace& trace) {
    const std::vector<Collider*> colliders = engine.findAll<Collider>();
    const SceneObject* level = levelObject(engine, report);
    const SceneObject* start = startPoint(engine, report, level);
    const auto groundAt =
        std::find_if(colliders.begin(), colliders.end(), [](Collider* c) { return isGround(*c); });
    // The first ground collider found supplies the background colour; without one there is no grid
    // either.
    const Collider* ground = groundAt == colliders.end() ? nullptr : *groundAt;
    Canvas canvas = canvasFor(framed(colliders, level, start, trace), ground);

    // Triggers go first so that solid obstacles inside them stay visible on top.
    for (bool triggers : {true, false})
        for (const Collider* c : colliders)
            if (c->isTrigger == triggers && !isGround(*c))
                canvas.shape(Footprint{c->worldShape()}, tagColour(c->object()), triggers);
    drawRoute(canvas, trace);
    for (std::size_t k = 1; k < trace.path.size(); ++k)
        canvas.line(trace.path[k - 1], trace.path[k], 1.0f, kPath);
    // A disc with a 2 m line shows where the start is and which way it faces, painted over the
    // route and path that begin there.
    if (start) {
        const Transform& t = start->transform();
        canvas.line(t.position(), t.position() + t.forward() * 2.0f, 2.0f, kStart);
        canvas.disc(canvas.pixel(t.position()), 0.6f * canvas.scale, kStart);
    }
    // Rings come last and keep a radius of at least 4 pixels, so touches can be seen on large
    // levels: at 10 pixels a metre the radius is 8, at 2 it would be 1.6 and is raised to 4.
    for (const Touch& touch : trace.touches)
        canvas.ring(canvas.pixel(touch.position), std::max(4.0f, 0.8f * canvas.scale), 2.0f,
                    touch.hazard ? kHazard : kHarmless);
    // A member of a local variable is not moved by a plain return, so without std::move the whole
    // picture would be copied.
    return std::move(canvas.picture);
}

}  // namespace carpark
