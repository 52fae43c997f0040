// Runs shown in a desktop window: whether a run opens one (--window, --headless, or by the
// subcommand's default when a display is there), and the game played by a person in it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "desktop/window.h"
#include "frontend/front_end.h"
#include "hands/player_hands.h"
#include "play.h"
#include "scene/headless_run.h"
#include "session_recording.h"

namespace carpark {

class Engine;

// The desktop front end with its window when the run is to be shown; null for a headless run,
// which loads none of it (desktop_loading.h). Throws std::runtime_error when --window was asked
// for and no window can be opened. It plays the sound with the clips found beside the scenes
// (desktop/desktop_module.h).
std::unique_ptr<FrontEnd> openFrontEndFor(Display display, bool shownByDefault,
                                          const std::filesystem::path& scenes);

// Ends the process with `status` once a shown run has returned, without closing the window and
// the drawing: everything a run writes is written by then (its store, analytics and recording
// close with its engine), and the system takes the window and the devices back as the process
// ends, at a fraction of what closing them one by one costs.
[[noreturn]] void endShownProcess(int status);

// Before each frame of a watched run: the pace of the display and the front end's input
// (false once it is closed); the player's keys drive the car unless the autopilot does.
std::function<bool(Engine&)> watchedFrames(FrontEnd& frontEnd, int fps);

// The game played by the player on a front end with a drawing surface, from its start scene,
// one shown frame a step, so that whoever hosts the front end calls each frame (the desktop's
// loop below, a browser's animation frames); scene changes follow as the game asks. No seed:
// fresh entropy. The session is recorded into `record`, else into the recordings of the data
// folder (the front end's saved-game folder when the options name none; session_recording.h).
class ShownSession {
public:
    ShownSession(const RunOptions& options, std::optional<uint64_t> seed, FrontEnd& frontEnd,
                 const std::optional<std::filesystem::path>& record);
    // The front end's input, the player's hands and a frame; false once the player closed it.
    bool step();
    // Closes the recording with the outcome's checks.
    void finish();

    Engine& engine() { return run_.engine(); }
    const std::filesystem::path& recordingFile() const { return file_; }

private:
    RunOptions options_;  // with the seed drawn and the data folder settled
    FrontEnd& frontEnd_;
    HeadlessRun run_;
    std::filesystem::path file_;
    SessionRecording recording_;
    PlayerHands hands_;
    float frameSeconds_;
};

// The session played until the window is closed.
int playInWindow(const RunOptions& options, std::optional<uint64_t> seed, FrontEnd& frontEnd,
                 const std::optional<std::filesystem::path>& record = std::nullopt);

}  // namespace carpark
