/*
 * Plays a level and measures how demanding the drive was. A Meter samples the car after each frame
 * of play: its first sample gathers the level's hazards and moving props, and each sample updates
 * the smallest clearance, the turning, the gear changes and the props passed. After the run it
 * adds what comes from the report and the trace. The geometry helpers flatten shapes into convex
 * polygons on the ground, so clearance is a distance in plan, and the score is a weighted sum of
 * five measures.
 */
#include "level_stats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <vector>

#include "engine/engine.h"
#include "level/player_colliders.h"
#include "level/scene_triggers.h"
#include "physics/collider.h"
#include "props/motion.h"
#include "scenario/reference.h"
#include "vehicle/car_controller.h"

namespace carpark {

namespace {

constexpr float kPropReach = 4.0f;  // m from the car's centre: near enough to count as passed
constexpr double kWideOpen = 2.5;   // m of clearance that asks nothing of the driver
constexpr double kTightest = 0.3;   // m of clearance that asks the most

using Polygon = std::vector<Vec2>;

// Bit 0 of the index picks the sign of x, bit 1 of y and bit 2 of z, so corner 5 is (+x, -y, +z)
// before rotation; footprintBetween finds the edges by these bits. A shape other than a box
// becomes a cube: radius 0.5 and halfSegment 1 give half extents of 1.5.
std::array<Vec3, 8> cornersOf(const WorldShape& s) {
    Vec3 half = s.halfExtents;
    if (s.kind != ShapeKind::box) half = Vec3(s.radius + s.halfSegment);
    std::array<Vec3, 8> corners;
    for (int k = 0; k < 8; ++k)
        corners[static_cast<std::size_t>(k)] =
            s.centre + s.rotation * Vec3(k & 1 ? half.x : -half.x, k & 2 ? half.y : -half.y,
                                         k & 4 ? half.z : -half.z);
    return corners;
}

// Andrew's monotone chain: with the points sorted by x, one pass builds the lower side and a
// second, going back, the upper side, counter-clockwise. Duplicates and points along a straight
// edge drop out, so points on one line leave just its two ends. Fewer than three points come back
// as they are.
Polygon hullOf(std::vector<Vec2> corners) {
    if (corners.size() < 3) return corners;
    std::sort(corners.begin(), corners.end(),
              [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto cross = [](Vec2 o, Vec2 a, Vec2 b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    Polygon hull(2 * corners.size());
    std::size_t n = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        while (n >= 2 && cross(hull[n - 2], hull[n - 1], corners[i]) <= 0) --n;
        hull[n++] = corners[i];
    }
    // The last point is already on the hull, so the way back starts one before it; `lower` keeps
    // this pass from removing points of the lower side.
    for (std::size_t i = corners.size() - 1, lower = n + 1; i-- > 0;) {
        while (n >= lower && cross(hull[n - 2], hull[n - 1], corners[i]) <= 0) --n;
        hull[n++] = corners[i];
    }
    // The second pass ends on the first point again, and that copy is cut off.
    hull.resize(n > 1 ? n - 1 : n);
    return hull;
}

// The shape seen from above, as a convex polygon; spheres and capsules by their bounding box.
// `low` and `high` get the shape's vertical extent.
Polygon footprint(const WorldShape& s, float& low, float& high) {
    std::vector<Vec2> points;
    low = std::numeric_limits<float>::max();
    high = std::numeric_limits<float>::lowest();
    for (Vec3 c : cornersOf(s)) {
        points.emplace_back(c.x, c.z);
        low = std::min(low, c.y);
        high = std::max(high, c.y);
    }
    return hullOf(std::move(points));
}

// The part of the shape between the heights `low` and `high`, seen from above: what a body
// within those heights could touch. A tilted arm lifted over the car only counts where it is
// still low. Empty when the shape is wholly above or below.
Polygon footprintBetween(const WorldShape& s, float low, float high) {
    const std::array<Vec3, 8> c = cornersOf(s);
    std::vector<Vec2> points;
    for (Vec3 p : c)
        if (p.y >= low && p.y <= high) points.emplace_back(p.x, p.z);
    for (int a = 0; a < 8; ++a)
        for (int bit = 1; bit < 8; bit <<= 1) {
            if (a & bit) continue;  // each edge once, from the corner without the bit
            const Vec3 p = c[static_cast<std::size_t>(a)], q = c[static_cast<std::size_t>(a | bit)];
            // The test is strict: a corner exactly on a level was already taken above and makes no
            // crossing. Opposite signs also mean that q.y differs from p.y, so the division is
            // defined. With p.y 0, q.y 2 and level 0.5 the point lies a quarter of the way along
            // the edge.
            for (float level : {low, high})
                if ((p.y - level) * (q.y - level) < 0.0f) {
                    const Vec3 x = p + (q - p) * ((level - p.y) / (q.y - p.y));
                    points.emplace_back(x.x, x.z);
                }
        }
    return hullOf(std::move(points));
}

float distanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float lengthSquared = glm::dot(ab, ab);
    const float t =
        lengthSquared > 0 ? std::clamp(glm::dot(p - a, ab) / lengthSquared, 0.f, 1.f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Separating axis test: two convex polygons are apart when their shadows on the normal of some
// edge do not meet. Shadows that just touch count as meeting, so touching shapes get a gap of 0.
bool separated(const Polygon& a, const Polygon& b) {
    for (const Polygon* p : {&a, &b})
        for (std::size_t i = 0; i < p->size(); ++i) {
            const Vec2 edge = (*p)[(i + 1) % p->size()] - (*p)[i];
            const Vec2 axis(-edge.y, edge.x);
            auto range = [&](const Polygon& q) {
                float lo = std::numeric_limits<float>::max(), hi = -lo;
                for (Vec2 v : q) {
                    lo = std::min(lo, glm::dot(v, axis));
                    hi = std::max(hi, glm::dot(v, axis));
                }
                return std::pair{lo, hi};
            };
            auto [alo, ahi] = range(a);
            auto [blo, bhi] = range(b);
            if (ahi < blo || bhi < alo) return true;
        }
    return false;
}

// 0 when the two convex polygons overlap.
float gap(const Polygon& a, const Polygon& b) {
    if (b.size() < 3) {  // an edge-on sliver: its points
        float best = std::numeric_limits<float>::max();
        for (Vec2 p : b)
            for (std::size_t i = 0; i < a.size(); ++i)
                best = std::min(best, distanceToSegment(p, a[i], a[(i + 1) % a.size()]));
        return best;
    }
    // Overlap has to be ruled out first, since the distances below run from corners to edges and
    // stay positive when one shape lies inside the other.
    if (!separated(a, b)) return 0.0f;
    float best = std::numeric_limits<float>::max();
    // The shortest way between two separate convex polygons ends on a corner of at least one of
    // them, so a's corners against b's edges and the reverse cover it.
    for (int pass = 0; pass < 2; ++pass) {
        const Polygon& points = pass == 0 ? a : b;
        const Polygon& edges = pass == 0 ? b : a;
        for (Vec2 p : points)
            for (std::size_t i = 0; i < edges.size(); ++i)
                best =
                    std::min(best, distanceToSegment(p, edges[i], edges[(i + 1) % edges.size()]));
    }
    return best;
}

// Runs `add` over the components of each listed kind in turn; an object carrying two of the kinds
// is kept once, so it counts as one prop.
template <class... Kinds>
std::vector<Ref<SceneObject>> liveObjectsWith(const Engine& engine) {
    std::vector<Ref<SceneObject>> found;
    auto add = [&](auto* component) {
        if (std::none_of(found.begin(), found.end(), [&](const Ref<SceneObject>& o) {
                return o.get() == &component->object();
            }))
            found.emplace_back(component->object());
    };
    (std::ranges::for_each(engine.findAll<Kinds>(), add), ...);
    return found;
}

// Degrees from +Z towards +X, between -180 and 180: 0 facing +Z, 90 facing +X.
float headingOf(const CarController& car) {
    const Vec3 f = car.transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

// Samples the drive frame by frame. The level in play is the only one switched on, so what is
// live is what the level holds.
class Meter {
public:
    explicit Meter(Engine& engine) : engine_(engine) {}

    void sample() {
        CarController& car = activeCar(engine_);
        if (!started_) start(car);
        measureClearance(car);
        measureManoeuvres(car);
        const Vec3 at = car.transform().position();
        for (std::size_t k = 0; k < props_.size(); ++k)
            if (SceneObject* prop = props_[k].get();
                prop && !passed_[k] && reachOf(*prop, at) <= kPropReach)
                passed_[k] = true;
    }

    // To be called once, after the run, because the path length is added onto stats_. An untimed
    // level leaves timeShare at its default.
    LevelStats result(const LevelReport& report, const LevelTrace& trace) {
        for (std::size_t k = 1; k < trace.path.size(); ++k)
            stats_.pathLength += distance(trace.path[k - 1], trace.path[k]);
        if (report.levelTime > 0) stats_.timeShare = report.seconds / report.levelTime;
        stats_.props = static_cast<int>(std::count(passed_.begin(), passed_.end(), true));
        return stats_;
    }

private:
    static Vec2 flat(Vec3 v) { return {v.x, v.z}; }

    // How near the car came to the prop on the ground: to the object, or to any shape it carries
    // (a boom's long arm, a sweeper's).
    static float reachOf(const SceneObject& prop, Vec3 at) {
        float nearest = distance(flat(prop.transform().position()), flat(at));
        std::vector<Collider*> shapes;
        prop.componentsInChildren(shapes);
        for (const Collider* shape : shapes)
            nearest = std::min(nearest, distance(flat(shape->closestPoint(at)), flat(at)));
        return nearest;
    }

    void start(CarController& car) {
        started_ = true;
        heading_ = headingOf(car);
        // Hazards are gathered once, at the first sample. measureClearance tests each again before
        // using it, since an object may be gone or switched off by then.
        for (Collider* c : engine_.findAll<Collider>())
            if (!c->isTrigger && c->object().activeInTree() &&
                Player_Colliders::isHazard(c->object().tag()))
                hazards_.emplace_back(*c);
        props_ =
            liveObjectsWith<roulette_Parent, Flame_Capsule_On_Off, AnimatioScript, AnimatioScript22,
                            RotateAround, WheelRotator, Planeforward, Plane, AnimationScriptPlane>(
                engine_);
        passed_.assign(props_.size(), false);
    }

    void measureClearance(const CarController& car) {
        const auto* body = car.object().component<BoxCollider>();
        if (!body) return;
        float carLow = 0, carHigh = 0;
        const Polygon carShape = footprint(body->worldShape(), carLow, carHigh);
        const Vec2 centre = flat(car.transform().position());
        for (const Ref<Collider>& ref : hazards_) {
            const Collider* hazard = ref.get();
            if (!hazard || !hazard->object().activeInTree()) continue;
            const WorldShape shape = hazard->worldShape();
            // A cheap rejection before polygons are built. With radius and halfSegment 0, plan
            // half extents of 3 and 4 give 5, and 3 for the car makes 8; a centre 12 m away leaves
            // 4, so the hazard is skipped once the smallest clearance is below 4.
            const float reach = glm::length(flat(shape.halfExtents)) + shape.radius +
                                shape.halfSegment + 3.0f;  // the car's half diagonal and then some
            if (distance(flat(shape.centre), centre) - reach > static_cast<float>(stats_.clearance))
                continue;
            const Polygon hazardShape = footprintBetween(shape, carLow, carHigh);
            if (hazardShape.empty()) continue;
            stats_.clearance = std::min(stats_.clearance, double{gap(carShape, hazardShape)});
        }
    }

    void measureManoeuvres(const CarController& car) {
        const float heading = headingOf(car);
        float turn = heading - heading_;
        // Takes the short way round where the heading wraps: from 179 to -179 the difference is
        // -358, which becomes 2. This holds while the car turns less than half a circle between
        // samples.
        if (turn > 180.0f) turn -= 360.0f;
        if (turn < -180.0f) turn += 360.0f;
        stats_.turning += std::abs(turn);
        heading_ = heading;
        // Neutral is passed over, so drive, neutral, drive is no shift. The first gear that drives
        // is no shift either, though a reverse there still counts as a stretch. Drive, neutral,
        // reverse, drive gives 2 shifts and 1 reverse stretch.
        if (car.gear == Gear::neutral || car.gear == gear_) return;
        if (gear_ != Gear::neutral) ++stats_.shifts;
        if (car.gear == Gear::reverse) ++stats_.reverseStretches;
        gear_ = car.gear;
    }

    Engine& engine_;
    bool started_ = false;
    float heading_ = 0.0f;
    Gear gear_ = Gear::neutral;  // the last gear that drove: drive or reverse
    std::vector<Ref<Collider>> hazards_;
    std::vector<Ref<SceneObject>> props_;
    std::vector<bool> passed_;
    LevelStats stats_;
};

}  // namespace

std::array<double, 5> LevelStats::scoreParts() const {
    // A clearance of 1.4 m gives 1.1 / 2.2 = 0.5 and so 2 points; an infinite one clamps to 0. The
    // time and clearance parts stop at 3 and 4, while the other three have no ceiling.
    const double tight = std::clamp((kWideOpen - clearance) / (kWideOpen - kTightest), 0.0, 1.0);
    return {3.0 * std::min(timeShare, 1.0), 4.0 * tight, 0.75 * shifts, turning / 180.0,
            0.5 * props};
}

double LevelStats::difficulty() const {
    const std::array<double, 5> parts = scoreParts();
    return std::accumulate(parts.begin(), parts.end(), 0.0);
}

MeasuredLevel measureLevel(const LevelRunOptions& options) {
    LevelRun run(options);
    Meter meter(run.engine());
    // The watcher holds the meter by reference, and the meter holds the run's engine, so both have
    // to live until play returns.
    run.watchFrames([&] { meter.sample(); });
    MeasuredLevel measured;
    measured.report = run.play();
    measured.stats = meter.result(measured.report, run.trace());
    return measured;
}

std::string statsHeading() {
    return "mode level  outcome       path_m  time%  clear_m  shifts  rev  turn_deg  props  score";
}

std::string statsRow(const MeasuredLevel& level) {
    const LevelReport& r = level.report;
    const LevelStats& s = level.stats;
    char line[160];
    // An infinite clearance, left when no hazard was measured, is shown as 99.00. The longest
    // outcome name, "timer failed", just fills its 12 places, which keeps the columns under
    // statsHeading's titles.
    std::snprintf(line, sizeof line, "%4d %5d  %-12s %7.1f %6.0f %8.2f %7d %4d %9.0f %6d %6.2f",
                  r.mode, r.level, std::string(outcomeName(r.outcome)).c_str(), s.pathLength,
                  100.0 * s.timeShare, std::isinf(s.clearance) ? 99.0 : s.clearance, s.shifts,
                  s.reverseStretches, s.turning, s.props, s.difficulty());
    return line;
}

}  // namespace carpark
