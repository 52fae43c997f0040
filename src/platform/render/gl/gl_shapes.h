// The few meshes the 3D view is made of, built in code (a unit box, a sphere, a wheel, a flat
// square), and the two shader programs: lit shapes and flat interface quads. GLSL is kept to
// what desktop GL 3.3 core and GL ES 3.0 share, so only the version line differs.
#pragma once
#include <string>

#include "math/math.h"

namespace carpark::gl {

struct Mesh {
    unsigned vertexArray = 0, buffer = 0;
    int vertexCount = 0;
};

enum class Shape { box, sphere, wheel, square };

class Shapes {
public:
    Shapes();
    ~Shapes();
    Shapes(const Shapes&) = delete;
    Shapes& operator=(const Shapes&) = delete;

    void draw(Shape shape) const;

    // Lit shapes: model, view-projection, colour, and a ground grid where gridStep > 0.
    unsigned litProgram() const { return lit_; }
    // Interface quads: pixel rectangle, colour, an optional texture.
    unsigned flatProgram() const { return flat_; }

private:
    Mesh meshes_[4];
    unsigned lit_ = 0, flat_ = 0;
};

// Compiles and links; throws std::runtime_error with the compiler's log.
unsigned linkProgram(const std::string& vertex, const std::string& fragment);

}  // namespace carpark::gl
