#include "demo.h"

#include "core/engine.h"

namespace carpark {

int runDemo(const RunOptions& options) {
    Engine engine(options.seed);
    for (int i = 0; i < options.fps; ++i) engine.runFrame(1.0 / options.fps);
    return 0;
}

}  // namespace carpark
