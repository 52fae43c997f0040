// The desktop window: a window with an OpenGL 3.3 core context, drawn into an off-screen frame
// of the window's size so that the frame as shown can be read back at any time. It is the
// drawing surface of the desktop front end (desktop/desktop_front_end.h).
#pragma once
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/drawing_surface.h"
#include "math/math.h"
#include "picture/picture.h"

struct SDL_Window;

namespace carpark {

struct WindowOptions {
    std::string title = "Car Park";
    int width = 1280;  // pixels
    int height = 720;
    bool resizable = true;
    bool visible = true;
    // Called once the first frame is on the window, as the swap returns, before what
    // afterFirstFrame adds: how long a start took is measured to there
    // (bench/bench_command_line.cpp).
    std::function<void()> firstFrameShown = nullptr;
};

class Window : public DrawingSurface {
public:
    // Throws std::runtime_error saying why when no window can be opened (no display, no GL 3.3).
    static std::unique_ptr<Window> open(const WindowOptions& options = {});
    // Whether a display to open a window on is there. Here, so that a run asks without loading
    // the window's module (desktop/desktop_module.h).
    static bool displayAvailable() {
        const char* x = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        return (x && *x) || (wayland && *wayland);
    }

    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    int width() const override { return width_; }
    int height() const override { return height_; }
    float density() const override;
    void toggleFullscreen();
    void resize(int width, int height) override;
    // Follows a change of the window's size; called on the window's resize events.
    void resized();
    // The display's refresh rate, Hz (60 when the system does not say).
    int refreshRate() const;
    SDL_Window* handle() const { return window_; }

    // Called once the first frame is on the window, or at once when it is there already.
    void afterFirstFrame(std::function<void()> then);

    // The off-screen frame; present copies it to the window and shows it.
    void bindFrame() const override;
    void present() override;
    Picture capture() const override;
    std::unique_ptr<RenderBackend> drawingBackend() override;

private:
    Window() = default;
    void makeFrame();
    void freeFrame();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    unsigned frameBuffer_ = 0, colour_ = 0, depth_ = 0;
    unsigned copy_ = 0, copyCorners_ = 0;  // the program present copies the frame with
    std::vector<std::function<void()>> firstFrameShown_;
    bool shown_ = false;  // a frame has been presented
    int width_ = 0, height_ = 0;
    bool fullscreen_ = false;
};

}  // namespace carpark
