#include "render/gl/world_drawing.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <tuple>

namespace carpark::gl {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kShadowMapSide = 1024;   // texels
constexpr float kShadowReach = 32.0f;  // m either way of the shadows' centre
constexpr float kShadowAhead = 14.0f;  // m: the shadows' centre, ahead of the camera

constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 model0;
layout(location = 3) in vec4 model1;
layout(location = 4) in vec4 model2;
layout(location = 5) in vec4 model3;
layout(location = 6) in vec4 colourIn;
layout(location = 7) in vec4 paramsIn;
uniform mat4 viewProjection;
uniform mat4 lightViewProjection;
out vec3 worldNormal;
out vec4 lightPosition;
out vec3 worldPosition;
out vec4 colour;
out vec2 params;
void main() {
    mat4 model = mat4(model0, model1, model2, model3);
    vec4 world = model * vec4(position, 1.0);
    worldPosition = world.xyz;
    worldNormal = mat3(model) * normal;
    colour = colourIn;
    params = paramsIn.xy;
    lightPosition = lightViewProjection * world;
    gl_Position = viewProjection * world;
})";

constexpr const char* kShadowFragment = R"(
precision mediump float;
void main() {}
)";

// Shared by the parts and the sky: the sun, and value noise for the patterns.
constexpr const char* kCommon = R"(
precision highp float;
const vec3 sunDirection = vec3(0.4472, 0.7947, -0.4104);
// Products of fractions, not a sine: a software renderer works a sine out as a long series, and
// the patterns ask for a dozen of these a pixel.
float hash(vec2 p) {
    vec2 q = fract(p * vec2(0.3183, 0.3679) + vec2(0.71, 0.113)) * 17.0;
    return fract(q.x * q.y * (q.x + q.y));
}
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x),
               mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), f.x), f.y);
}
)";

// Patterns by number, as PartPattern has them; PATTERN is defined for each program, so that a
// part's pixels pay only for its own pattern (a software renderer runs every branch otherwise).
constexpr const char* kLitFragment = R"(
in vec3 worldNormal;
in vec3 worldPosition;
in vec4 colour;
in vec2 params;
in vec4 lightPosition;
uniform vec3 eye;
uniform int shadowed;
uniform mediump sampler2DShadow shadowMap;
uniform vec3 sky;
uniform vec3 horizon;
uniform float seconds;
out vec4 fragment;
// How much of the sun reaches here: 1 in the open, towards 0 in shadow; the shadow map's
// filtered comparison softens the edges.
float sunlight() {
    if (shadowed == 0) return 1.0;
    vec3 p = lightPosition.xyz / lightPosition.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    return 0.35 + 0.65 * texture(shadowMap, vec3(p.xy, p.z - 0.002));
}
void main() {
    vec3 n = normalize(worldNormal);
    const int pattern = PATTERN;
    vec3 albedo = colour.rgb;
    vec2 g = worldPosition.xz;
    float shine = 0.2, power = 24.0;
    vec3 ambientTint = vec3(1.0);
    if (pattern == 1) {
        // Bands of the colour and white; pure red, as a hit flashes, is red all over.
        float band = step(0.5, fract((worldPosition.x + worldPosition.z + worldPosition.y) * 0.8));
        float flashed = step(0.99, colour.r) * step(colour.g + colour.b, 0.01);
        albedo = mix(colour.rgb, vec3(0.95), band * (1.0 - flashed));
    } else if (pattern == 2) {
        vec3 c = floor(worldPosition * 2.0);
        albedo = mod(c.x + c.y + c.z, 2.0) < 1.0 ? vec3(0.06) : vec3(0.95);
    } else if (pattern == 3) {
        float grain = 0.5 * noise(g * 7.0) + 0.5 * noise(g * 31.0);
        albedo *= (0.8 + 0.3 * grain) * (0.88 + 0.24 * noise(g * 0.06));
        shine = 0.06;
    } else if (pattern == 4) {
        float ripple = sin((g.x * 0.9 + g.y * 0.45 + 3.0 * noise(g * 0.12)) * 4.0);
        albedo *= (0.92 + 0.07 * ripple) * (0.94 + 0.1 * noise(g * 9.0));
        n = normalize(n + vec3(0.12 * ripple, 0.0, 0.06 * ripple));
        shine = 0.05;
    } else if (pattern == 5) {
        float drift = noise(g * 0.07) * 0.6 + noise(g * 0.5) * 0.4;
        albedo = mix(vec3(0.72, 0.8, 0.95), vec3(0.95, 0.97, 1.0), drift);
        ambientTint = vec3(0.82, 0.9, 1.12);
        shine = 0.5 * step(0.985, hash(floor(g * 40.0)));
        power = 40.0;
    } else if (pattern == 6) {
        float clump = noise(g * 2.5) * 0.6 + noise(g * 11.0) * 0.4;
        albedo *= 0.72 + 0.32 * clump;
        n = normalize(n + vec3(0.25 * (clump - 0.5), 0.0, 0.25 * (noise(g * 2.5 + 7.0) - 0.5)));
        shine = 0.0;
    } else if (pattern == 7) {
        albedo = mix(vec3(0.55, 0.75, 0.92), vec3(0.82, 0.93, 1.0), noise(g * 0.8));
        float crack = abs(noise(g * 1.7) - 0.5);
        albedo *= mix(0.75, 1.0, smoothstep(0.0, 0.03, crack));
        shine = 1.2;
        power = 90.0;
    } else if (pattern == 8) {
        shine = 1.3;
        power = 80.0;
    } else if (pattern == 9) {
        albedo *= 0.8 + 0.2 * sin(seconds * 5.0);
    }
    vec3 toEye = normalize(eye - worldPosition);
    float sun = sunlight();
    float diffuse = max(dot(n, sunDirection), 0.0) * sun;
    vec3 skyLight = mix(vec3(0.72, 0.8, 0.95), sky, 0.25);
    vec3 ambient = mix(vec3(0.34, 0.32, 0.3), skyLight, 0.5 + 0.5 * n.y) * ambientTint;
    float specular = pow(max(dot(n, normalize(sunDirection + toEye)), 0.0), power) * shine * sun;
    vec3 lit = albedo * (0.55 * ambient + 0.72 * diffuse * vec3(1.0, 0.96, 0.88)) +
               specular * vec3(1.0, 0.97, 0.9);
    lit = mix(lit, albedo, params.y);
    float haze = smoothstep(90.0, 460.0, length(worldPosition - eye));
    fragment = vec4(mix(lit, horizon, haze * 0.92), colour.a);
})";

// The way to the far plane from the eye, unnormalised, varies linearly across the screen, so the
// corners' ways serve every pixel.
constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec3 position;
uniform mat4 inverseViewProjection;
uniform vec3 eye;
out vec3 way;
void main() {
    vec2 screen = position.xy * 2.0;
    vec4 far = inverseViewProjection * vec4(screen, 1.0, 1.0);
    way = far.xyz / far.w - eye;
    gl_Position = vec4(screen, 1.0, 1.0);
})";

// Scenery: 1 houses and trees, 2 dunes, 3 snowy hills; its height, in the sine of the angle
// above the horizon, by the direction round it. SCENERY is defined for each program, as PATTERN
// is for the parts'.
constexpr const char* kSkyFragment = R"(
in vec3 way;
uniform vec3 sky;
uniform vec3 horizon;
out vec4 fragment;
void main() {
    const int scenery = SCENERY;
    vec3 direction = normalize(way);
    float up = direction.y;
    vec3 colour = mix(horizon, sky, pow(clamp(up, 0.0, 1.0), 0.6));
    colour += vec3(1.0, 0.9, 0.7) * pow(max(dot(direction, sunDirection), 0.0), 90.0) * 0.8;
    float around = atan(direction.z, direction.x) / 6.2831853 + 0.5;
    float height = -1.0;
    vec3 land = horizon;
    if (scenery == 1) {
        float block = floor(around * 90.0);
        float house = 0.015 + 0.045 * hash(vec2(block, 1.0)) * step(0.35, hash(vec2(block, 2.0)));
        float across = fract(around * 240.0) * 2.0 - 1.0;  // a tree's width, -1 to 1
        float tree = 0.02 * sqrt(max(1.0 - across * across, 0.0));
        height = max(house, tree * step(0.5, hash(vec2(floor(around * 240.0), 3.0))));
        land = mix(vec3(0.42, 0.46, 0.52), vec3(0.3, 0.42, 0.3), step(house + 0.001, height));
    } else if (scenery == 2) {
        height = 0.02 + 0.015 * sin(around * 31.4) + 0.01 * sin(around * 87.0 + 1.0);
        land = vec3(0.86, 0.72, 0.5);
    } else if (scenery == 3) {
        height = 0.03 + 0.02 * sin(around * 25.1) + 0.012 * sin(around * 69.0 + 2.0);
        land = vec3(0.86, 0.9, 0.98);
    }
    if (up < height) colour = mix(land, horizon, 0.35 + 0.3 * clamp(up / max(height, 1e-3), 0.0, 1.0));
    fragment = vec4(colour, 1.0);
})";

// A projection turns the world's handedness as the camera sees it, so the meshes' fronts wind
// clockwise on the screen; one that mirrors it too (the cameras' own, which face along +z)
// leaves them anticlockwise.
bool frontsClockwise(const Mat4& viewProjection) {
    return glm::determinant(viewProjection) > 0.0f;
}

// The same placing with its x turned back where it is mirrored: the meshes are symmetric in x,
// so the shape is the same and its triangles keep their winding.
Mat4 unmirrored(const Mat4& model) {
    return glm::determinant(glm::mat3(model)) < 0.0f ? glm::scale(model, Vec3(-1.0f, 1.0f, 1.0f))
                                                     : model;
}

void face(std::vector<Vertex>& v, Vec3 normal, Vec3 u, Vec3 w) {
    const Vec3 c = normal * 0.5f;
    const Vec3 a = c - u * 0.5f - w * 0.5f, b = c + u * 0.5f - w * 0.5f;
    const Vec3 d = c + u * 0.5f + w * 0.5f, e = c - u * 0.5f + w * 0.5f;
    for (Vec3 p : {a, b, d, a, d, e}) v.push_back({p, normal});
}

// 1 × 1 × 1 about its centre.
std::vector<Vertex> box() {
    std::vector<Vertex> v;
    face(v, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    face(v, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    face(v, {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    face(v, {0, -1, 0}, {1, 0, 0}, {0, 0, 1});
    face(v, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
    face(v, {0, 0, -1}, {0, 1, 0}, {1, 0, 0});
    return v;
}

// A sphere of radius 1 bent by `shape`: 1 leaves it a sphere; towards 0 it squares off into a
// box with rounded edges. Scaled by `half` on each axis.
std::vector<Vertex> roundedSphere(float shape, Vec3 half) {
    constexpr int kRings = 12, kSegments = 20;
    auto bend = [](float x, float by) { return std::copysign(std::pow(std::abs(x), by), x); };
    auto at = [&](int ring, int segment) {
        const float theta = kPi * static_cast<float>(ring) / kRings;
        const float phi = 2.0f * kPi * static_cast<float>(segment) / kSegments;
        const Vec3 s(std::sin(theta) * std::cos(phi), std::cos(theta),
                     std::sin(theta) * std::sin(phi));
        const Vec3 p(bend(s.x, shape), bend(s.y, shape), bend(s.z, shape));
        const Vec3 n(bend(s.x, 2.0f - shape), bend(s.y, 2.0f - shape), bend(s.z, 2.0f - shape));
        return Vertex{p * half, glm::normalize(n / half)};
    };
    std::vector<Vertex> v;
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSegments; ++s)
            for (auto [dr, ds] : {std::pair{0, 0}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {1, 1}})
                v.push_back(at(r + dr, s + ds));
    return v;
}

// Every mesh winds its triangles counter-clockwise seen from outside, so that back faces are
// culled, and is symmetric about x = 0, so that a mirrored part can be drawn unmirrored.

// Radius 1 and width 1 about the x axis, with a flat hub on each side.
std::vector<Vertex> wheel() {
    constexpr int kSegments = 16;
    auto rim = [](int s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / kSegments;
        return Vec3(0.0f, std::cos(a), std::sin(a));
    };
    std::vector<Vertex> v;
    for (int s = 0; s < kSegments; ++s) {
        const Vec3 a = rim(s), b = rim(s + 1);
        const Vec3 l(-0.5f, 0, 0), r(0.5f, 0, 0);
        for (Vec3 p : {a + l, b + l, b + r, a + l, b + r, a + r})
            v.push_back({p, Vec3(0, p.y, p.z)});
        for (Vec3 p : {l, b + l, a + l}) v.push_back({p, {-1, 0, 0}});
        for (Vec3 p : {r, a + r, b + r}) v.push_back({p, {1, 0, 0}});
    }
    return v;
}

// Radius 1 at its base (at 0) and height 1, upright.
std::vector<Vertex> cone() {
    constexpr int kSegments = 16;
    std::vector<Vertex> v;
    const Vec3 tip(0, 1, 0);
    for (int s = 0; s < kSegments; ++s) {
        const float a0 = 2.0f * kPi * static_cast<float>(s) / kSegments;
        const float a1 = 2.0f * kPi * static_cast<float>(s + 1) / kSegments;
        const Vec3 p0(std::cos(a0), 0, std::sin(a0)), p1(std::cos(a1), 0, std::sin(a1));
        const Vec3 n0 = glm::normalize(Vec3(p0.x, 1.0f, p0.z));
        const Vec3 n1 = glm::normalize(Vec3(p1.x, 1.0f, p1.z));
        v.push_back({p0, n0});
        v.push_back({tip, glm::normalize(n0 + n1)});
        v.push_back({p1, n1});
        for (Vec3 p : {Vec3(0.0f), p0, p1}) v.push_back({p, {0, -1, 0}});
    }
    return v;
}

// An upright triangle, 1 wide and 1 high about its centre, 1 deep along z.
std::vector<Vertex> prism() {
    const Vec3 top(0, 0.5f, 0), left(-0.5f, -0.5f, 0), right(0.5f, -0.5f, 0);
    const Vec3 front(0, 0, 0.5f);
    std::vector<Vertex> v;
    for (Vec3 p : {left, right, top}) v.push_back({p + front, {0, 0, 1}});
    for (Vec3 p : {left, top, right}) v.push_back({p - front, {0, 0, -1}});
    auto side = [&](Vec3 a, Vec3 b) {
        const Vec3 n = glm::normalize(glm::cross(b - a, Vec3(0, 0, 1)));
        for (Vec3 p : {a + front, b - front, a - front, a + front, b + front, b - front})
            v.push_back({p, -n});
    };
    side(left, top);
    side(top, right);
    side(right, left);
    return v;
}

}  // namespace

WorldDrawing::WorldDrawing(DrawState& state) : state_(state) {
    meshes_[static_cast<int>(PartShape::box)] = upload(box());
    meshes_[static_cast<int>(PartShape::sphere)] = upload(roundedSphere(1.0f, Vec3(1.0f)));
    meshes_[static_cast<int>(PartShape::wheel)] = upload(wheel());
    meshes_[static_cast<int>(PartShape::cone)] = upload(cone());
    meshes_[static_cast<int>(PartShape::roundedBox)] = upload(roundedSphere(0.3f, Vec3(0.5f)));
    meshes_[static_cast<int>(PartShape::prism)] = upload(prism());
    sky_ = upload({{{-0.5f, -0.5f, 0}, {}},
                   {{0.5f, -0.5f, 0}, {}},
                   {{0.5f, 0.5f, 0}, {}},
                   {{-0.5f, -0.5f, 0}, {}},
                   {{0.5f, 0.5f, 0}, {}},
                   {{-0.5f, 0.5f, 0}, {}}});
    shadowProgram_ = linkProgram(kLitVertex, kShadowFragment);
    makeShadowMap();
    glGenBuffers(1, &instances_);
}

WorldDrawing::~WorldDrawing() {
    for (const Mesh& m : meshes_) release(m);
    release(sky_);
    glDeleteBuffers(1, &instances_);
    for (unsigned program : lit_) glDeleteProgram(program);
    glDeleteProgram(shadowProgram_);
    glDeleteFramebuffers(1, &shadowBuffer_);
    glDeleteTextures(1, &shadowMap_);
    for (unsigned program : skyPrograms_) glDeleteProgram(program);
}

void WorldDrawing::makeShadowMap() {
    glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSide, kShadowMapSide, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowBuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowBuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The sun's view of the ground round where the camera looks, as far as shadows are drawn.
Mat4 WorldDrawing::sunView(const View& view) {
    Vec3 ahead(view.forward.x, 0.0f, view.forward.z);
    ahead = glm::length(ahead) > 1e-3f ? glm::normalize(ahead) : Vec3(0, 0, 1);
    const Vec3 focus = Vec3(view.eye.x, 0.0f, view.eye.z) + ahead * kShadowAhead;
    const Vec3 sun = glm::normalize(Vec3(0.4472f, 0.7947f, -0.4104f));
    return glm::ortho(-kShadowReach, kShadowReach, -kShadowReach, kShadowReach, 1.0f, 150.0f) *
           glm::lookAt(focus + sun * 70.0f, focus, Vec3(0, 1, 0));
}

// Draws the depth of the first `casters` parts as the sun sees them; the caller's frame buffer
// and viewport are put back.
int WorldDrawing::drawShadows(const Mat4& sun, const std::vector<DrawnPart>& parts,
                              std::size_t casters) {
    GLint frameBuffer = 0, viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frameBuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowBuffer_);
    glViewport(0, 0, kShadowMapSide, kShadowMapSide);
    glClear(GL_DEPTH_BUFFER_BIT);
    state_.useProgram(shadowProgram_);
    state_.setFrontsClockwise(frontsClockwise(sun));
    glUniformMatrix4fv(glGetUniformLocation(shadowProgram_, "viewProjection"), 1, GL_FALSE,
                       glm::value_ptr(sun));
    const int calls = drawGroups(parts, 0, casters, false);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(frameBuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return calls;
}

int WorldDrawing::drawGroups(const std::vector<DrawnPart>& parts, std::size_t from, std::size_t to,
                             bool painted) {
    auto sameRun = [painted](const DrawnPart& a, const DrawnPart& b) {
        return a.shape == b.shape && (!painted || a.pattern == b.pattern);
    };
    int calls = 0;
    for (std::size_t first = from; first < to; ++calls) {
        const DrawnPart& head = parts[first];
        std::size_t end = first;
        while (end < to && sameRun(parts[end], head)) ++end;
        if (painted) useLit(head.pattern);
        drawGroup(head.shape, first, end - first);
        first = end;
    }
    return calls;
}

// Made on first use, so that a start-up pays only for the patterns its scenes show.
void WorldDrawing::useLit(PartPattern pattern) {
    const auto at = static_cast<std::size_t>(pattern);
    unsigned& program = lit_[at];
    if (!program)
        program = linkProgram(
            kLitVertex, "#define PATTERN " + std::to_string(at) + "\n" + kCommon + kLitFragment);
    state_.useProgram(program);
    if (litReady_[at]) return;
    litReady_[at] = true;
    const View& view = lighting_.view;
    glUniformMatrix4fv(glGetUniformLocation(program, "viewProjection"), 1, GL_FALSE,
                       glm::value_ptr(view.viewProjection));
    glUniformMatrix4fv(glGetUniformLocation(program, "lightViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(lighting_.sun));
    glUniform1i(glGetUniformLocation(program, "shadowed"), view.shadows ? 1 : 0);
    glUniform1i(glGetUniformLocation(program, "shadowMap"), 1);
    glUniform3fv(glGetUniformLocation(program, "eye"), 1, glm::value_ptr(view.eye));
    glUniform3f(glGetUniformLocation(program, "sky"), view.sky.r, view.sky.g, view.sky.b);
    glUniform3fv(glGetUniformLocation(program, "horizon"), 1, glm::value_ptr(lighting_.horizon));
    glUniform1f(glGetUniformLocation(program, "seconds"), view.seconds);
}

int WorldDrawing::drawSky(const View& view, Vec3 horizon, int scenery) {
    unsigned& program = skyPrograms_[static_cast<std::size_t>(scenery)];
    if (!program)  // made on first use, as the parts' are
        program = linkProgram(kSkyVertex, "#define SCENERY " + std::to_string(scenery) + "\n" +
                                              kCommon + kSkyFragment);
    state_.useProgram(program);
    const Mat4 inverse = glm::inverse(view.viewProjection);
    glUniformMatrix4fv(glGetUniformLocation(program, "inverseViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(inverse));
    glUniform3fv(glGetUniformLocation(program, "eye"), 1, glm::value_ptr(view.eye));
    glUniform3f(glGetUniformLocation(program, "sky"), view.sky.r, view.sky.g, view.sky.b);
    glUniform3fv(glGetUniformLocation(program, "horizon"), 1, glm::value_ptr(horizon));
    state_.setDepthWrites(false);
    state_.setDepthPassesEqual(true);
    state_.bindVertexArray(sky_.vertexArray);
    state_.drawTriangles(sky_.indexCount);
    state_.setDepthPassesEqual(false);
    state_.setDepthWrites(true);
    return 1;
}

void WorldDrawing::drawGroup(PartShape shape, std::size_t first, std::size_t count) {
    const Mesh& m = meshes_[static_cast<int>(shape)];
    state_.bindVertexArray(m.vertexArray);
    state_.bindArrayBuffer(instances_);
    pointInstances(2, 6, sizeof(Instance), first * sizeof(Instance));
    state_.drawTriangles(m.indexCount, static_cast<int>(count));
}

int WorldDrawing::draw(const View& view, std::vector<DrawnPart>& parts) {
    // Of the solid parts, the ground and the marks on it last: what stands on it hides the
    // ground's costly patterns before they are painted. Parts that stand up are grouped by
    // pattern too; flat marks and see-through parts keep their order, which decides what shows
    // where they overlap.
    auto patternKey = [](const DrawnPart& p) {
        return p.castsShadow && !p.seeThrough ? p.pattern : PartPattern::plain;
    };
    std::stable_sort(parts.begin(), parts.end(), [&](const DrawnPart& a, const DrawnPart& b) {
        return std::tuple(a.seeThrough, !a.castsShadow, a.shape, patternKey(a)) <
               std::tuple(b.seeThrough, !b.castsShadow, b.shape, patternKey(b));
    });
    int scenery = 0;
    for (const DrawnPart& p : parts)
        if (p.pattern == PartPattern::asphalt || p.pattern == PartPattern::sand ||
            p.pattern == PartPattern::snow)
            scenery = static_cast<int>(p.pattern) - static_cast<int>(PartPattern::asphalt) + 1;
    const Vec3 horizon = glm::mix(Vec3(view.sky), Vec3(0.93f, 0.94f, 0.95f), 0.6f);
    state_.setDepthTest(true);
    state_.setBlending(false);  // what was drawn before, the interface, may have left it on
    staged_.clear();
    for (const DrawnPart& p : parts)
        staged_.push_back({unmirrored(p.model), p.colour,
                           Vec4(static_cast<float>(p.pattern), p.glow, 0.0f, 0.0f)});
    state_.bindArrayBuffer(instances_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staged_.size() * sizeof(Instance)),
                 staged_.data(), GL_STREAM_DRAW);
    const auto firstWhere = [&](auto holds) {
        return static_cast<std::size_t>(std::find_if(parts.begin(), parts.end(), holds) -
                                        parts.begin());
    };
    const std::size_t casters =
        firstWhere([](const DrawnPart& p) { return !p.castsShadow || p.seeThrough; });
    const std::size_t solid = firstWhere([](const DrawnPart& p) { return p.seeThrough; });
    const Mat4 sun = sunView(view);
    // A solid part's faces turned away are hidden behind its own, in the sun's view too.
    state_.setCulling(true);
    int calls = view.shadows ? drawShadows(sun, parts, casters) : 0;
    state_.bindTexture(1, shadowMap_);
    lighting_ = {view, sun, horizon};
    state_.setFrontsClockwise(frontsClockwise(view.viewProjection));
    litReady_.fill(false);
    calls += drawGroups(parts, 0, solid);
    state_.setCulling(false);  // the sky is a screen's quad; a see-through part shows its far side
    // The sky after the solid parts, on what they left of the far plane: what they cover is
    // not shaded twice.
    if (view.drawSky) calls += drawSky(view, horizon, scenery);
    state_.setBlending(true);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    state_.setDepthWrites(false);
    calls += drawGroups(parts, solid, parts.size());
    state_.setDepthWrites(true);
    state_.setBlending(false);
    return calls;
}

}  // namespace carpark::gl
