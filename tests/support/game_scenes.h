// The game's own scenes, as the tests that boot them alone start their runs.
#pragma once
#include <filesystem>

#include "scene/headless_run.h"

namespace carpark {

inline const std::filesystem::path kGameScenes =
    std::filesystem::path(CARPARK_SOURCE_DIR) / "scenes";

// A run on the game's scenes with a fresh store in memory, nothing loaded yet.
inline RunOptions gameScenes() {
    RunOptions options;
    options.scenes = kGameScenes;
    return options;
}

}  // namespace carpark
