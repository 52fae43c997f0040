// The 3D view's drawing: the meshes its parts are made of (scene_parts.h), built in code, drawn
// instanced, one draw call per mesh, pattern and pass (solid, then see-through), with a sky that
// fades from the horizon's pale colour to the camera's background colour, with distant scenery on
// the horizon chosen by the ground's surface (houses and trees round asphalt, dunes round sand,
// snowy hills round snow). Parts are lit by a sun (diffuse and specular, with soft shadows from
// a shadow map for the screen's cameras), a sky-to-ground ambient light, and fade into the
// horizon's haze with distance; the shader paints their patterns (barrier stripes, chequers,
// asphalt, sand ripples, blue-shaded snow, ice, glass).
#pragma once
#include <array>
#include <vector>

#include "math/math.h"
#include "render/gl/draw_state.h"
#include "render/gl/gl_shapes.h"
#include "render/scene_parts.h"

namespace carpark::gl {

struct View {
    Mat4 viewProjection{1.0f};
    Vec3 eye{0.0f};
    Vec3 forward{0.0f, 0.0f, 1.0f};        // where the camera looks
    Color sky{0.19f, 0.30f, 0.47f, 1.0f};  // the zenith's colour
    bool drawSky = true;
    bool shadows = false;  // soft shadows from the sun, round where the camera looks
    float seconds = 0.0f;  // for what pulses
};

class WorldDrawing {
public:
    explicit WorldDrawing(DrawState& state);
    ~WorldDrawing();
    WorldDrawing(const WorldDrawing&) = delete;
    WorldDrawing& operator=(const WorldDrawing&) = delete;

    // Draws `parts` (reordered by mesh) as `view` sees them; returns the draw calls made.
    int draw(const View& view, std::vector<DrawnPart>& parts);

private:
    struct Instance {
        Mat4 model;
        Color colour;
        Vec4 params;  // pattern, glow
    };
    void makeShadowMap();
    static Mat4 sunView(const View& view);
    int drawShadows(const Mat4& sun, const std::vector<DrawnPart>& parts, std::size_t casters);
    int drawSky(const View& view, Vec3 horizon, int scenery);
    // The parts from `from` to `to`: one call per run of one shape, and of one pattern when
    // they are `painted`.
    int drawGroups(const std::vector<DrawnPart>& parts, std::size_t from, std::size_t to,
                   bool painted = true);
    void drawGroup(PartShape shape, std::size_t first, std::size_t count);
    // Binds the program that paints `pattern`, with this draw's lighting.
    void useLit(PartPattern pattern);

    struct Lighting {
        View view;
        Mat4 sun{1.0f};
        Vec3 horizon{0.0f};
    };

    DrawState& state_;
    Mesh meshes_[kPartShapeCount];
    Mesh sky_;
    std::array<unsigned, kPartPatternCount> lit_{};   // by pattern
    std::array<bool, kPartPatternCount> litReady_{};  // its uniforms set for this draw
    Lighting lighting_;
    std::array<unsigned, 4> skyPrograms_{};  // by scenery, none first
    unsigned shadowProgram_ = 0, instances_ = 0;
    unsigned shadowMap_ = 0, shadowBuffer_ = 0;
    std::vector<Instance> staged_;
};

}  // namespace carpark::gl
