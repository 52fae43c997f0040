// A front end: the machine a run is shown on and played with, behind one interface so that a
// new one (a browser, say) is a folder beside desktop/ that touches nothing else. It gives the
// engines it serves a drawing surface (frontend/drawing_surface.h) and a sound device
// (audio/sound_device.h), either of which may be missing (nothing is drawn, the game runs
// silent); it hands the player's input to the player's hands (hands/player_hands.h), which
// drive the car through a car-input source; it paces shown frames and says where the saved game
// lives, and carries the engines' downloads (frontend/download_transport.h; the HTTP client,
// http/http_client.h, polls them once a frame). The host steps the game one frame at a time (a
// shown session's step): no front end owns the loop or waits inside a frame, so a browser's
// animation frames can drive it. An engine no front end serves is headless (HeadlessFrontEnd).
#pragma once
#include <filesystem>
#include <memory>

#include "frontend/download_transport.h"

namespace carpark {

class DrawingSurface;
class Engine;
class PlayerHands;
class SoundDevice;

class FrontEnd {
public:
    virtual ~FrontEnd() = default;

    // Null: nothing is drawn, cameras' targets are kept headless (render/render_system.h).
    virtual DrawingSurface* surface() { return nullptr; }
    // Null: silent; the sources' state is kept all the same (audio/audio_source.h).
    virtual SoundDevice* sound() { return nullptr; }
    // Hands `hands` the input that came since the last call, in the order it came; false once
    // the player has closed the game.
    virtual bool deliverInput(Engine& engine, PlayerHands& hands) = 0;
    // Returns when the next shown frame is due; a host that calls each frame when it is due
    // (a browser's animation frames) has nothing to wait for.
    virtual void paceFrame() {}
    // Where the player's saved game (the store, the session recordings) is kept.
    virtual std::filesystem::path savedGameFolder() const;
    // A transport for one engine's downloads, made with its first; null for the native one
    // (http/native_transport.h).
    virtual std::unique_ptr<DownloadTransport> downloadTransport() const { return nullptr; }
    // True once the device has said how it leans: tilting then means leaning the device, not
    // pressing keys, and the on-screen hint says so.
    virtual bool sensesTilt() const { return false; }

    // `engine` draws and plays through this front end from now on: called before its first
    // scene loads; the front end outlives the engine.
    void serve(Engine& engine);
    // The front end serving `engine`; the headless one when none does.
    static FrontEnd& of(Engine& engine);
};

// No surface, no sound, no input, and the native downloads: tests and headless runs.
class HeadlessFrontEnd : public FrontEnd {
public:
    bool deliverInput(Engine&, PlayerHands&) override { return true; }
};

}  // namespace carpark
