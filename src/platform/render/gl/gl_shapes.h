// The helpers meshes and programs are built with (world_drawing.h, quad_batch.h). GLSL is kept
// to what desktop GL 3.3 core and GL ES 3.0 share, so only the version line differs.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "math/math.h"

namespace carpark::gl {

struct Mesh {
    unsigned vertexArray = 0, buffer = 0, indices = 0;
    int indexCount = 0;  // three a triangle
};

struct Vertex {
    Vec3 position;
    Vec3 normal;
};

// A vertex array of position (attribute 0) and normal (attribute 1), each vertex of `triangles`
// (three a triangle) stored once and drawn by index, so that a vertex shared by triangles is
// shaded once.
Mesh upload(const std::vector<Vertex>& triangles);
void release(const Mesh& mesh);

// Points `columns` attributes from `location` on, four floats each, at instances of `stride`
// bytes in the bound array buffer from byte `offset`: one instance per drawn copy.
void pointInstances(unsigned location, int columns, std::size_t stride, std::size_t offset);

// Compiles and links; throws std::runtime_error with the compiler's log.
unsigned linkProgram(const std::string& vertex, const std::string& fragment);

}  // namespace carpark::gl
