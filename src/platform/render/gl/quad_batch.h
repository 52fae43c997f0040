// Interface quads gathered over a frame and drawn from one buffer: a run of quads that share a
// texture (or need none) is one instanced draw call, in the order they were added, so that what
// is drawn later still covers what came before.
#pragma once
#include <vector>

#include "math/math.h"
#include "render/gl/draw_state.h"
#include "render/gl/gl_shapes.h"

namespace carpark::gl {

struct Quad {
    Vec2 centre{0.0f}, size{0.0f};  // screen pixels from the top left
    float turn = 0.0f;              // radians, clockwise on screen about the centre
    float width = 1.0f;             // of the texture, from its left
    float rounding = 0.0f;          // pixels of the corners' radius; 0 square
    Color colour{1.0f};
    unsigned texture = 0;  // none: the plain colour
};

class QuadBatch {
public:
    QuadBatch();
    ~QuadBatch();
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    void add(const Quad& quad);
    // Draws the quads added since the last call over the bound frame of `screen` pixels, and
    // forgets them.
    void draw(DrawState& state, Vec2 screen);

private:
    struct Instance {
        Vec4 rectangle;  // centre, size
        Vec4 texels;     // u, v, width, height
        Vec4 colour;
        Vec4 shape;  // cosine and sine of the turn, rounding, textured
    };
    struct Run {
        unsigned texture = 0;
        std::size_t first = 0, count = 0;
    };
    void drawRun(DrawState& state, const Run& run);

    Mesh square_;
    unsigned program_ = 0, instances_ = 0;
    std::vector<Instance> staged_;
    std::vector<Run> runs_;
};

}  // namespace carpark::gl
