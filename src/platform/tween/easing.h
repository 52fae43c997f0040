// Easing curves of the tweens: progress 0…1 in, eased progress out (0 at 0, 1 at 1). The back
// curves overshoot slightly beyond the end points.
#pragma once
#include <cstdint>

namespace carpark {

enum class Easing : int32_t { linear = 0, inOutQuad = 1, outBack = 2, inOutBack = 3 };

float eased(Easing easing, float progress);

}  // namespace carpark
