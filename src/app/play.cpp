/*
 * Fills in the folder and the seed on a copy of the options, leaving the caller's as they were,
 * then runs the loop. Faults leave as exceptions, so a return means 0.
 */
#include "play.h"

#include <cstdio>

#include "player_loop.h"
#include "run_seed.h"
#include "store/store.h"

namespace carpark {

int runPlay(const RunOptions& options, std::optional<uint64_t> seed) {
    RunOptions loop = options;
    if (loop.dataDir.empty()) loop.dataDir = Store::defaultDirectory();
    loop.seed = playSeed(seed);
    PlayerLoop player(loop,
                      [](const std::string& line) { std::printf("play: %s\n", line.c_str()); });
    player.run();
    return 0;
}

}  // namespace carpark
