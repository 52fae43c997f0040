#include "render/gl/gl_shapes.h"

#include <epoxy/gl.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace carpark::gl {

namespace {

constexpr const char* kVersion = "#version 330 core\n";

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

// 1 × 1 in x and z, facing up; interface quads use its x and z as corners.
std::vector<Vertex> square() {
    std::vector<Vertex> v;
    for (Vec3 p : {Vec3(-0.5f, -0.5f, 0), Vec3(0.5f, -0.5f, 0), Vec3(0.5f, 0.5f, 0),
                   Vec3(-0.5f, -0.5f, 0), Vec3(0.5f, 0.5f, 0), Vec3(-0.5f, 0.5f, 0)})
        v.push_back({p, {0, 0, 1}});
    return v;
}

}  // namespace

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

namespace {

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
    square_ = upload(square());
    flat_ = linkProgram(kFlatVertex, kFlatFragment);
}

Shapes::~Shapes() {
    glDeleteBuffers(1, &square_.buffer);
    glDeleteVertexArrays(1, &square_.vertexArray);
    glDeleteProgram(flat_);
}

void Shapes::draw(Shape) const {
    glBindVertexArray(square_.vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, square_.vertexCount);
}

}  // namespace carpark::gl
