/*
 * Turns a renderer's shape name into basic parts, each with a matrix, colour, pattern and glow.
 * appendForm settles size and placement, packs them with the caller's list into a Site, and calls
 * the function for that name; other names are looked up among the registered forms. The form
 * functions place parts in the object's own axes, apart from the stripes, which follow the
 * colliders' world boxes.
 */
#include "render/drawn_forms.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>

#include "core/scene_object.h"
#include "core/transform.h"
#include "physics/collider.h"
#include "render/particle_system.h"
#include "render/renderer.h"

namespace carpark {

namespace {

constexpr float kGroundSide = 2000.0f;   // m
constexpr float kPaintLift = 0.015f;     // m: marks on the ground sit just above it
constexpr float kLineWidth = 0.15f;      // m, a painted line
constexpr float kGlowLineWidth = 0.25f;  // m, a glowing outline
const Color kWhite{0.95f, 0.95f, 0.95f, 1.0f};
const Color kDark{0.1f, 0.1f, 0.11f, 1.0f};
const Color kMetal{0.35f, 0.36f, 0.4f, 1.0f};
const Color kSignYellow{1.0f, 0.8f, 0.05f, 1.0f};
const Color kFlameOuter{1.0f, 0.38f, 0.05f, 1.0f};
const Color kFlameInner{1.0f, 0.85f, 0.3f, 1.0f};

// What every form is drawn from: its object's ground point and turn, and its size.
struct Site {
    Mat4 frame;  // at the object's position, turned as it is
    Vec3 size;
    Color colour;
    // Refers to the caller's list, so a const Site can still append to it, and it must not outlive
    // that list.
    std::vector<DrawnPart>& parts;

    void add(PartShape shape, Vec3 centre, Vec3 extent, Color c, PartPattern pattern = {},
             float glow = 0.0f, bool seeThrough = false) const {
        // Scaling comes last in the chain, so `extent` sizes the part without stretching `centre`.
        parts.push_back({shape, glm::scale(glm::translate(frame, centre), extent), c, seeThrough,
                         pattern, glow});
    }
    // An upright cylinder (the wheel mesh stood on end) of `radius`, from `bottom` up `height`.
    void cylinder(float bottom, float height, float radius, Color c, float glow = 0.0f) const {
        // The wheel's axle runs along x, so a quarter turn about z stands it upright. It is placed
        // by its middle: bottom 0.25 and height 0.05 put the centre at 0.275.
        const Mat4 m = glm::rotate(glm::translate(frame, Vec3(0, bottom + height * 0.5f, 0)),
                                   glm::radians(90.0f), Vec3(0, 0, 1));
        // The height goes in x because the scale applies before the turn.
        parts.push_back({PartShape::wheel, glm::scale(m, Vec3(height, radius, radius)), c, false,
                         PartPattern::plain, glow});
    }
    // A flat mark on the ground, `extent` across in x and z.
    void mark(Vec3 centre, Vec2 extent, Color c, PartPattern pattern, float glow = 0.0f,
              bool seeThrough = false) const {
        // The height in `centre` is ignored. The box is 0.01 thick around 0.015, so it fills 0.01
        // to 0.02, clear of the ground surface at 0.
        add(PartShape::box, Vec3(centre.x, kPaintLift, centre.z), Vec3(extent.x, 0.01f, extent.y),
            c, pattern, glow, seeThrough);
        // Must directly follow the add, as it changes the part appended last.
        parts.back().castsShadow = false;
    }
};

void cone(const Site& s) {
    // The smaller of the two sides sets the radius, which keeps the cone round and its body inside
    // the footprint.
    const float h = s.size.y, r = 0.5f * std::min(s.size.x, s.size.z);
    s.add(PartShape::box, Vec3(0, 0.03f, 0), Vec3(r * 2.1f, 0.06f, r * 2.1f),
          Color(Vec3(s.colour) * 0.7f, 1.0f));
    s.add(PartShape::cone, Vec3(0, 0.06f, 0), Vec3(r * 0.85f, h - 0.06f, r * 0.85f), s.colour);
    const float bandAt = 0.5f;  // share of the height
    // The band is centred halfway up the cone: for h = 1 it starts at 0.4548 and is 0.1504 high,
    // so its middle is at 0.53. Its radius is the cone's at that height plus 1 cm, or 0.095 for r
    // = 0.2.
    s.cylinder(0.06f + (h - 0.06f) * (bandAt - 0.08f), (h - 0.06f) * 0.16f,
               r * 0.85f * (1.0f - bandAt) + 0.01f, kWhite);
}

void slot(const Site& s) {
    const float x = s.size.x * 0.5f, z = s.size.z * 0.5f;
    for (float side : {-1.0f, 1.0f}) {
        // Each line runs one line width longer than the bay, so that the corners close: a side of
        // 5 m gets a line of 5.25 m.
        s.mark(Vec3(side * x, 0, 0), Vec2(kGlowLineWidth, s.size.z + kGlowLineWidth), s.colour,
               PartPattern::glowLine, 1.0f);
        s.mark(Vec3(0, 0, side * z), Vec2(s.size.x + kGlowLineWidth, kGlowLineWidth), s.colour,
               PartPattern::glowLine, 1.0f);
    }
    // The fill is a faint see-through tint, whatever alpha the material's colour has.
    Color fill = s.colour;
    fill.a = 0.12f;
    s.mark(Vec3(0), Vec2(s.size.x, s.size.z), fill, PartPattern::plain, 1.0f, true);
}

void gate(const Site& s, bool pulsing) {
    Color c = s.colour;
    // The posts and beam are solid even when the material's colour is translucent.
    c.a = 1.0f;
    // The longer side of the footprint is the way across, and equal sides count as x. The two
    // helpers below swap x and z, so the rest is written once for both directions.
    const bool acrossX = s.size.x >= s.size.z;
    const float span = acrossX ? s.size.x : s.size.z, h = s.size.y, post = 0.3f;
    auto along = [&](float at) { return acrossX ? Vec3(at, 0, 0) : Vec3(0, 0, at); };
    auto extent = [&](float a, float y, float b) {
        return acrossX ? Vec3(a, y, b) : Vec3(b, y, a);
    };
    const PartPattern frame = pulsing ? PartPattern::glowLine : PartPattern::plain;
    const float glow = pulsing ? 0.85f : 0.5f;
    for (float side : {-1.0f, 1.0f})
        s.add(PartShape::box, along(side * span * 0.5f) + Vec3(0, h * 0.5f, 0),
              extent(post, h, post), c, frame, glow);
    // Adding one post's width makes the beam reach the posts' outer faces: for a span of 4 the
    // posts end at ±2.15 and the beam is 4.3 long.
    s.add(PartShape::box, Vec3(0, h, 0), extent(span + post, post * 1.2f, post), c, frame, glow);
    // A line on the ground, not a curtain across the way, which would read as a dark wall.
    s.mark(Vec3(0), acrossX ? Vec2(span, kGlowLineWidth) : Vec2(kGlowLineWidth, span), c, frame,
           1.0f);
}

void finish(const Site& s) {
    s.mark(Vec3(0), Vec2(s.size.x, s.size.z), kWhite, PartPattern::chequer);
    const bool acrossX = s.size.x >= s.size.z;
    const float span = acrossX ? s.size.x : s.size.z, h = s.size.y;
    for (float side : {-1.0f, 1.0f})
        s.add(PartShape::box,
              (acrossX ? Vec3(side * span * 0.5f, 0, 0) : Vec3(0, 0, side * span * 0.5f)) +
                  Vec3(0, h * 0.5f, 0),
              Vec3(0.2f, h, 0.2f), kMetal);
    // The banner's top is level with the posts' tops: with h = 3 it hangs from 3 down to 2.4.
    s.add(PartShape::box, Vec3(0, h - 0.3f, 0),
          acrossX ? Vec3(span, 0.6f, 0.08f) : Vec3(0.08f, 0.6f, span), kWhite,
          PartPattern::chequer);
}

bool anyPlaying(const SceneObject& object) {
    std::vector<ParticleSystem*> systems;
    object.componentsInChildren(systems);
    // An object without particle systems counts as not playing.
    return std::any_of(systems.begin(), systems.end(),
                       [](const ParticleSystem* p) { return p->playing; });
}

void flameJet(const Site& s, const SceneObject& object) {
    const float r = 0.5f * std::min(s.size.x, s.size.z);
    s.cylinder(0.0f, 0.25f, r * 1.2f, kMetal);
    s.cylinder(0.25f, 0.05f, r * 0.8f, kDark);
    // The burner above is drawn either way; only the flames depend on the particles. They start at
    // 0.25, the top of the metal drum.
    if (!anyPlaying(object)) return;
    s.add(PartShape::cone, Vec3(0, 0.25f, 0), Vec3(r, s.size.y, r), kFlameOuter, {}, 1.0f);
    s.add(PartShape::cone, Vec3(0, 0.25f, 0), Vec3(r * 0.6f, s.size.y * 0.7f, r * 0.6f),
          kFlameInner, {}, 1.0f);
}

void sign(const Site& s) {
    // The sign has fixed measurements and takes no notice of the Site's size or colour; its origin
    // is the object's own height.
    s.add(PartShape::prism, Vec3(0), Vec3(1.3f, 1.15f, 0.12f), kSignYellow, {}, 0.35f);
    // The exclamation mark is put on both faces. The triangle's faces are at ±0.06 and the strokes
    // reach 0.075, so they stand out by 1.5 cm.
    for (float face : {-1.0f, 1.0f}) {
        s.add(PartShape::box, Vec3(0, 0.08f, face * 0.065f), Vec3(0.12f, 0.42f, 0.02f), kDark);
        s.add(PartShape::box, Vec3(0, -0.28f, face * 0.065f), Vec3(0.12f, 0.12f, 0.02f), kDark);
    }
}

void stripes(const Site& s, const SceneObject& object) {
    for (const auto& component : object.components()) {
        const auto* c = dynamic_cast<const BoxCollider*>(component.get());
        // Each enabled box collider gets its own box, so an obstacle made of several is drawn
        // whole.
        if (!c || !c->enabled()) continue;
        const WorldShape box = c->worldShape();
        // The collider's shape is already in world space, so the Site's frame is left out;
        // applying it would move the box twice.
        const Mat4 m = glm::translate(Mat4(1.0f), box.centre) * glm::mat4_cast(box.rotation);
        s.parts.push_back({PartShape::box, glm::scale(m, box.halfExtents * 2.0f), s.colour, false,
                           PartPattern::stripes});
        const float bottom = box.centre.y - box.halfExtents.y;
        // A wall centred at 0.5 with half height 0.5 has its bottom at 0 and gets a kerb; an arm
        // centred at 1 with half height 0.1 starts at 0.9 and does not.
        if (bottom > 0.05f) continue;  // a raised arm, not a wall
        // The kerb is 0.12 high around 0.06, so it stands on the ground, and it sticks out 0.15 on
        // each side of the wall.
        s.parts.push_back(
            {PartShape::box,
             glm::scale(
                 glm::translate(Mat4(1.0f), Vec3(box.centre.x, 0.06f, box.centre.z)) *
                     glm::mat4_cast(box.rotation),
                 Vec3(box.halfExtents.x * 2.0f + 0.3f, 0.12f, box.halfExtents.z * 2.0f + 0.3f)),
             s.colour, false, PartPattern::stripes});
    }
}

void turntable(const Site& s) {
    const float r = 0.5f * std::min(s.size.x, s.size.z);
    s.cylinder(0.0f, 0.06f, r, s.colour);
    // The metal top is slightly narrower than the platform, which leaves a rim in the material's
    // colour.
    s.cylinder(0.06f, 0.01f, r * 0.96f, kMetal);
}

void ground(const Site& s, PartPattern pattern) {
    // The box is 0.1 thick around −0.05, which puts its top at height 0, the level the marks are
    // lifted from. The size is fixed, so the collider does not limit it.
    s.add(PartShape::box, Vec3(0, -0.05f, 0), Vec3(kGroundSide, 0.1f, kGroundSide), s.colour,
          pattern);
    s.parts.back().castsShadow = false;
}

std::map<std::string, DrawnForm>& registeredForms() {
    // Created on first use, so a form can be registered at any point during start-up.
    static std::map<std::string, DrawnForm> forms;
    return forms;
}

bool drawnBySomeoneElse(const Renderer& renderer, Color colour, std::vector<DrawnPart>& parts) {
    const auto form = registeredForms().find(renderer.shape);
    return form != registeredForms().end() && form->second(renderer, colour, parts);
}

}  // namespace

bool appendForm(const Renderer& renderer, Color colour, std::vector<DrawnPart>& parts) {
    const SceneObject& object = renderer.object();
    const Transform& t = renderer.transform();
    const BoxCollider* box = object.component<BoxCollider>();
    Vec3 size = renderer.shapeSize;
    // Only a size of zero on all three axes falls back to the box collider, and without a collider
    // to a one-metre cube.
    if (size == Vec3(0.0f)) size = box ? box->size : Vec3(1.0f);
    const Vec3 at = t.position();
    // The object's height is dropped here, so forms that stand on the ground start at 0 even if
    // the object's centre is higher up. The next Site keeps the height, for the sign and the
    // turntable.
    const Site site{
        glm::translate(Mat4(1.0f), Vec3(at.x, 0.0f, at.z)) * glm::mat4_cast(t.rotation()), size,
        colour, parts};
    const Site raised{glm::translate(Mat4(1.0f), at) * glm::mat4_cast(t.rotation()), size, colour,
                      parts};
    const std::string& shape = renderer.shape;
    if (shape == "cone")
        cone(site);
    else if (shape == "slot")
        slot(site);
    else if (shape == "gate")
        gate(site, renderer.material() && renderer.material()->getFloat("pulse") > 0.0f);
    else if (shape == "finish")
        finish(site);
    else if (shape == "flameJet")
        flameJet(site, object);
    else if (shape == "sign")
        sign(raised);
    else if (shape == "stripes")
        stripes(site, object);
    else if (shape == "turntable")
        turntable(raised);
    else if (shape == "ice")
        site.mark(Vec3(0), Vec2(size.x, size.z), colour, PartPattern::ice);
    else if (shape == "softSand")
        site.mark(Vec3(0), Vec2(size.x, size.z), colour, PartPattern::softSand);
    else if (shape == "asphalt")
        ground(site, PartPattern::asphalt);
    else if (shape == "sand")
        ground(site, PartPattern::sand);
    else if (shape == "snow")
        ground(site, PartPattern::snow);
    else
        return drawnBySomeoneElse(renderer, colour, parts);
    return true;
}

void registerDrawnForm(const std::string& name, DrawnForm form) {
    // A second registration leaves the first form in place and throws. The built-in names are
    // tested first in appendForm, so a form registered as "cone", for example, would not be
    // reached.
    if (!registeredForms().emplace(name, std::move(form)).second)
        throw std::logic_error("drawn form \"" + name + "\" registered twice");
}

}  // namespace carpark
