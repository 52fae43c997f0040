/*
 * Turns plain triangle lists into indexed meshes on the GPU, and shader text into linked programs.
 * upload and release call GL directly, so what a DrawState remembers of the bindings can be out of
 * date afterwards. pointInstances adds attributes that advance once per drawn copy to the vertex
 * array bound at the time.
 */
#include "render/gl/gl_shapes.h"

#include <epoxy/gl.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <vector>

namespace carpark::gl {

namespace {

// One shader text serves both GLs; ES wants its precision said.
#ifdef CARPARK_GL_ES
constexpr const char* kVersion = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
constexpr const char* kVersion = "#version 330 core\n";
#endif

}  // namespace

Mesh upload(const std::vector<Vertex>& triangles) {
    // Two triangles forming a square come in as six vertices and leave as four, with the indices 0
    // 1 2 0 2 3.
    std::vector<Vertex> vertices;
    std::vector<uint16_t> order;
    std::map<std::array<float, 6>, uint16_t> seen;
    for (const Vertex& v : triangles) {
        // Vertices are merged only when position and normal are equal. A cube's corner therefore
        // stays three vertices, one for each face's normal, and the edges keep their hard shading.
        const std::array<float, 6> key{v.position.x, v.position.y, v.position.z,
                                       v.normal.x,   v.normal.y,   v.normal.z};
        // The size before the push is the index the new vertex will get. Indices are 16 bits wide,
        // as drawTriangles reads them, so a mesh can have at most 65,536 distinct vertices.
        const auto [at, added] = seen.try_emplace(key, static_cast<uint16_t>(vertices.size()));
        if (added) vertices.push_back(v);
        order.push_back(at->second);
    }
    Mesh m;
    m.indexCount = static_cast<int>(order.size());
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
    glGenBuffers(1, &m.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);  // kept by the vertex array
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(order.size() * sizeof(uint16_t)),
                 order.data(), GL_STATIC_DRAW);
    // Unbound so that a later element buffer bind does not replace this mesh's indices.
    glBindVertexArray(0);
    return m;
}

void release(const Mesh& mesh) {
    glDeleteBuffers(1, &mesh.buffer);
    glDeleteBuffers(1, &mesh.indices);
    glDeleteVertexArrays(1, &mesh.vertexArray);
}

namespace {

unsigned compile(GLenum kind, const std::string& source) {
    const unsigned shader = glCreateShader(kind);
    // GLSL wants the version line ahead of any other code, so it is put in front here and the
    // sources must not carry their own.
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
    // The shaders are still attached, so GL only marks them and frees them together with the
    // program.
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

// Needs the vertex array and the array buffer bound beforehand, since each pointer remembers the
// buffer bound when it is set. With location 2, four columns and offset 64, attributes 2 to 5
// start at bytes 64, 80, 96 and 112.
void pointInstances(unsigned location, int columns, std::size_t stride, std::size_t offset) {
    for (int k = 0; k < columns; ++k) {
        const unsigned at = location + static_cast<unsigned>(k);
        glEnableVertexAttribArray(at);
        glVertexAttribPointer(at, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                              reinterpret_cast<const void*>(offset + sizeof(float) * 4 * k));
        // A divisor of 1 moves the attribute on once per instance rather than once per vertex.
        glVertexAttribDivisor(at, 1);
    }
}

}  // namespace carpark::gl
