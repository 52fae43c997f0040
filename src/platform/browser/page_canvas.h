// The page's canvas as a drawing surface: a WebGL 2 context (OpenGL ES 3.0 to the renderer)
// drawn straight into the canvas, whose drawable size follows its size on the page times the
// device's pixel ratio, so the game is drawn at the screen's own resolution in portrait and
// landscape alike. The device keeps the edges the page's safe-area insets name.
#pragma once
#include <memory>
#include <string>

#include "frontend/drawing_surface.h"

namespace carpark {

class PageCanvas : public DrawingSurface {
public:
    // `selector` names the canvas ("#canvas"). Throws std::runtime_error when the browser has
    // no WebGL 2.
    static std::unique_ptr<PageCanvas> open(const std::string& selector);
    ~PageCanvas() override;
    PageCanvas(const PageCanvas&) = delete;
    PageCanvas& operator=(const PageCanvas&) = delete;

    int width() const override { return width_; }
    int height() const override { return height_; }
    float density() const override { return density_; }
    SafeArea safeArea() const override { return safeArea_; }
    // The page lays the canvas out: a size asked for is not the player's to give.
    void resize(int, int) override {}
    // Takes on the canvas's size on the page and the device's pixel ratio; true when the
    // drawable size changed.
    bool follow();
    // The drawable pixel under a point of the page's layout, relative to the canvas.
    Vec2 pixelAt(double cssX, double cssY) const;

    void bindFrame() const override;
    // The browser shows what was drawn when the animation frame ends.
    void present() override {}
    Picture capture() const override;
    std::unique_ptr<RenderBackend> drawingBackend() override;

private:
    explicit PageCanvas(std::string selector) : selector_(std::move(selector)) {}

    std::string selector_;
    int context_ = 0;
    int width_ = 1, height_ = 1;
    double cssWidth_ = 1.0, cssHeight_ = 1.0;
    float density_ = 1.0f;
    SafeArea safeArea_;
};

}  // namespace carpark
