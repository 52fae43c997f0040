// The driver state the drawing changes, kept in one place: a change that would leave the state as
// it is is skipped, and what a frame asked of the driver is counted (draw calls, triangles, and
// the program, texture, buffer, blending, depth and culling changes), so that a benchmark can show
// it.
#pragma once
#include <cstdint>

namespace carpark::gl {

struct DrawCounts {
    int drawCalls = 0;
    int64_t triangles = 0;
    int programs = 0;  // program changes
    int textures = 0;  // texture binds
    int buffers = 0;   // vertex array and buffer binds
    int blending = 0;  // blending turned on or off
    int depth = 0;     // depth test or depth writes turned on or off
    int culling = 0;   // back faces' culling turned on or off, or the front faces' winding
    int smoothed = 0;  // frames whose 3D view was drawn smoothed (gl/smoothed_frame.h)

    int stateChanges() const { return programs + textures + buffers + blending + depth + culling; }
    DrawCounts& operator+=(const DrawCounts& c);
};

class DrawState {
public:
    void useProgram(unsigned program);
    void bindVertexArray(unsigned vertexArray);
    void bindArrayBuffer(unsigned buffer);
    // On texture unit `unit`, a 2D texture.
    void bindTexture(unsigned unit, unsigned texture);
    // Deletes `texture`, which unbinds it where it was bound.
    void deleteTexture(unsigned texture);
    void setBlending(bool on);
    void setDepthTest(bool on);
    // On: the faces turned away from the camera are not drawn.
    void setCulling(bool on);
    // Which way the faces turned to the camera wind on the screen: a view that mirrors the
    // world turns them clockwise.
    void setFrontsClockwise(bool on);
    void setDepthWrites(bool on);
    // On: a fragment as far as what is there passes the depth test (the sky, on the cleared far
    // plane); off: only a nearer one.
    void setDepthPassesEqual(bool on);
    // Triangles from the bound vertex array's indices (gl_shapes.h), `instances` times.
    void drawTriangles(int indexCount, int instances = 1);

    // What other code (a window's frame, a texture's upload) may have changed is no longer known.
    void forget();
    // The counts since the last call, which starts them again.
    DrawCounts takeCounts();

private:
    static constexpr unsigned kUnknown = ~0u;
    static constexpr int kUnits = 2;  // texture units the drawing uses
    enum class Switch : uint8_t { unknown, off, on };
    static bool change(Switch& now, bool on);
    static void enable(unsigned capability, bool on);

    unsigned program_ = kUnknown, vertexArray_ = kUnknown, arrayBuffer_ = kUnknown;
    unsigned activeUnit_ = kUnknown, textures_[kUnits] = {kUnknown, kUnknown};
    Switch blending_ = Switch::unknown, depthTest_ = Switch::unknown,
           depthWrites_ = Switch::unknown, depthEqual_ = Switch::unknown,
           culling_ = Switch::unknown, frontsClockwise_ = Switch::unknown;
    DrawCounts counts_;
};

}  // namespace carpark::gl
