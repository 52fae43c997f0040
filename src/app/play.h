// `carpark play`: the player's loop from the menu through the next level and home again,
// headless, on the saved game, told line by line as it happens (player_loop.h).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "scene/headless_run.h"

namespace carpark {

// An empty data folder: the user's data directory. No seed: fresh entropy (run_seed.h).
int runPlay(const RunOptions& options, std::optional<uint64_t> seed);

}  // namespace carpark
