// `carpark play`: the gameplay scene from the saved mode, level and car. Headless it is driven
// by the autopilot and told line by line as it happens; shown, the player drives.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "scene/headless_run.h"

namespace carpark {

// An empty data folder: the user's data directory. No seed: fresh entropy (run_seed.h).
int runPlay(const RunOptions& options, std::optional<uint64_t> seed);

}  // namespace carpark
