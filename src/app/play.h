// `carpark play`: the gameplay scene from the saved mode, level and car. Headless it is driven
// by the autopilot and told line by line as it happens; shown, the player drives.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace carpark {

// Whether a run is shown in a desktop window: --window, --headless, or the subcommand's own
// default (play is shown when a display is there; the others stay headless).
enum class Display { automatic, window, headless };

struct RunOptions {
    std::string dataDir;           // empty: the user's data directory
    std::optional<uint64_t> seed;  // none: fresh entropy (run_seed.h)
    int fps = 60;
    std::string scenesDir = "scenes";  // scene files and project.json
    Display display = Display::automatic;
};

int runPlay(const RunOptions& options);

}  // namespace carpark
