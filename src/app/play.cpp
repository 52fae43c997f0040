#include "play.h"

#include <cstdio>

#include "player_loop.h"
#include "run_seed.h"
#include "store/store.h"

namespace carpark {

int runPlay(const RunOptions& options) {
    PlayerLoopOptions loop;
    loop.scenes = options.scenesDir;
    loop.dataDir = options.dataDir.empty() ? Store::defaultDirectory()
                                           : std::filesystem::path(options.dataDir);
    loop.seed = playSeed(options.seed);
    loop.fps = options.fps;
    PlayerLoop player(loop,
                      [](const std::string& line) { std::printf("play: %s\n", line.c_str()); });
    player.run();
    return 0;
}

}  // namespace carpark
