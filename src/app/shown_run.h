// Runs shown in a desktop window: whether a run opens one (--window, --headless, or by the
// subcommand's default when a display is there), and the game played by a person in it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "desktop/desktop_controls.h"
#include "desktop/frame_pacer.h"
#include "play.h"
#include "scene/headless_run.h"
#include "session_recording.h"

namespace carpark {

class Engine;
class SoundDevice;
class Window;

// Opens the window when the run is to be shown; null for a headless run. Throws
// std::runtime_error when --window was asked for and no window can be opened.
std::unique_ptr<Window> openWindowFor(Display display, bool shownByDefault);

// A shown run plays its sound on the desktop's sound device, with the clips found beside the
// scenes (desktop/sound_device.h); null, silently, for a headless run and when there is no
// device or no clips folder: the debug log says once that the game runs silent, and why, and
// the sound library's own lines stay off stderr.
std::unique_ptr<SoundDevice> openSoundFor(const Window* window,
                                          const std::filesystem::path& scenes);

// Before each frame of a watched run: the pace of the display and the window's events (false
// once it is closed); the player's keys drive the car unless the autopilot does.
std::function<bool(Engine&)> watchedFrames(Window& window, int fps);

// The game played by the player in the window from its start scene, one shown frame a step;
// scene changes follow as the game asks. No seed: fresh entropy. The session is recorded into
// `record`, else into the data folder's recordings (session_recording.h).
class ShownSession {
public:
    ShownSession(const RunOptions& options, std::optional<uint64_t> seed, Window& window,
                 const std::optional<std::filesystem::path>& record);
    // The window's events, the player's input and a frame; false once the window is closed.
    bool step();
    // Closes the recording with the outcome's checks.
    void finish();

    Engine& engine() { return run_.engine(); }
    const std::filesystem::path& recordingFile() const { return file_; }

private:
    RunOptions options_;  // with the seed drawn and the data folder settled
    Window& window_;
    HeadlessRun run_;
    std::filesystem::path file_;
    SessionRecording recording_;
    DesktopControls controls_;
    FramePacer pacer_;
    float frameSeconds_;
};

// The session played until the window is closed.
int playInWindow(const RunOptions& options, std::optional<uint64_t> seed, Window& window,
                 const std::optional<std::filesystem::path>& record = std::nullopt);

}  // namespace carpark
