// `carpark play`: the player's loop from the menu through the next level and home again, on
// the saved game. Headless the autopilot drives and it is told line by line as it happens
// (player_loop.h); shown in a window (shown_run.h), the player plays.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "scene/headless_run.h"

namespace carpark {

// An empty data folder: the user's data directory. No seed: fresh entropy (run_seed.h).
int runPlay(const RunOptions& options, std::optional<uint64_t> seed);

}  // namespace carpark
