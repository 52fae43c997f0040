#include "play.h"

#include <cstdio>

#include "level_run.h"
#include "run_seed.h"
#include "store/store.h"

namespace carpark {

int runPlay(const RunOptions& options) {
    LevelRunOptions level;
    level.scenes = options.scenesDir;
    level.dataDir = options.dataDir.empty() ? Store::defaultDirectory()
                                            : std::filesystem::path(options.dataDir);
    level.seed = playSeed(options.seed);
    level.fps = options.fps;
    level.autopilot = true;
    auto say = [](const std::string& line) { std::printf("play: %s\n", line.c_str()); };
    LevelRun run(level);
    say(summary(run.play(say)));
    return 0;
}

}  // namespace carpark
