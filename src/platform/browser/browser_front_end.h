// The browser front end (frontend/front_end.h): the page's canvas is its drawing surface
// (browser/page_canvas.h); the page's events are its input: every finger a pointer (several at
// once), the mouse another, the keys placed as on the desktop (arrows or W A S D by where they
// sit, G the gear key, other keys shortcuts by their names), and the device's orientation the
// tilt. The browser's animation frames pace the shown frames, so nothing here waits. Events
// arrive between frames and are queued, so the hands get them in order at the frame's start.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/sound_device.h"
#include "browser/page_canvas.h"
#include "frontend/front_end.h"
#include "hands/player_hands.h"

namespace carpark {

class BrowserFrontEnd : public FrontEnd {
public:
    // `sound` may be null: the game runs silent. The saved game is kept in `savedGame`, a
    // folder the page keeps in the browser's storage.
    BrowserFrontEnd(std::unique_ptr<PageCanvas> canvas, std::unique_ptr<SoundDevice> sound,
                    std::filesystem::path savedGame);
    ~BrowserFrontEnd() override;
    BrowserFrontEnd(const BrowserFrontEnd&) = delete;
    BrowserFrontEnd& operator=(const BrowserFrontEnd&) = delete;

    DrawingSurface* surface() override { return canvas_.get(); }
    SoundDevice* sound() override { return sound_.get(); }
    bool deliverInput(Engine& engine, PlayerHands& hands) override;
    std::filesystem::path savedGameFolder() const override { return savedGame_; }
    std::unique_ptr<DownloadTransport> downloadTransport() const override;
    bool sensesTilt() const override { return tiltSensed_; }

    // What the page's event handlers queue.
    enum class Touch { down, moved, up };
    void pointer(Touch touch, int64_t id, double cssX, double cssY);
    void key(HandKey key, std::string name, bool down, bool repeat);
    // `sensed`: the reading came from a sensor (a browser without one may send a blank).
    void tilt(float amount, bool sensed);

private:
    struct Event {
        enum class Kind { pointer, key } kind = Kind::pointer;
        Touch touch = Touch::down;
        int64_t pointer = 0;
        Vec2 pixel{0.0f};
        HandKey key = HandKey::shortcut;
        std::string name;
        bool down = false, repeat = false;
    };
    void deliver(Engine& engine, PlayerHands& hands, const Event& event);

    std::unique_ptr<PageCanvas> canvas_;
    std::unique_ptr<SoundDevice> sound_;
    std::filesystem::path savedGame_;
    std::vector<Event> events_;
    float tilt_ = 0.0f;
    bool tiltSensed_ = false;
};

// -1 (full left) … 1 (full right) from the device's orientation (degrees, as the page's
// orientation events give them) on a screen turned `screenAngle` degrees from the device's
// natural way up: how far the screen's up leans from the world's, so it steers alike held
// upright like a wheel or flat like a tray.
float tiltOf(double beta, double gamma, double screenAngle);

}  // namespace carpark
