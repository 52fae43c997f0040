/*
 * Picks the default thread count; an unknown core count, reported as 0, gives 1.
 */
#include "parallel_runs.h"

namespace carpark {

int defaultJobs() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(cores);
}

}  // namespace carpark
