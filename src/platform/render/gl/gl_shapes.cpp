#include "render/gl/gl_shapes.h"

#include <epoxy/gl.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace carpark::gl {

namespace {

constexpr const char* kVersion = "#version 330 core\n";

constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 model;
uniform mat4 viewProjection;
out vec3 worldNormal;
out vec3 worldPosition;
void main() {
    vec4 world = model * vec4(position, 1.0);
    worldPosition = world.xyz;
    worldNormal = mat3(model) * normal;
    gl_Position = viewProjection * world;
})";

// A sun from above and behind, a sky light, and for the ground a faint line every gridStep m.
constexpr const char* kLitFragment = R"(
precision mediump float;
in vec3 worldNormal;
in vec3 worldPosition;
uniform vec4 colour;
uniform float gridStep;
out vec4 fragment;
void main() {
    vec3 n = normalize(worldNormal);
    float sun = max(dot(n, normalize(vec3(0.35, 0.85, -0.4))), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    vec3 lit = colour.rgb * (0.5 + 0.2 * sky + 0.5 * sun);
    if (gridStep > 0.0) {
        vec2 cell = abs(fract(worldPosition.xz / gridStep + 0.5) - 0.5) * gridStep;
        float line = step(min(cell.x, cell.y), 0.06);
        lit = mix(lit, lit * 1.35, line);
    }
    fragment = vec4(lit, colour.a);
})";

// Interface quads are given in screen pixels from the top left and turned about their centre.
constexpr const char* kFlatVertex = R"(
layout(location = 0) in vec3 position;
uniform vec4 rectangle;  // centre x, y and width, height, pixels
uniform vec2 turn;       // cosine and sine of the turn, clockwise on screen
uniform vec2 screen;     // pixels
uniform vec4 texels;     // u, v, width, height of the texture drawn
out vec2 texel;
out vec2 local;          // pixels from the centre, before the turn
void main() {
    vec2 corner = position.xy + 0.5;
    texel = texels.xy + corner * texels.zw;
    vec2 offset = vec2(position.x, -position.y) * rectangle.zw;
    local = offset;
    vec2 pixel = rectangle.xy + vec2(offset.x * turn.x - offset.y * turn.y,
                                     offset.x * turn.y + offset.y * turn.x);
    gl_Position = vec4(pixel.x / screen.x * 2.0 - 1.0, 1.0 - pixel.y / screen.y * 2.0, 0.0, 1.0);
})";

constexpr const char* kFlatFragment = R"(
precision mediump float;
in vec2 texel;
in vec2 local;
uniform vec4 colour;
uniform int textured;
uniform sampler2D picture;
uniform vec2 halfSize;  // pixels
uniform float rounding; // pixels of the corners' radius; 0 square
out vec4 fragment;
void main() {
    fragment = textured == 1 ? colour * texture(picture, texel) : colour;
    if (rounding > 0.0) {
        vec2 d = abs(local) - halfSize + vec2(rounding);
        float outside = length(max(d, vec2(0.0))) + min(max(d.x, d.y), 0.0) - rounding;
        fragment.a *= clamp(0.5 - outside, 0.0, 1.0);
    }
})";

struct Vertex {
    Vec3 position;
    Vec3 normal;
};

void face(std::vector<Vertex>& v, Vec3 normal, Vec3 u, Vec3 w) {
    const Vec3 c = normal * 0.5f;
    const Vec3 a = c - u * 0.5f - w * 0.5f, b = c + u * 0.5f - w * 0.5f;
    const Vec3 d = c + u * 0.5f + w * 0.5f, e = c - u * 0.5f + w * 0.5f;
    for (Vec3 p : {a, b, d, a, d, e}) v.push_back({p, normal});
}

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

// Radius 1.
std::vector<Vertex> sphere() {
    constexpr int kRings = 10, kSegments = 16;
    constexpr float kPi = 3.14159265f;
    auto at = [](int ring, int segment) {
        const float theta = kPi * static_cast<float>(ring) / kRings;
        const float phi = 2.0f * kPi * static_cast<float>(segment) / kSegments;
        const Vec3 p(std::sin(theta) * std::cos(phi), std::cos(theta),
                     std::sin(theta) * std::sin(phi));
        return Vertex{p, p};
    };
    std::vector<Vertex> v;
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSegments; ++s)
            for (auto [dr, ds] : {std::pair{0, 0}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {1, 1}})
                v.push_back(at(r + dr, s + ds));
    return v;
}

// Radius 1 and width 1 about the x axis, with a flat hub on each side.
std::vector<Vertex> wheel() {
    constexpr int kSegments = 14;
    constexpr float kPi = 3.14159265f;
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

// 1 × 1 in x and z, facing up; interface quads use its x and z as corners.
std::vector<Vertex> square() {
    std::vector<Vertex> v;
    for (Vec3 p : {Vec3(-0.5f, -0.5f, 0), Vec3(0.5f, -0.5f, 0), Vec3(0.5f, 0.5f, 0),
                   Vec3(-0.5f, -0.5f, 0), Vec3(0.5f, 0.5f, 0), Vec3(-0.5f, 0.5f, 0)})
        v.push_back({p, {0, 0, 1}});
    return v;
}

Mesh upload(const std::vector<Vertex>& vertices) {
    Mesh m;
    m.vertexCount = static_cast<int>(vertices.size());
    glGenVertexArrays(1, &m.vertexArray);
    glBindVertexArray(m.vertexArray);
    glGenBuffers(1, &m.buffer);
    glBindBuffer(GL_ARRAY_BUFFER, m.buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glBindVertexArray(0);
    return m;
}

unsigned compile(GLenum kind, const std::string& source) {
    const unsigned shader = glCreateShader(kind);
    const std::string text = kVersion + source;
    const char* s = text.c_str();
    glShaderSource(shader, 1, &s, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("shader does not compile: ") + log);
    }
    return shader;
}

}  // namespace

unsigned linkProgram(const std::string& vertex, const std::string& fragment) {
    const unsigned program = glCreateProgram();
    const unsigned v = compile(GL_VERTEX_SHADER, vertex), f = compile(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("shaders do not link: ") + log);
    }
    return program;
}

Shapes::Shapes() {
    meshes_[static_cast<int>(Shape::box)] = upload(box());
    meshes_[static_cast<int>(Shape::sphere)] = upload(sphere());
    meshes_[static_cast<int>(Shape::wheel)] = upload(wheel());
    meshes_[static_cast<int>(Shape::square)] = upload(square());
    lit_ = linkProgram(kLitVertex, kLitFragment);
    flat_ = linkProgram(kFlatVertex, kFlatFragment);
}

Shapes::~Shapes() {
    for (const Mesh& m : meshes_) {
        glDeleteBuffers(1, &m.buffer);
        glDeleteVertexArrays(1, &m.vertexArray);
    }
    glDeleteProgram(lit_);
    glDeleteProgram(flat_);
}

void Shapes::draw(Shape shape) const {
    const Mesh& m = meshes_[static_cast<int>(shape)];
    glBindVertexArray(m.vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, m.vertexCount);
}

}  // namespace carpark::gl
