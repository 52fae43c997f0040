// Runs shown in a desktop window: whether a run opens one (--window, --headless, or by the
// subcommand's default when a display is there), and the game played by a person in it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "play.h"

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

// The game played by the player in the window from its start scene until the window is closed;
// scene changes follow as the game asks. No seed: fresh entropy.
int playInWindow(const RunOptions& options, std::optional<uint64_t> seed, Window& window);

}  // namespace carpark
