// Difficulty curves: each level's bar stacks its score's parts in order, as tall as its score.
#include "difficulty_plot.h"

#include <gtest/gtest.h>

namespace carpark {
namespace {

TEST(DifficultyPlot, StacksEachLevelsPartsToItsScore) {
    LevelStats easy;  // 1.5 points of time share alone
    easy.timeShare = 0.5;
    LevelStats hard;  // 3 of time share, 1.5 of shifts, 1 of props: 5.5, so the plot has 6 points
    hard.timeShare = 1.0;
    hard.shifts = 2;
    hard.props = 2;
    const Picture plot = drawDifficultyPlot({easy, hard});
    EXPECT_EQ(plot.width, 2 * kPlotMargin + 2 * kPlotBar + kPlotGap);
    const int floor = kPlotMargin + 6 * kPlotPerPoint;
    EXPECT_EQ(plot.height, floor + kPlotMargin);
    auto at = [&](int level, double score) {  // just below that score, clear of the curve
        return plot.pixel(kPlotMargin + level * (kPlotBar + kPlotGap) + kPlotBar - 2,
                          floor - static_cast<int>(score * kPlotPerPoint) + 1);
    };
    const Color blue = at(0, 0.1);
    EXPECT_EQ(at(1, 1.0), blue);
    EXPECT_EQ(at(1, 3.0), blue);
    EXPECT_NE(at(1, 4.0), blue);        // shifts
    EXPECT_NE(at(1, 5.5), at(1, 4.0));  // props
    EXPECT_NE(at(0, 4.0), blue);        // above the easy level's top
    EXPECT_EQ(plot.pixel(kPlotMargin + kPlotBar / 2, floor - kPlotPerPoint * 3 / 2),
              Color(1, 1, 1, 1));
}

}  // namespace
}  // namespace carpark
