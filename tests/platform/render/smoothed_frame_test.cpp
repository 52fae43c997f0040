#include "render/gl/smoothed_frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace carpark::gl {
namespace {

using Trial = FrameRateTrial;

struct TrialCase {
    const char* what;
    std::vector<double> periods;  // s, frame by frame
    int endsSlowAt;               // the frame, counted from 1; 0 for never
};

std::vector<double> frames(int count, double seconds) {
    return std::vector<double>(static_cast<std::size_t>(count), seconds);
}

std::vector<double> operator+(std::vector<double> a, const std::vector<double>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

constexpr double kRefresh = 1.0 / 60;
constexpr int kTrialEnd = Trial::kSettlingFrames + static_cast<int>(Trial::kTrialFrames);

TEST(FrameRateTrial, TheMedianOfTheFramesAfterTheSettlingOnesDecidesOnce) {
    const TrialCase cases[] = {
        {"frames at the display's refresh", frames(200, kRefresh), 0},
        {"frames of a renderer drawing in software", frames(200, 0.06), kTrialEnd},
        {"frames a little slower than the refresh, with jitter",
         frames(Trial::kSettlingFrames, kRefresh) + frames(10, kRefresh * 1.05) +
             frames(20, kRefresh * 0.95) + frames(200, kRefresh),
         0},
        {"frames that miss the refresh, at 50 a second", frames(200, 0.02), kTrialEnd},
        {"slow settling frames, then fast ones",
         frames(Trial::kSettlingFrames, 2.0) + frames(200, kRefresh), 0},
        {"hitches among fast frames, under half the trial",
         frames(Trial::kSettlingFrames, kRefresh) + frames(14, 0.5) + frames(200, kRefresh), 0},
        {"slow frames over half the trial",
         frames(Trial::kSettlingFrames, kRefresh) + frames(16, 0.5) + frames(200, kRefresh),
         kTrialEnd},
        {"fast frames in the trial, slow ones after it",
         frames(kTrialEnd, kRefresh) + frames(200, 0.5), 0},
    };
    for (const TrialCase& c : cases) {
        Trial trial;
        int slowAt = 0, slowCount = 0;
        for (std::size_t i = 0; i < c.periods.size(); ++i)
            if (trial.endsSlow(c.periods[i])) {
                slowAt = static_cast<int>(i) + 1;
                ++slowCount;
            }
        EXPECT_EQ(slowAt, c.endsSlowAt) << c.what;
        EXPECT_LE(slowCount, 1) << c.what;
    }
}

TEST(FrameRateTrial, SettlesOverTheFirstFramesOnly) {
    Trial trial;
    for (int shown = 0; shown < Trial::kSettlingFrames; ++shown) {
        EXPECT_TRUE(trial.settling()) << "after " << shown << " frames";
        trial.endsSlow(kRefresh);
    }
    EXPECT_FALSE(trial.settling());
}

}  // namespace
}  // namespace carpark::gl
