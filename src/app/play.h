// `carpark play`: the gameplay scene headless from the saved mode, level and car, driven by the
// autopilot, told line by line as it happens.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "scene/headless_run.h"

namespace carpark {

// An empty data folder: the user's data directory. No seed: fresh entropy (run_seed.h).
int runPlay(const RunOptions& options, std::optional<uint64_t> seed);

}  // namespace carpark
