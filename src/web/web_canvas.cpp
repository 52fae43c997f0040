/*
 * Paints one still picture in a page canvas with WebGL 2. drawCanvas opens a context on the
 * canvas, compiles and links the two shaders through compiled, and issues a single draw of three
 * vertices. The shaders hold the whole scene, so no vertex data, uniform or texture is uploaded.
 */
#include "web_canvas.h"

#include <GLES3/gl3.h>
#include <emscripten/html5.h>

#include <cstdio>

namespace carpark {
namespace {

// One triangle covering the canvas; the fragment shader paints asphalt, a bay's white lines
// and a car-coloured block parked in it.
const char* const kVertex = R"(#version 300 es
const vec2 corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
out vec2 place;
void main() {
    place = corners[gl_VertexID] * 0.5 + 0.5;
    gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0);
}
)";
// `place` runs from 0 to 1 across the canvas, and times 4 it makes four bays with white lines at
// their edges, for y from 0.2 to 0.8. The car is centred at x 0.625, where 0.625 * 4 = 2.5 is the
// middle of the third bay; its half-width 0.08 fits the bay's 0.125. The body is mixed last, so it
// covers whatever lies below.
const char* const kFragment = R"(#version 300 es
precision mediump float;
in vec2 place;
out vec4 colour;
void main() {
    vec3 asphalt = vec3(0.22, 0.23, 0.25) + 0.03 * sin(place.x * 91.0) * sin(place.y * 57.0);
    float bay = abs(fract(place.x * 4.0) - 0.5);
    float line = step(0.47, bay) * step(0.2, place.y) * step(place.y, 0.8);
    vec2 car = abs(place - vec2(0.625, 0.5));
    float body = step(car.x, 0.08) * step(car.y, 0.2);
    colour = vec4(mix(mix(asphalt, vec3(0.95), line), vec3(0.85, 0.2, 0.15), body), 1.0);
}
)";

GLuint compiled(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zeroed, so it prints as an empty string when the driver gives no log; a longer log is
        // cut to 511 characters.
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "canvas shader: %s\n", log);
    }
    return shader;
}

}  // namespace

void drawCanvas(const char* selector) {
    EmscriptenWebGLContextAttributes attributes;
    // Fills in every default, so it has to come before the two fields set below.
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.preserveDrawingBuffer = EM_TRUE;  // a screenshot taken later still sees it
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(selector, &attributes);
    // Emscripten returns a handle above zero on success and a negative error code on refusal.
    if (context <= 0) {
        std::fprintf(stderr, "canvas: WebGL 2 is not available (%d)\n", static_cast<int>(context));
        return;
    }
    emscripten_webgl_make_context_current(context);
    GLuint program = glCreateProgram();
    glAttachShader(program, compiled(GL_VERTEX_SHADER, kVertex));
    glAttachShader(program, compiled(GL_FRAGMENT_SHADER, kFragment));
    glLinkProgram(program);
    GLuint vertices = 0;
    // Left empty, as the corners come from gl_VertexID; OpenGL 3.3 core still draws nothing
    // without a vertex array bound.
    glGenVertexArrays(1, &vertices);
    glBindVertexArray(vertices);
    glUseProgram(program);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace carpark
