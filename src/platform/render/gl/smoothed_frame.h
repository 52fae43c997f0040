// The screen's 3D view is drawn multisampled, so the edges of shapes are smoothed, then
// resolved into the window's frame, where the interface is drawn over it as before. Where the
// driver offers no multisampling (or refuses the buffers), the view is drawn straight into the
// window's frame; so it is too for the first frames, which make buffers and compile programs
// (a start-up pays for no samples, and a fraction of a second of rough edges goes unseen), and
// from the time the first smoothed frames came slower than a smooth game needs (a renderer that
// draws in software pays for every sample, and a steady frame rate matters more than smooth
// edges).
#pragma once
#include <chrono>
#include <vector>

namespace carpark::gl {

// Whether frames come too slowly for the smoothing: the first frames make buffers and compile
// programs and are not weighed; the median of those after them decides, once.
class FrameRateTrial {
public:
    static constexpr int kSettlingFrames = 10;
    static constexpr std::size_t kTrialFrames = 30;
    // Too slow to hold 60 frames a second: a tenth over a 60 Hz refresh, so that a display that
    // waits for its refresh, with its jitter, stays smoothed.
    static constexpr double kSlowFrame = 1.1 / 60;  // s

    // Counts a frame shown `seconds` after the one before; true once, when the trial ends slow.
    bool endsSlow(double seconds);
    bool settling() const { return seen_ < kSettlingFrames; }

private:
    int seen_ = 0;
    std::vector<double> periods_;
};

class SmoothedFrame {
public:
    SmoothedFrame() = default;
    ~SmoothedFrame();
    SmoothedFrame(const SmoothedFrame&) = delete;
    SmoothedFrame& operator=(const SmoothedFrame&) = delete;

    // Binds the frame the view is drawn into, `width` × `height` pixels; false when that is the
    // window's own (bound by the caller), as without multisampling.
    bool bind(int width, int height);
    // Copies the view, smoothed, into the bound frame buffer, of the same size.
    void resolve() const;
    // Whether this frame's view is drawn smoothed.
    bool on() const { return frameBuffer_ != 0; }
    // Counts a shown frame, its time since the last one weighed while the smoothing is on trial.
    void frameShown();

private:
    void make(int width, int height);
    void free();

    unsigned frameBuffer_ = 0, colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    bool refused_ = false;
    std::chrono::steady_clock::time_point lastShown_;
    FrameRateTrial trial_;
};

}  // namespace carpark::gl
