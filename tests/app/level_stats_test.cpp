// The measured drive: the figures on the fixture levels (a straight run between kerbs, a slot to
// reverse into between two walls), and the game's own levels getting harder mode by mode.
#include "level_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace carpark {
namespace {

namespace fs = std::filesystem;

LevelRunOptions levelOf(const fs::path& scenes, int mode, int level) {
    LevelRunOptions options;
    options.scenes = scenes;
    options.mode = mode;
    options.level = level;
    options.autopilot = true;
    return options;
}

TEST(LevelStats, MeasureHowTheAutopilotDroveTheLevel) {
    const fs::path fixtures = fs::path(CARPARK_SOURCE_DIR) / "tests/scenes-levels";
    const MeasuredLevel straight = measureLevel(levelOf(fixtures, 1, 1));
    ASSERT_EQ(straight.report.outcome, LevelOutcome::complete);
    EXPECT_NEAR(straight.stats.pathLength, 28.0, 3.0);
    EXPECT_NEAR(straight.stats.clearance, 3.75 - 0.9, 0.1);  // kerb face to the car's side
    EXPECT_LT(straight.stats.turning, 5.0);
    EXPECT_EQ(straight.stats.shifts, 0);
    EXPECT_EQ(straight.stats.reverseStretches, 0);
    EXPECT_NEAR(straight.stats.timeShare, straight.report.seconds / straight.report.levelTime,
                1e-9);

    const MeasuredLevel slot = measureLevel(levelOf(fixtures, 1, 2));
    ASSERT_EQ(slot.report.outcome, LevelOutcome::complete);
    EXPECT_LT(slot.stats.clearance, 0.45);  // 0.4 m each side when centred between the walls
    EXPECT_GT(slot.stats.clearance, 0.1);
    EXPECT_EQ(slot.stats.shifts, 1);
    EXPECT_EQ(slot.stats.reverseStretches, 1);
    EXPECT_GT(slot.stats.turning, 80.0);
    EXPECT_GT(slot.stats.difficulty(), straight.stats.difficulty() + 3.0);

    const std::string row = statsRow(straight);
    EXPECT_EQ(row.rfind("   1     1  complete   ", 0), 0u) << row;
}

TEST(LevelStats, TheScoreWeighsEachFigure) {
    LevelStats open;
    open.clearance = 5.0;
    EXPECT_DOUBLE_EQ(open.difficulty(), 0.0);
    LevelStats s = open;
    s.timeShare = 0.5;
    EXPECT_DOUBLE_EQ(s.difficulty(), 1.5);
    s.timeShare = 2.0;  // over the budget counts as all of it
    EXPECT_DOUBLE_EQ(s.difficulty(), 3.0);
    s = open;
    s.clearance = 0.1;
    EXPECT_DOUBLE_EQ(s.difficulty(), 4.0);
    s.clearance = 1.4;
    EXPECT_DOUBLE_EQ(s.difficulty(), 2.0);
    s = open;
    s.shifts = 2;
    s.turning = 360.0;
    s.props = 3;
    EXPECT_DOUBLE_EQ(s.difficulty(), 1.5 + 2.0 + 1.5);
}

}  // namespace
}  // namespace carpark
