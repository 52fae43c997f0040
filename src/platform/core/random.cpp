/*
 * Maps raw 64-bit engine draws to integers, floats and unit doubles with fixed arithmetic.
 */
#include "core/random.h"

namespace carpark {

int32_t Random::range(int32_t min, int32_t maxExclusive) {
    if (maxExclusive <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Rejection keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t draw;
    do draw = engine_();
    while (draw >= limit);
    // With min 5 and maxExclusive 8 the span is 3, so a draw of 10 gives 5 + 1 = 6.
    return static_cast<int32_t>(min + static_cast<int64_t>(draw % span));
}

float Random::range(float min, float max) {
    constexpr uint32_t kSteps = (1u << 24) - 1;
    // The top 24 bits fit a float exactly, so the largest draw divides to exactly 1.
    const uint32_t draw = static_cast<uint32_t>(engine_() >> 40);
    return min + (max - min) * (static_cast<float>(draw) / static_cast<float>(kSteps));
}

double Random::unit() {
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

}  // namespace carpark
