/*
 * Draws the interface's icons from formulas: each icon is a function giving the signed distance
 * from a point to its outline, put together from a few basic shapes by union and cutting. A lookup
 * finds the function by name, rounds the wanted size up to a power of two, and samples the
 * function once a pixel to make a white picture whose alpha is the coverage. Pictures are kept by
 * name and size, so the sampling is paid for once for each pair.
 */
#include "render/gl/sprite_pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace carpark::gl {

namespace {

constexpr int kSmallest = 32;   // pixels of a sprite's square, at the least
constexpr int kLargest = 1024;  // and at the most
constexpr float kPi = 3.14159265f;

// A shape is a signed distance in sprite units (the square spans -1…1, y upwards): negative
// inside. The edge is smoothed over about one pixel.
using Shape = std::function<float(Vec2)>;

// `half` is the full half-size, rounding included: the corners are cut into it and the sides stay
// put. The first term measures outside the box, the second inside: with half (0.3, 0.6) and no
// rounding, the point (0.5, 0) gives 0.2 and the centre gives -0.3.
float box(Vec2 p, Vec2 centre, Vec2 half, float round = 0.0f) {
    const Vec2 d = glm::abs(p - centre) - half + Vec2(round);
    return glm::length(glm::max(d, Vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f) - round;
}
float circle(Vec2 p, Vec2 centre, float radius) {
    return glm::length(p - centre) - radius;
}
// `thickness` is to either side of the radius: 0.8 with 0.1 fills from 0.7 to 0.9.
float ring(Vec2 p, Vec2 centre, float radius, float thickness) {
    return std::abs(circle(p, centre, radius)) - thickness;
}
// The nearest point of the line is clamped to its ends, which rounds them off with radius
// `thickness`. The ends must differ, or the division is by zero.
float segment(Vec2 p, Vec2 a, Vec2 b, float thickness) {
    const Vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - a - ab * t) - thickness;
}
float unite(float a, float b) {
    return std::min(a, b);
}
float cut(float shape, float away) {
    return std::max(shape, -away);
}

float lock(Vec2 p) {
    // Only the ring's upper half, above y = 0.15, is kept.
    const float arch = std::max(ring(p, {0.0f, 0.15f}, 0.36f, 0.09f), -(p.y - 0.15f));
    // The legs are as wide as the ring's band and run from y = -0.07 to 0.17, overlapping both the
    // arch's ends and the body's top at 0.07, so no seam shows.
    const float legs =
        unite(box(p, {-0.36f, 0.05f}, {0.09f, 0.12f}), box(p, {0.36f, 0.05f}, {0.09f, 0.12f}));
    const float body = box(p, {0.0f, -0.35f}, {0.6f, 0.42f}, 0.1f);
    const float keyhole =
        unite(circle(p, {0.0f, -0.27f}, 0.12f), box(p, {0.0f, -0.45f}, {0.05f, 0.16f}));
    return unite(unite(arch, legs), cut(body, keyhole));
}

float cash(Vec2 p) {
    const float coin = circle(p, {0.0f, 0.0f}, 0.92f);
    const float inner = ring(p, {0.0f, 0.0f}, 0.66f, 0.06f);
    return cut(coin, inner);
}

float carIcon(Vec2 p) {
    const float body = box(p, {0.0f, -0.15f}, {0.92f, 0.25f}, 0.12f);
    const float cabin = box(p, {-0.05f, 0.22f}, {0.5f, 0.22f}, 0.15f);
    const float window = box(p, {-0.05f, 0.22f}, {0.38f, 0.12f}, 0.06f);
    const float wheels = unite(circle(p, {-0.52f, -0.42f}, 0.2f), circle(p, {0.52f, -0.42f}, 0.2f));
    return unite(cut(unite(body, cabin), window), wheels);
}

// A parking sign: a rounded square frame round a bold P.
float logo(Vec2 p) {
    // The absolute distance turns the filled square into an outline reaching 0.07 to each side of
    // its edge.
    const float frame = std::abs(box(p, {0.0f, 0.0f}, {0.85f, 0.85f}, 0.2f)) - 0.07f;
    const float stem = box(p, {-0.25f, 0.0f}, {0.1f, 0.55f});
    // The right half of a ring; the bars below sit at its top and bottom, y = 0.48 and -0.04, and
    // carry it back to the stem.
    const float bowl = std::max(ring(p, {0.0f, 0.22f}, 0.26f, 0.1f), -p.x);
    const float bars =
        unite(box(p, {-0.12f, 0.48f}, {0.13f, 0.1f}), box(p, {-0.12f, -0.04f}, {0.13f, 0.1f}));
    return unite(frame, unite(stem, unite(bowl, bars)));
}

float nextLevel(Vec2 p) {
    // A right-pointing triangle with rounded corners inside a ring.
    const Vec2 q = p - Vec2(0.1f, 0.0f);
    // Three half-planes intersected: the upright side at q.x = -0.35 and two slanted ones meeting
    // at q.x = 0.6. Taking 0.04 off below moves each side out by that much, which brings the tip
    // to p.x = 0.78, into the ring's band.
    const float triangle = std::max(-q.x - 0.35f, q.x * 0.5f + std::abs(q.y) * 0.866f - 0.3f);
    return unite(ring(p, {0.0f, 0.0f}, 0.82f, 0.08f), triangle - 0.04f);
}

float passed(Vec2 p) {
    return unite(segment(p, {-0.6f, 0.0f}, {-0.2f, -0.45f}, 0.14f),
                 segment(p, {-0.2f, -0.45f}, {0.65f, 0.5f}, 0.14f));
}

float optionChosen(Vec2 p) {
    return unite(ring(p, {0.0f, 0.0f}, 0.8f, 0.1f), circle(p, {0.0f, 0.0f}, 0.45f));
}

float optionUnchosen(Vec2 p) {
    return ring(p, {0.0f, 0.0f}, 0.8f, 0.1f);
}

// A lightning bolt: three strokes, zig and zag.
float energy(Vec2 p) {
    return unite(unite(segment(p, {0.3f, 0.85f}, {-0.25f, 0.0f}, 0.13f),
                       segment(p, {-0.25f, 0.0f}, {0.25f, 0.0f}, 0.13f)),
                 segment(p, {0.25f, 0.0f}, {-0.3f, -0.85f}, 0.13f));
}

// A cog: a ring with eight teeth round a hole.
float settings(Vec2 p) {
    const float angle = std::atan2(p.y, p.x);
    // The radius swings between 0.56 and 0.88 eight times round; tripling the cosine before the
    // clamp flattens the teeth's tops and the gaps and steepens the flanks between.
    const float teeth = 0.72f + 0.16f * std::clamp(std::cos(angle * 8.0f) * 3.0f, -1.0f, 1.0f);
    return cut(glm::length(p) - teeth, circle(p, {0.0f, 0.0f}, 0.3f));
}

// A loudspeaker with two waves before it.
float sound(Vec2 p) {
    const float magnet = box(p, {-0.6f, 0.0f}, {0.14f, 0.22f});
    const float cone =
        std::max({-(p.x + 0.46f), p.x - 0.05f, std::abs(p.y) - 0.22f - (p.x + 0.46f) * 0.9f});
    const float waves = unite(std::max(ring(p, {0.0f, 0.0f}, 0.42f, 0.07f), 0.15f - p.x),
                              std::max(ring(p, {0.0f, 0.0f}, 0.72f, 0.07f), 0.25f - p.x));
    return unite(unite(magnet, cone), waves);
}

// A quaver: a head, a stem and a flag.
float music(Vec2 p) {
    const Vec2 q = p - Vec2(-0.25f, -0.55f);
    // Scaling x by 0.8 widens the head to 0.325 either way and the share of y slants it; its right
    // side then meets the stem's, near x = 0.07.
    const float head = glm::length(Vec2(q.x * 0.8f + q.y * 0.3f, q.y)) - 0.26f;
    const float stem = box(p, {0.0f, 0.12f}, {0.07f, 0.68f});
    const float flag = segment(p, {0.0f, 0.78f}, {0.45f, 0.3f}, 0.09f);
    return unite(unite(head, stem), flag);
}

// A phone between the strokes of its shaking.
float vibration(Vec2 p) {
    const float phone =
        cut(box(p, {0.0f, 0.0f}, {0.3f, 0.6f}, 0.1f), box(p, {0.0f, 0.05f}, {0.2f, 0.42f}));
    // Farther out than any stroke, so the first union simply takes the stroke.
    float strokes = 1e9f;
    for (float side : {-1.0f, 1.0f})
        for (float x : {0.5f, 0.72f})
            strokes = unite(strokes, segment(p, {side * x, -0.3f + (x - 0.5f)},
                                             {side * x, 0.3f - (x - 0.5f)}, 0.06f));
    return unite(phone, strokes);
}

// A rim, a hub and three spokes, the lower one marking where the wheel is turned.
float steeringWheel(Vec2 p) {
    float spokes = segment(p, {0.0f, 0.0f}, {0.0f, -0.8f}, 0.11f);
    for (float a : {kPi / 12.0f, kPi - kPi / 12.0f})
        spokes = unite(spokes,
                       segment(p, {0.0f, 0.0f}, {std::cos(a) * 0.8f, std::sin(a) * 0.8f}, 0.09f));
    // Runs from y = 0.73 to 0.97 while the rim ends at 0.93, so just a stub shows above it.
    const float marker = box(p, {0.0f, 0.85f}, {0.07f, 0.12f}, 0.03f);
    return unite(unite(ring(p, {0.0f, 0.0f}, 0.82f, 0.11f), circle(p, {0.0f, 0.0f}, 0.22f)),
                 unite(spokes, marker));
}

Picture draw(const Shape& shape, int side) {
    Picture picture(side, side);
    const float pixel = 2.0f / static_cast<float>(side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const Vec2 p((static_cast<float>(x) + 0.5f) * pixel - 1.0f,
                         1.0f - (static_cast<float>(y) + 0.5f) * pixel);
            // An edge through the pixel's centre covers half of it, and half a pixel further in or
            // out gives 1 or 0. At 32 pixels a pixel is 0.0625 units, so a distance of -0.015625
            // gives 0.75.
            const float cover = std::clamp(0.5f - shape(p) / pixel, 0.0f, 1.0f);
            picture.setPixel(x, y, {1.0f, 1.0f, 1.0f, cover});
        }
    return picture;
}

const std::map<std::string, Shape, std::less<>>& shapes() {
    // Built on the first call; the transparent comparison lets a string_view be looked up without
    // making a string.
    static const std::map<std::string, Shape, std::less<>> all = {
        {"lock", lock},
        {"cash", cash},
        {"coin", cash},
        {"energy", energy},
        {"settings", settings},
        {"sound", sound},
        {"music", music},
        {"vibration", vibration},
        {"car_icon", carIcon},
        {"logo", logo},
        {"next_level", nextLevel},
        {"passed", passed},
        {"option_chosen", optionChosen},
        {"option_unchosen", optionUnchosen},
        {"steering_wheel", steeringWheel},
    };
    return all;
}

}  // namespace

const Picture* SpritePictures::find(std::string_view name, float pixels) {
    const auto& all = shapes();
    const auto shape = all.find(name);
    if (shape == all.end()) return nullptr;
    // 100 pixels get 128 and 3000 stop at 1024; zero or less gets 32.
    int side = kSmallest;
    while (side < kLargest && static_cast<float>(side) < pixels) side *= 2;
    // Map entries do not move when others are added, so pointers handed out earlier stay good.
    auto [it, added] = made_.try_emplace({std::string(name), side});
    if (added) {
        it->second = draw(shape->second, side);
        it->second.name = std::string(name);
    }
    return &it->second;
}

}  // namespace carpark::gl
