// The screen's 3D view is drawn multisampled, so the edges of shapes are smoothed, then
// resolved into the window's frame, where the interface is drawn over it as before. Where the
// driver offers no multisampling (or refuses the buffers), the view is drawn straight into the
// window's frame; so it is too for the first frames, which make buffers and compile programs
// (a start-up pays for no samples, and a fraction of a second of rough edges goes unseen) and
// then time the frames without the smoothing, and from the time the smoothed frames that follow
// proved it too dear (a renderer that draws in software pays for every sample, and a steady
// frame rate with room to spare matters more than smooth edges).
#pragma once
#include <chrono>
#include <vector>

namespace carpark::gl {

// Whether the smoothing is worth its cost: the first frames make buffers and compile programs
// and are not weighed; the next ones are timed without the smoothing, then as many with it, and
// the medians of the two decide. The smoothing stays where its frames take under half a
// refresh, or else where they still hold a 60 Hz refresh and cost at most a fifth more than the
// frames without it: a display that waits for its refresh shows both at its rate while both fit,
// and a phone's graphics chip smooths for little; a renderer that draws in software, or a chip
// the smoothing pushes past the refresh, goes without, for good. Where it stays, the smoothed
// frames are watched, and weighed again once they grow dearer than those it was kept at (the
// start's light screens, then a level's 3D view).
class FrameRateTrial {
public:
    static constexpr int kSettlingFrames = 10;
    static constexpr int kTrialFrames = 15;  // each way
    // A tenth over a 60 Hz refresh, so that a display that waits for its refresh, with its
    // jitter, passes.
    static constexpr double kSlowFrame = 1.1 / 60;  // s
    // Half a 60 Hz refresh: room for the smoothing, whatever its share.
    static constexpr double kRoomyFrame = 0.5 / 60;  // s
    static constexpr double kDearestShare = 1.2;     // of the frames' time without the smoothing

    // Whether the frame about to be drawn is to be smoothed, unless the trial has ended against it.
    bool smoothes() const { return kept_ > 0.0 || seen_ >= kSettlingFrames + kTrialFrames; }
    // Counts a frame shown `seconds` after the one before; true once, when a trial ends against
    // the smoothing.
    bool endsAgainst(double seconds);

private:
    void watch(double seconds);

    int seen_ = 0;
    std::vector<double> plain_, smoothed_;
    double kept_ = 0.0;  // s: the smoothed frames' median the trial kept the smoothing at
    std::vector<double> watched_;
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
