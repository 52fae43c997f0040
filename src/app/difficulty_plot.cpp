/*
 * Draws level scores as a stacked bar chart with a curve over it. The highest score sets the
 * picture's height, the grid goes down first, and then each level adds its bar, its piece of the
 * curve and its marker. Everything is painted through fill, which clips to the picture, and
 * heights are measured up from the row of score 0.
 */
#include "difficulty_plot.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace carpark {

namespace {

const Color kBackground{0.08f, 0.08f, 0.10f, 1.0f};
const Color kGrid{0.18f, 0.18f, 0.21f, 1.0f};
const Color kGridFive{0.32f, 0.32f, 0.36f, 1.0f};
const Color kCurve{1.0f, 1.0f, 1.0f, 1.0f};
const std::array<Color, 5> kPartColours{
    Color{0.25f, 0.50f, 0.95f, 1.0f},  // time share
    Color{0.90f, 0.25f, 0.22f, 1.0f},  // clearance
    Color{0.62f, 0.36f, 0.88f, 1.0f},  // shifts
    Color{0.95f, 0.80f, 0.20f, 1.0f},  // turns
    Color{0.30f, 0.78f, 0.38f, 1.0f},  // props
};

void fill(Picture& p, int x0, int y0, int x1, int y1, Color c) {
    for (int y = std::max(0, y0); y < std::min(p.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(p.width, x1); ++x) p.setPixel(x, y, c);
}

void line(Picture& p, int x0, int y0, int x1, int y1, Color c) {
    // At least one step, so that two equal points do not divide by zero.
    const int steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
    for (int k = 0; k <= steps; ++k) {
        const int x = x0 + (x1 - x0) * k / steps, y = y0 + (y1 - y0) * k / steps;
        fill(p, x, y, x + 2, y + 2, c);
    }
}

}  // namespace

Picture drawDifficultyPlot(const std::vector<LevelStats>& levels) {
    double highest = 5.0;
    for (const LevelStats& s : levels) highest = std::max(highest, s.difficulty());
    // Whole points, so the top grid line is at or above the tallest bar: 5.2 gives 6.
    const int points = static_cast<int>(std::ceil(highest));
    const int count = static_cast<int>(levels.size());
    const int floor = kPlotMargin + points * kPlotPerPoint;  // the score 0
    // The last bar has no gap after it: 3 levels need 32 + 3 * 18 - 4 = 82 pixels.
    Picture plot(2 * kPlotMargin + std::max(1, count) * (kPlotBar + kPlotGap) - kPlotGap,
                 floor + kPlotMargin, kBackground);
    for (int point = 0; point <= points; ++point)
        fill(plot, 0, floor - point * kPlotPerPoint, plot.width, floor - point * kPlotPerPoint + 1,
             point % 5 == 0 ? kGridFive : kGrid);
    auto heightOf = [](double score) {
        return static_cast<int>(std::lround(score * kPlotPerPoint));
    };
    int lastX = -1, lastY = 0;
    for (int k = 0; k < count; ++k) {
        const LevelStats& s = levels[static_cast<std::size_t>(k)];
        const int left = kPlotMargin + k * (kPlotBar + kPlotGap);
        double below = 0.0;
        const std::array<double, 5> parts = s.scoreParts();
        for (std::size_t part = 0; part < parts.size(); ++part) {
            // Both edges are rounded from running totals, so neighbouring parts meet exactly. Two
            // parts of 1.02 end at 24 and 49 pixels; rounded one by one they would reach only 48.
            fill(plot, left, floor - heightOf(below + parts[part]), left + kPlotBar,
                 floor - heightOf(below), kPartColours[part]);
            below += parts[part];
        }
        const int x = left + kPlotBar / 2, y = floor - heightOf(s.difficulty());
        // A negative lastX marks the first level, which has no earlier point to join.
        if (lastX >= 0) line(plot, lastX, lastY, x, y, kCurve);
        fill(plot, x - 2, y - 2, x + 3, y + 3, kCurve);
        lastX = x;
        lastY = y;
    }
    return plot;
}

}  // namespace carpark
