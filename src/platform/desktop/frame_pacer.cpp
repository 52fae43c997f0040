#include "desktop/frame_pacer.h"

#include <algorithm>
#include <thread>

namespace carpark {

FramePacer::FramePacer(int framesPerSecond)
    : period_(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(1.0 / std::max(framesPerSecond, 1)))),
      due_(std::chrono::steady_clock::now() + period_) {}

void FramePacer::wait() {
    const auto now = std::chrono::steady_clock::now();
    if (now < due_) std::this_thread::sleep_until(due_);
    // A frame that ran late starts the count afresh instead of rushing to catch up.
    due_ = std::max(due_, now) + period_;
}

}  // namespace carpark
