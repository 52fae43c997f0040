/*
 * Takes an asked seed as it is, 0 included.
 */
#include "run_seed.h"

#include <random>
#include <string>

#include "log/log.h"

namespace carpark {

uint64_t playSeed(std::optional<uint64_t> asked) {
    uint64_t seed = 0;
    if (asked) {
        seed = *asked;
    } else {
        std::random_device entropy;
        // One draw fills the upper 32 bits, the other the lower: 1 above 2 gives 4294967298.
        seed = (static_cast<uint64_t>(entropy()) << 32) ^ entropy();
    }
    const std::string n = std::to_string(seed);
    logger().debug("seed " + n + " (replay with --seed " + n + ")");
    return seed;
}

}  // namespace carpark
