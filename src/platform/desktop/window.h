// The desktop window: one window with an OpenGL 3.3 core context, drawn into an off-screen
// frame of the window's size so that the frame as shown can be read back at any time. One
// window is open at a time (Window::current); while it is open, engines draw into it.
#pragma once
#include <memory>
#include <string>
#include <vector>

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
};

class Window {
public:
    // Throws std::runtime_error saying why when no window can be opened (no display, no GL 3.3).
    static std::unique_ptr<Window> open(const WindowOptions& options = {});
    // The open window, or null.
    static Window* current();
    // Whether a display to open a window on is there.
    static bool displayAvailable();

    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    int width() const { return width_; }    // pixels of the drawable area
    int height() const { return height_; }  // pixels
    Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    void toggleFullscreen();
    // Asks for a drawable area of `width` × `height` pixels (as a player dragging its edges).
    void resize(int width, int height);
    // Follows a change of the window's size; called on the window's resize events.
    void resized();
    // The display's refresh rate, Hz (60 when the system does not say).
    int refreshRate() const;
    SDL_Window* handle() const { return window_; }

    // Binds the off-screen frame; drawing for the screen goes there.
    void bindFrame() const;
    // Copies the frame to the window and shows it.
    void present();
    // The frame as shown last (or being drawn), rows from the top.
    Picture capture() const;

private:
    Window() = default;
    void makeFrame();
    void freeFrame();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    unsigned frameBuffer_ = 0, colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    bool fullscreen_ = false;
};

}  // namespace carpark
