// Keeps shown frames at the display's rate: waits out what is left of each frame's share of a
// second, for drivers that do not wait for the display themselves (a virtual display, say).
#pragma once
#include <chrono>

namespace carpark {

class FramePacer {
public:
    explicit FramePacer(int framesPerSecond);
    // Returns when the next frame is due.
    void wait();

private:
    std::chrono::steady_clock::duration period_;
    std::chrono::steady_clock::time_point due_;
};

}  // namespace carpark
