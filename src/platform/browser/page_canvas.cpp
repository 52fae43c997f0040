#include "browser/page_canvas.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "render/gl/gl_render_backend.h"

namespace carpark {

namespace {

// The insets the page's CSS gives the safe area (a notch, a gesture bar), in page points:
// read from an element padded by them, as CSS offers them nowhere else.
EM_JS(void, readSafeArea, (int* insets), {
    let probe = document.getElementById('carpark-safe-area');
    if (!probe) {
        probe = document.createElement('div');
        probe.id = 'carpark-safe-area';
        probe.style.cssText = 'position:fixed;visibility:hidden;pointer-events:none;' +
                              'padding:env(safe-area-inset-top) env(safe-area-inset-right) ' +
                              'env(safe-area-inset-bottom) env(safe-area-inset-left)';
        document.body.appendChild(probe);
    }
    const style = getComputedStyle(probe);
    const sides = [ 'paddingLeft', 'paddingTop', 'paddingRight', 'paddingBottom' ];
    sides.forEach(function(side, i) { HEAP32[(insets >> 2) + i] = parseFloat(style[side]) || 0; });
});

int pixels(double points, double ratio) {
    return std::max(1, static_cast<int>(std::lround(points * ratio)));
}

}  // namespace

std::unique_ptr<PageCanvas> PageCanvas::open(const std::string& selector) {
    std::unique_ptr<PageCanvas> canvas(new PageCanvas(selector));
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // The 3D view is drawn multisampled and resolved into the canvas, which WebGL allows only
    // into a frame of the same format: RGBA. The page under the canvas is black.
    attributes.alpha = true;
    attributes.premultipliedAlpha = false;
    attributes.depth = true;
    attributes.antialias = false;
    // Keeps the frame readable after the animation frame that drew it (capture).
    attributes.preserveDrawingBuffer = true;
    canvas->context_ = emscripten_webgl_create_context(selector.c_str(), &attributes);
    if (canvas->context_ <= 0)
        throw std::runtime_error("this browser cannot draw the game (no WebGL 2)");
    emscripten_webgl_make_context_current(canvas->context_);
    canvas->follow();
    return canvas;
}

PageCanvas::~PageCanvas() {
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

bool PageCanvas::follow() {
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(selector_.c_str(), &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    cssWidth_ = std::max(cssWidth, 1.0);
    cssHeight_ = std::max(cssHeight, 1.0);
    density_ = static_cast<float>(ratio);
    int insets[4] = {};
    readSafeArea(insets);
    const auto inset = [ratio](int points) {
        return static_cast<int>(std::lround(points * ratio));
    };
    safeArea_ = {inset(insets[0]), inset(insets[1]), inset(insets[2]), inset(insets[3])};
    const int width = pixels(cssWidth_, ratio), height = pixels(cssHeight_, ratio);
    if (width == width_ && height == height_) return false;
    width_ = width;
    height_ = height;
    emscripten_set_canvas_element_size(selector_.c_str(), width_, height_);
    return true;
}

Vec2 PageCanvas::pixelAt(double cssX, double cssY) const {
    return {static_cast<float>(cssX / cssWidth_ * width_),
            static_cast<float>(cssY / cssHeight_ * height_)};
}

void PageCanvas::bindFrame() const {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
}

Picture PageCanvas::capture() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> rows(static_cast<std::size_t>(width_) * height_ * 4);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    return shownFrame(rows, width_, height_);
}

std::unique_ptr<RenderBackend> PageCanvas::drawingBackend() {
    return std::make_unique<GlRenderBackend>(*this);
}

}  // namespace carpark
