// The desktop front end (frontend/front_end.h): the window is its drawing surface, SDL's events
// its input, its own mixer behind SDL's audio callback its sound. Arrow keys or W A S D (by
// where they sit) are the pedals and the steering, G the gear key, F11 switches fullscreen,
// other keys are shortcuts by their names; the mouse and each finger are pointers; a game
// controller's stick tilts. Shown frames keep to the display's rate (desktop/frame_pacer.h).
// Downloads are native (http/native_transport.h).
// Everything it opens is its own, so two front ends never share a window or a device. With a
// window, the sound device and the game controllers open once its first frame is shown: a
// start-up pays for neither, and a frame's delay in the sound goes unheard.
#pragma once
#include <memory>

#include "desktop/desktop_sound.h"
#include "desktop/frame_pacer.h"
#include "desktop/window.h"
#include "frontend/front_end.h"

typedef struct _SDL_GameController SDL_GameController;
union SDL_Event;

namespace carpark {

class DesktopFrontEnd : public FrontEnd {
public:
    // Either may be null: nothing is drawn and no input comes without a window, and the game
    // runs silent without sound.
    explicit DesktopFrontEnd(std::unique_ptr<Window> window,
                             std::unique_ptr<DesktopSound> sound = nullptr);
    ~DesktopFrontEnd() override;
    DesktopFrontEnd(const DesktopFrontEnd&) = delete;
    DesktopFrontEnd& operator=(const DesktopFrontEnd&) = delete;

    DrawingSurface* surface() override { return window_.get(); }
    SoundDevice* sound() override { return sound_.get(); }
    bool deliverInput(Engine& engine, PlayerHands& hands) override;
    void paceFrame() override { pacer_.wait(); }

    Window* window() { return window_.get(); }

private:
    void openDevices();
    void key(Engine& engine, PlayerHands& hands, const SDL_Event& event);
    Vec2 fingerPixel(float x, float y) const;

    std::unique_ptr<Window> window_;
    std::unique_ptr<DesktopSound> sound_;
    SDL_GameController* pad_ = nullptr;
    bool controllersOpen_ = false;
    FramePacer pacer_;
};

}  // namespace carpark
