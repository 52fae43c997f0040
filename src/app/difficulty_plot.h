// A mode's difficulty curve, for designers: one bar per level, left to right, as tall as the
// level's score and stacked from its parts, bottom up: time share blue, clearance red, shifts
// violet, turns yellow, props green. A faint line marks every point of score and a brighter one
// every five; the bars' tops are joined by a white line, the curve itself. There is no text:
// the README gives the key.
#pragma once
#include <vector>

#include "level_stats.h"
#include "picture/picture.h"

namespace carpark {

inline constexpr int kPlotBar = 14;       // pixels, a level's bar
inline constexpr int kPlotGap = 4;        // pixels between bars
inline constexpr int kPlotMargin = 16;    // pixels around the plot
inline constexpr int kPlotPerPoint = 24;  // pixels a point of score

// The bars in order of `levels`; the height fits the highest score (at least 5 points).
Picture drawDifficultyPlot(const std::vector<LevelStats>& levels);

}  // namespace carpark
