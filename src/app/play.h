// `carpark play`: the gameplay scene headless from the saved mode, level and car, driven by the
// autopilot, told line by line as it happens.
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
