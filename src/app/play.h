// `carpark play`: the player's loop from the menu through the next level and home again,
// headless, on the saved game, told line by line as it happens (player_loop.h).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace carpark {

struct RunOptions {
    std::string dataDir;           // empty: the user's data directory
    std::optional<uint64_t> seed;  // none: fresh entropy (run_seed.h)
    int fps = 60;
    std::string scenesDir = "scenes";  // scene files and project.json
};

int runPlay(const RunOptions& options);

}  // namespace carpark
