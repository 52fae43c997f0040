/*
 * Maps a tween's linear progress to its eased share of the way, which the back curves carry
 * outside 0 to 1 for a while.
 */
#include "tween/easing.h"

#include <algorithm>
#include <cmath>

namespace carpark {

namespace {
constexpr float kBack = 1.70158f;             // the usual overshoot of the back curves
constexpr float kInOutBack = kBack * 1.525f;  // the same overshoot spread over both halves
}  // namespace

float eased(Easing easing, float progress) {
    const float t = std::clamp(progress, 0.0f, 1.0f);
    switch (easing) {
        case Easing::inOutQuad:
            // The second half mirrors the first: 0.25 gives 0.125 and 0.75 gives 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
        case Easing::outBack: {
            // Counted back from the end, u runs from -1 to 0; halfway the result is about 1.088,
            // past the target.
            const float u = t - 1.0f;
            return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
        }
        case Easing::inOutBack: {
            if (t < 0.5f) {
                // Each half rescales its own u: 0.25 gives about -0.1, a step backwards, and 0.75
                // about 1.1.
                const float u = 2.0f * t;
                return u * u * ((kInOutBack + 1.0f) * u - kInOutBack) / 2.0f;
            }
            const float u = 2.0f * t - 2.0f;
            return (u * u * ((kInOutBack + 1.0f) * u + kInOutBack) + 2.0f) / 2.0f;
        }
        case Easing::linear:
            break;
    }
    return t;
}

}  // namespace carpark
