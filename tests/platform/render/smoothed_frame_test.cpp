/*
 * Feeds made-up frame times to the trial that decides whether smoothing stays on, so no window or
 * clock is needed. For each frame the trial first says through smoothes() how the frame is drawn;
 * endsAgainst then takes the time it took and returns true on the frame where the smoothing loses.
 * The trial carries its state from call to call, so the time passed in must match the answer given
 * just before.
 */
#include "render/gl/smoothed_frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace carpark::gl {
namespace {

using Trial = FrameRateTrial;

constexpr double kRefresh = 1.0 / 60;
// The frame on which a first trial is decided, counted from 1: the settling frames, then one
// stretch without the smoothing and one with it.
constexpr int kTrialEnd = Trial::kSettlingFrames + 2 * Trial::kTrialFrames;

// The frames' periods as the trial's frames are drawn, smoothed or not: slow settling frames,
// then `plain` ones and `smoothed` ones, from `hitches` smoothed frames on twice as slow.
struct TrialCase {
    const char* what;
    double plain, smoothed;  // s
    bool endsAgainst;
    int hitches = 0;
};

TEST(FrameRateTrial, TheMediansWithAndWithoutTheSmoothingDecideOnce) {
    // The ratio alone does not decide: going from 0.004 to 0.007 s is 75% dearer and passes, while
    // 0.010 to 0.015 s is 50% dearer and loses.
    const TrialCase cases[] = {
        {"a display that waits for its refresh, both ways", kRefresh, kRefresh, false},
        {"a graphics chip that smooths for little", 0.004, 0.007, false},
        {"a chip the smoothing pushes past the refresh", kRefresh, 2 * kRefresh, true},
        {"a renderer drawing in software, fast", 0.010, 0.015, true},
        {"a renderer drawing in software, slow", 0.06, 0.07, true},
        {"smoothing a tenth dearer, within the refresh", 0.012, 0.0132, false},
        {"hitches among fast smoothed frames, under half the trial", kRefresh, kRefresh, false,
         Trial::kTrialFrames / 2},
        {"slow smoothed frames over half the trial", kRefresh, kRefresh, true,
         Trial::kTrialFrames / 2 + 1},
    };
    for (const TrialCase& c : cases) {
        Trial trial;
        int againstAt = 0, against = 0, smoothed = 0;
        // Runs 100 frames past the decision to show that it is not announced a second time.
        for (int frame = 1; frame <= kTrialEnd + 100; ++frame) {
            double seconds = 2.0;
            if (frame > Trial::kSettlingFrames) seconds = trial.smoothes() ? c.smoothed : c.plain;
            // Slows the first c.hitches smoothed frames only. With kTrialFrames / 2 of them the
            // median is still a fast frame; one more makes it a slow one and turns the decision.
            if (trial.smoothes() && smoothed++ < c.hitches) seconds *= 2;
            if (trial.endsAgainst(seconds)) {
                againstAt = frame;
                ++against;
            }
        }
        EXPECT_EQ(againstAt, c.endsAgainst ? kTrialEnd : 0) << c.what;
        EXPECT_LE(against, 1) << c.what;
    }
}

TEST(FrameRateTrial, SmoothesFromTheFramesTimedWithoutTheSmoothingOn) {
    Trial trial;
    for (int shown = 0; shown < Trial::kSettlingFrames + Trial::kTrialFrames; ++shown) {
        EXPECT_FALSE(trial.smoothes()) << "after " << shown << " frames";
        trial.endsAgainst(kRefresh);
    }
    for (int shown = 0; shown < 100; ++shown) {
        EXPECT_TRUE(trial.smoothes());
        trial.endsAgainst(kRefresh);
    }
}

// Feeds `count` frames of `plain` or `smoothed` seconds, as the trial smoothes them; the frame
// a trial ended against the smoothing, counted from 1, or 0.
int feed(Trial& trial, int count, double plain, double smoothed) {
    int againstAt = 0;
    // The argument is worked out first, so the time fits the way the frame was drawn. endsAgainst
    // stands left of the && and is therefore called on each frame, even after againstAt is set.
    for (int frame = 1; frame <= count; ++frame)
        if (trial.endsAgainst(trial.smoothes() ? smoothed : plain) && !againstAt) againstAt = frame;
    return againstAt;
}

TEST(FrameRateTrial, WeighsTheSmoothingAgainOnceItsFramesGrowDearer) {
    Trial trial;
    ASSERT_EQ(feed(trial, kTrialEnd, 0.002, 0.003), 0) << "light start screens keep it";
    EXPECT_EQ(feed(trial, 2 * Trial::kTrialFrames, 0.010, 0.015), 0);
    EXPECT_FALSE(trial.smoothes()) << "a level's 3D view drawn in software, then weighed again";
    // The dearer frames have started a new trial, and this stretch begins with it, so the decision
    // comes after a full kTrialEnd frames, settling included.
    EXPECT_EQ(feed(trial, kTrialEnd, 0.010, 0.015), kTrialEnd);
}

TEST(FrameRateTrial, KeepsTheSmoothingWhileItsFramesHoldTheirCost) {
    Trial trial;
    ASSERT_EQ(feed(trial, kTrialEnd, kRefresh, kRefresh), 0);
    for (int shown = 0; shown < 500; ++shown) {
        EXPECT_TRUE(trial.smoothes()) << "after " << shown << " frames";
        // Odd frames take 15% longer, a change too small to start the trial again.
        trial.endsAgainst(shown % 2 ? kRefresh * 1.15 : kRefresh);
    }
}

}  // namespace
}  // namespace carpark::gl
