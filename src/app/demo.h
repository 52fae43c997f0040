// The headless demo that `carpark play` runs until the game's own loop takes over.
#pragma once
#include <cstdint>
#include <string>

namespace carpark {

struct RunOptions {
    std::string dataDir;  // empty: the user's data directory
    uint64_t seed = 1;
    int fps = 60;
    std::string scenesDir = "scenes";  // scene files and project.json
};

int runDemo(const RunOptions& options);

}  // namespace carpark
