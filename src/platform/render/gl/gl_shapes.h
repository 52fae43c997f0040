// The flat square interface quads are drawn on, and their shader program; the helpers the 3D
// view's meshes and programs are built with (world_drawing.h). GLSL is kept to what desktop
// GL 3.3 core and GL ES 3.0 share, so only the version line differs.
#pragma once
#include <string>
#include <vector>

#include "math/math.h"

namespace carpark::gl {

struct Mesh {
    unsigned vertexArray = 0, buffer = 0;
    int vertexCount = 0;
};

struct Vertex {
    Vec3 position;
    Vec3 normal;
};

// A vertex array of position (attribute 0) and normal (attribute 1).
Mesh upload(const std::vector<Vertex>& vertices);

enum class Shape { square };

class Shapes {
public:
    Shapes();
    ~Shapes();
    Shapes(const Shapes&) = delete;
    Shapes& operator=(const Shapes&) = delete;

    void draw(Shape shape) const;

    // Interface quads: pixel rectangle, colour, an optional texture.
    unsigned flatProgram() const { return flat_; }

private:
    Mesh square_;
    unsigned flat_ = 0;
};

// Compiles and links; throws std::runtime_error with the compiler's log.
unsigned linkProgram(const std::string& vertex, const std::string& fragment);

}  // namespace carpark::gl
