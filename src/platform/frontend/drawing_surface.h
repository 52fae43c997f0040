// The drawing surface of a front end: what the renderer draws a frame into (render/gl/), with
// OpenGL 3.3 core or OpenGL ES 3.0 current, and what a shown run reads the frame back from. A
// desktop window is one (desktop/window.h); a browser's canvas would be another.
#pragma once
#include <memory>

#include "math/math.h"
#include "picture/picture.h"

namespace carpark {

class RenderBackend;

// Pixels at each edge of the surface that the device keeps for itself (a notch, rounded
// corners, a gesture bar): the interface is better kept clear of them.
struct SafeArea {
    int left = 0, top = 0, right = 0, bottom = 0;
};

class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;

    virtual int width() const = 0;  // pixels of the drawable area
    virtual int height() const = 0;
    Vec2 size() const { return {static_cast<float>(width()), static_cast<float>(height())}; }
    // Pixels per point of the display (2 on a dense phone screen).
    virtual float density() const { return 1.0f; }
    virtual SafeArea safeArea() const { return {}; }
    // Asks for a drawable area of `width` × `height` pixels, as a player dragging its edges; a
    // surface whose size is the device's keeps its own.
    virtual void resize(int width, int height) = 0;

    // Binds the frame drawing for the screen goes into.
    virtual void bindFrame() const = 0;
    // Shows the frame drawn.
    virtual void present() = 0;
    // The frame as shown last (or being drawn), rows from the top, opaque.
    virtual Picture capture() const = 0;
    // What draws an engine's frames onto this surface (render/render_system.h). The surface
    // makes it, so that only a run with a surface carries the drawing code and its libraries.
    virtual std::unique_ptr<RenderBackend> drawingBackend() = 0;
};

}  // namespace carpark
