#include "desktop/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "render/gl/gl_render_backend.h"
#include "render/gl/gl_shapes.h"

namespace carpark {

namespace {
std::runtime_error sdlError(const std::string& what) {
    return std::runtime_error(what + ": " + SDL_GetError());
}

// One triangle over the whole window, each pixel the frame's texel at the same place: a copy
// the software driver compiles as quickly as any program of ours, where its own (a framebuffer
// blit, flipped onto the window) cost it more than the rest of the first frame together.
constexpr const char* kCopyVertex = R"(
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1));
    gl_Position = vec4(corner - 1.0, 0.0, 1.0);
})";

constexpr const char* kCopyFragment = R"(
precision mediump float;
uniform sampler2D frame;
out vec4 colour;
void main() {
    colour = texelFetch(frame, ivec2(gl_FragCoord.xy), 0);
})";
}  // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw sdlError("cannot open a window");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The window's own buffer only takes the copy of the frame: a depth buffer there would be
    // made and never used.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    std::unique_ptr<Window> window(new Window);
    if (options.firstFrameShown) window->firstFrameShown_.push_back(options.firstFrameShown);
    window->window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.width, options.height, flags);
    if (!window->window_) throw sdlError("cannot open a window");
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (!window->context_) throw sdlError("cannot draw in a window (OpenGL 3.3 core)");
    // The pacer is the display's refresh: one shown frame per refresh where the driver allows.
    SDL_GL_SetSwapInterval(1);
    window->copy_ = gl::linkProgram(kCopyVertex, kCopyFragment);
    glGenVertexArrays(1, &window->copyCorners_);
    window->resized();
    return window;
}

Window::~Window() {
    freeFrame();
    if (copy_) glDeleteProgram(copy_);
    if (copyCorners_) glDeleteVertexArrays(1, &copyCorners_);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::toggleFullscreen() {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    resized();
}

void Window::resize(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
    SDL_PumpEvents();
    resized();
}

void Window::resized() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (w == width_ && h == height_ && frameBuffer_) return;
    width_ = w;
    height_ = h;
    makeFrame();
}

// Drawable pixels per window point: above 1 on a dense display the window was made for.
float Window::density() const {
    int points = 0, ignored = 0;
    SDL_GetWindowSize(window_, &points, &ignored);
    return points > 0 ? static_cast<float>(width_) / static_cast<float>(points) : 1.0f;
}

int Window::refreshRate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

void Window::makeFrame() {
    freeFrame();
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
    glGenFramebuffers(1, &frameBuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Window::freeFrame() {
    if (frameBuffer_) glDeleteFramebuffers(1, &frameBuffer_);
    if (colour_) glDeleteTextures(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    frameBuffer_ = colour_ = depth_ = 0;
}

void Window::bindFrame() const {
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    glViewport(0, 0, width_, height_);
}

// Leaves the program, texture, vertex array, blending and depth test changed: the drawing
// forgets what it knew of them once the frame is presented.
void Window::present() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(copy_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glUniform1i(glGetUniformLocation(copy_, "frame"), 0);
    glBindVertexArray(copyCorners_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    SDL_GL_SwapWindow(window_);
    shown_ = true;
    for (const auto& then : std::exchange(firstFrameShown_, {})) then();
    bindFrame();
}

void Window::afterFirstFrame(std::function<void()> then) {
    if (shown_)
        then();
    else
        firstFrameShown_.push_back(std::move(then));
}

Picture Window::capture() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> rows(static_cast<std::size_t>(width_) * height_ * 4);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    return shownFrame(rows, width_, height_);
}

std::unique_ptr<RenderBackend> Window::drawingBackend() {
    return std::make_unique<GlRenderBackend>(*this);
}

}  // namespace carpark
