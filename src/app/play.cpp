#include "play.h"

#include <cstdio>

#include "level_run.h"
#include "run_seed.h"
#include "store/store.h"

namespace carpark {

int runPlay(const RunOptions& options, std::optional<uint64_t> seed) {
    LevelRunOptions level;
    static_cast<RunOptions&>(level) = options;
    if (level.dataDir.empty()) level.dataDir = Store::defaultDirectory();
    level.seed = playSeed(seed);
    level.autopilot = true;
    auto say = [](const std::string& line) { std::printf("play: %s\n", line.c_str()); };
    LevelRun run(level);
    say(summary(run.play(say)));
    return 0;
}

}  // namespace carpark
