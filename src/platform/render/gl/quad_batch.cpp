/*
 * Collects rectangles and draws them as instances of one unit square, with few draw calls. add
 * stages a quad and sorts it into a run of neighbours that can share a texture; draw uploads the
 * instances once, issues one call per run and empties the batch. The order of adding is kept, so
 * later quads lie over earlier ones.
 */
#include "render/gl/quad_batch.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace carpark::gl {

namespace {

// The square's y points up and the screen's down, so y is negated on the way to pixels and turned
// back for clip space. On a screen 800 wide, pixel x 200 becomes 200 / 800 * 2 - 1 = -0.5. The
// offset is passed on before the turn, so the fragment shader can round the corners as if the quad
// stood upright.
constexpr const char* kQuadVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 2) in vec4 rectangle;  // centre x, y and width, height, pixels
layout(location = 3) in vec4 texels;     // u, v, width, height of the texture drawn
layout(location = 4) in vec4 colourIn;
layout(location = 5) in vec4 shape;      // turn's cosine and sine, rounding, textured
uniform vec2 screen;                     // pixels
out vec2 texel;
out vec2 local;                          // pixels from the centre, before the turn
out vec4 colour;
out vec2 halfSize;
out float rounding;
out float textured;
void main() {
    vec2 corner = position.xy + 0.5;
    texel = texels.xy + corner * texels.zw;
    vec2 offset = vec2(position.x, -position.y) * rectangle.zw;
    local = offset;
    colour = colourIn;
    halfSize = rectangle.zw * 0.5;
    rounding = shape.z;
    textured = shape.w;
    vec2 turn = shape.xy;
    vec2 pixel = rectangle.xy + vec2(offset.x * turn.x - offset.y * turn.y,
                                     offset.x * turn.y + offset.y * turn.x);
    gl_Position = vec4(pixel.x / screen.x * 2.0 - 1.0, 1.0 - pixel.y / screen.y * 2.0, 0.0, 1.0);
})";

// The texture is sampled for every quad, so that plain and textured quads share a run.
constexpr const char* kQuadFragment = R"(
precision mediump float;
in vec2 texel;
in vec2 local;
in vec4 colour;
in vec2 halfSize;
in float rounding;
in float textured;
uniform sampler2D picture;
out vec4 fragment;
void main() {
    vec4 sampled = texture(picture, texel);
    fragment = textured > 0.5 ? colour * sampled : colour;
    if (rounding > 0.0) {
        vec2 d = abs(local) - halfSize + vec2(rounding);
        float outside = length(max(d, vec2(0.0))) + min(max(d.x, d.y), 0.0) - rounding;
        fragment.a *= clamp(0.5 - outside, 0.0, 1.0);
    }
})";

// 1 × 1 about its centre; quads use its x and y as corners.
std::vector<Vertex> square() {
    std::vector<Vertex> v;
    for (Vec3 p : {Vec3(-0.5f, -0.5f, 0), Vec3(0.5f, -0.5f, 0), Vec3(0.5f, 0.5f, 0),
                   Vec3(-0.5f, -0.5f, 0), Vec3(0.5f, 0.5f, 0), Vec3(-0.5f, 0.5f, 0)})
        v.push_back({p, {0, 0, 1}});
    return v;
}

}  // namespace

QuadBatch::QuadBatch() {
    square_ = upload(square());
    program_ = linkProgram(kQuadVertex, kQuadFragment);
    glGenBuffers(1, &instances_);
}

QuadBatch::~QuadBatch() {
    release(square_);
    glDeleteBuffers(1, &instances_);
    glDeleteProgram(program_);
}

// The rounding is capped at half the shorter side, where the ends become half circles; 40 asked of
// a 100 by 30 quad gives 15.
void QuadBatch::add(const Quad& q) {
    // Textures hold their rows from the top: v runs downwards on screen.
    staged_.push_back(
        {Vec4(q.centre, q.size), Vec4(0.0f, 1.0f, q.width, -1.0f), Vec4(q.colour),
         Vec4(std::cos(q.turn), std::sin(q.turn),
              std::min(q.rounding, std::min(q.size.x, q.size.y) * 0.5f), q.texture ? 1.0f : 0.0f)});
    // An untextured quad fits any run, and a run without a texture yet accepts any quad. Textures
    // 0, 5, 0, 5, 7 make two runs: the first four quads with texture 5, then one with 7.
    const bool fits = !runs_.empty() && (q.texture == 0 || runs_.back().texture == 0 ||
                                         runs_.back().texture == q.texture);
    // The quad is already staged, so its index is the size less one.
    if (!fits) runs_.push_back({q.texture, staged_.size() - 1, 0});
    // Gives a run begun by plain quads the first real texture that joins it.
    if (q.texture) runs_.back().texture = q.texture;
    ++runs_.back().count;
}

void QuadBatch::draw(DrawState& state, Vec2 screen) {
    if (!staged_.empty()) {
        state.useProgram(program_);
        // Uniforms go to the program in use, so useProgram has to come first.
        glUniform2f(glGetUniformLocation(program_, "screen"), screen.x, screen.y);
        glUniform1i(glGetUniformLocation(program_, "picture"), 0);
        state.bindVertexArray(square_.vertexArray);
        state.bindArrayBuffer(instances_);
        // Replaces the whole store, so the driver need not wait for draws still reading the old
        // one.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staged_.size() * sizeof(Instance)),
                     staged_.data(), GL_STREAM_DRAW);
        for (const Run& run : runs_) drawRun(state, run);
    }
    // Emptied even if nothing was drawn, so each frame starts from an empty batch.
    staged_.clear();
    runs_.clear();
}

void QuadBatch::drawRun(DrawState& state, const Run& run) {
    // A run of plain quads leaves the bound texture alone, since the shader then ignores the
    // sample.
    if (run.texture) state.bindTexture(0, run.texture);
    // The instanced draw counts from instance 0, so a run's start is set by pointing the
    // attributes at its first instance. This needs the square's vertex array and the instance
    // buffer that draw has bound.
    pointInstances(2, 4, sizeof(Instance), run.first * sizeof(Instance));
    state.drawTriangles(square_.indexCount, static_cast<int>(run.count));
}

}  // namespace carpark::gl
