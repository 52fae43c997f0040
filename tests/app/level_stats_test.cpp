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

// The props fixture: a boom and a sweeper on a straight lane, met at a good moment or a bad one.
TEST(LevelStats, MovingArmsAreHazardsOnlyWhereTheyReachTheCar) {
    const fs::path fixtures = fs::path(CARPARK_SOURCE_DIR) / "tests/scenes-props";
    struct Case {
        int level;
        LevelOutcome outcome;
        double clearanceAbove;  // m
    };
    const Case cases[] = {
        {1, LevelOutcome::complete, 2.0},  // under the lifted arm: only its foot counts
        {2, LevelOutcome::failed, -1.0},   // the arm comes down on the roof
        {3, LevelOutcome::complete, 0.1},  // the sweeper's arm goes by just ahead
        {4, LevelOutcome::failed, -1.0},   // and here into the car's side
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        const MeasuredLevel m = measureLevel(levelOf(fixtures, 1, c.level));
        EXPECT_EQ(m.report.outcome, c.outcome) << summary(m.report);
        EXPECT_EQ(m.stats.props, 1);
        if (c.outcome == LevelOutcome::complete) {
            EXPECT_EQ(m.report.hazardContacts, 0);
            EXPECT_GT(m.stats.clearance, c.clearanceAbove);
        }
    }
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

// Within a mode no level may be easier than the hardest before it by more than this many
// points of the score, and the last levels must be clearly harder than the first.
constexpr double kDipTolerance = 1.0;
constexpr double kRiseAtLeast = 1.5;
constexpr double kGentleStart = 3.0;  // the score the first levels of mode 1 stay under
constexpr int kLevelCounts[] = {30, 20, 20, 8, 8};

class ModeCurve : public testing::TestWithParam<int> {};

TEST_P(ModeCurve, RisesFromLevelToLevel) {
    const int mode = GetParam();
    const fs::path scenes = fs::path(CARPARK_SOURCE_DIR) / "scenes";
    std::vector<double> scores;
    for (int level = 1; level <= kLevelCounts[mode - 1]; ++level) {
        const MeasuredLevel m = measureLevel(levelOf(scenes, mode, level));
        SCOPED_TRACE(statsRow(m));
        EXPECT_TRUE(m.report.passed());
        if (!scores.empty()) {
            EXPECT_GE(m.stats.difficulty(),
                      *std::max_element(scores.begin(), scores.end()) - kDipTolerance);
        }
        if (mode == 1 && level <= 3) {
            EXPECT_LT(m.stats.difficulty(), kGentleStart);
        }
        scores.push_back(m.stats.difficulty());
    }
    const std::size_t quarter = std::max<std::size_t>(1, scores.size() / 4);
    const auto mean = [](auto from, auto to) {
        double sum = 0;
        for (auto it = from; it != to; ++it) sum += *it;
        return sum / static_cast<double>(to - from);
    };
    EXPECT_GE(mean(scores.end() - quarter, scores.end()),
              mean(scores.begin(), scores.begin() + quarter) + kRiseAtLeast);
}

INSTANTIATE_TEST_SUITE_P(EveryMode, ModeCurve, testing::Values(1, 2, 3, 4, 5),
                         [](const auto& mode) { return "Mode" + std::to_string(mode.param); });

}  // namespace
}  // namespace carpark
