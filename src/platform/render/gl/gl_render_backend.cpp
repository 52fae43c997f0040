/*
 * Draws a frame in three steps: beginFrame clears the screen's buffer, draw runs once a camera,
 * and finishFrame resolves, lays the interface on top and presents. A camera with a target is
 * drawn and read back at once, while a screen camera is recorded in screenView_ and drawn when the
 * next screen camera or the end of the frame calls for it. The world and interface drawings share
 * state_, which is told to forget wherever GL was used behind its back.
 */
#include "render/gl/gl_render_backend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/engine.h"
#include "frontend/drawing_surface.h"
#include "render/camera.h"
#include "render/renderer.h"

namespace carpark {

GlRenderBackend::GlRenderBackend(DrawingSurface& surface)
    : window_(surface), world_(state_), interface_(state_) {}

GlRenderBackend::~GlRenderBackend() {
    for (auto& [target, o] : targets_) {
        glDeleteFramebuffers(1, &o.frameBuffer);
        glDeleteTextures(1, &o.colour);
        glDeleteRenderbuffers(1, &o.depth);
    }
}

void GlRenderBackend::beginFrame() {
    state_.forget();  // the window may have made its frame anew, uploads bound their textures
    bindScreen();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderBackend::bindScreen() {
    // When the smoothed buffer does not bind, the view goes straight into the window's frame.
    if (!smoothed_.bind(window_.width(), window_.height())) window_.bindFrame();
}

GlRenderBackend::OffScreen& GlRenderBackend::offScreen(const RenderTarget& target) {
    // Buffers are found by the target's address. A new entry starts with frameBuffer 0, which
    // leads to creation below; an existing one is reused as long as the target keeps its size, and
    // otherwise deleted and made again.
    OffScreen& o = targets_[&target];
    if (o.frameBuffer && o.width == target.width() && o.height == target.height()) return o;
    if (o.frameBuffer) {
        glDeleteFramebuffers(1, &o.frameBuffer);
        glDeleteTextures(1, &o.colour);
        glDeleteRenderbuffers(1, &o.depth);
    }
    o.width = target.width();
    o.height = target.height();
    glGenTextures(1, &o.colour);
    glBindTexture(GL_TEXTURE_2D, o.colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, o.width, o.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glGenRenderbuffers(1, &o.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, o.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, o.width, o.height);
    glGenFramebuffers(1, &o.frameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, o.frameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, o.colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, o.depth);
    // The texture above was bound directly through GL, so the copy in state_ no longer matches.
    state_.forget();
    return o;
}

// Records what the drawing needs instead of keeping the camera, because a screen view may be drawn
// only after later cameras have been handled.
void GlRenderBackend::take(const Camera& camera, float aspect,
                           const std::vector<Renderer*>& visible, CameraView& into) {
    into.clearMode = camera.clearMode;
    into.background = camera.backgroundColor;
    gl::View& v = into.view;
    v.viewProjection = camera.projectionFor(aspect) * camera.worldToCameraMatrix();
    v.eye = camera.transform().position();
    v.sky = camera.backgroundColor;
    v.forward = camera.transform().forward();
    v.drawSky = camera.clearMode == ClearMode::skyBox;
    v.shadows = !camera.target;  // the small pictures of the rear view and stills go without
    v.seconds = static_cast<float>(camera.object().engine().clock().realTime);
    into.parts.clear();
    for (const Renderer* r : visible) appendParts(*r, into.parts);
}

void GlRenderBackend::clear(const CameraView& camera) {
    const Color& c = camera.background;
    switch (camera.clearMode) {
        case ClearMode::skyBox:
        case ClearMode::solidColour:
            glClearColor(c.r, c.g, c.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        // Leaves the colours of earlier cameras standing and clears their depth, so this view lies
        // over them whatever their distance.
        case ClearMode::depthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case ClearMode::nothing:
            break;
    }
}

void GlRenderBackend::drawView(CameraView& camera) {
    clear(camera);
    world_.draw(camera.view, camera.parts);
}

void GlRenderBackend::drawWaitingScreenView() {
    if (!screenViewWaits_) return;
    screenViewWaits_ = false;
    // A camera with a target may have left its own buffer and viewport bound since the view was
    // recorded.
    bindScreen();
    drawView(screenView_);
}

void GlRenderBackend::draw(const Camera& camera, const std::vector<Renderer*>& visible, bool) {
    if (!camera.target) {
        const bool hides =
            camera.clearMode == ClearMode::skyBox || camera.clearMode == ClearMode::solidColour;
        // Dropped before the call below, which would otherwise draw it. A sky box view followed by
        // a solid colour one is never drawn; followed by a depth-only one, it is drawn now and the
        // new view waits in its place.
        if (hides) screenViewWaits_ = false;
        drawWaitingScreenView();
        // Overwrites screenView_, so the earlier view must have been drawn or dropped by now.
        take(camera, static_cast<float>(window_.width()) / static_cast<float>(window_.height()),
             visible, screenView_);
        screenViewWaits_ = true;
        return;
    }
    const OffScreen& o = offScreen(*camera.target);
    glBindFramebuffer(GL_FRAMEBUFFER, o.frameBuffer);
    glViewport(0, 0, o.width, o.height);
    // Uses targetView_, so a screen view that is waiting stays untouched.
    take(camera, static_cast<float>(o.width) / static_cast<float>(o.height), visible, targetView_);
    drawView(targetView_);
    Picture& picture = *camera.target->colour();
    std::vector<uint8_t> rows(picture.pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // Four bytes a pixel. The loop turns the rows over: with a height of 3, picture rows 0, 1 and
    // 2 come from GL rows 2, 1 and 0.
    const std::size_t stride = static_cast<std::size_t>(picture.width) * 4;
    for (int y = 0; y < picture.height; ++y)  // GL's rows run from the bottom
        std::copy_n(rows.data() + static_cast<std::size_t>(picture.height - 1 - y) * stride, stride,
                    picture.pixels.data() + static_cast<std::size_t>(y) * stride);
}

void GlRenderBackend::finishFrame(Engine& engine) {
    // No later camera will call for the last recorded view, so it is drawn here, before the
    // resolve that must include it.
    drawWaitingScreenView();
    // The resolve and the interface both go into the window's frame, so it is bound ahead of them.
    window_.bindFrame();
    smoothed_.resolve();
    interface_.draw(layOutInterface(engine, window_.size()), window_.size());
    window_.present();
    state_.forget();  // the surface may have drawn its frame onto the screen with state of its own
    // Taken after the interface is drawn, so its calls count too; forget() above has kept the
    // counts.
    lastFrame_ = state_.takeCounts();
    lastFrame_.smoothed = smoothed_.on() ? 1 : 0;
    smoothed_.frameShown();
}

}  // namespace carpark
