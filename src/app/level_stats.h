// What a level asks of a driver, measured on the autopilot's drive of it: how far it goes, how
// much of the time budget it needs, how close the car's body comes to a hazard, how often it
// changes between forward and reverse, how much it turns and how many props it passes. The
// figures add up to one difficulty score, so that a mode's levels can be seen (and checked) to
// get harder one after the other.
#pragma once
#include <array>
#include <limits>
#include <string>

#include "level_run.h"

namespace carpark {

struct LevelStats {
    double pathLength = 0.0;  // m the car drove
    double timeShare = 0.0;   // the drive's time over the level's countdown; 0 when untimed
    // m, the smallest gap on the ground between the car's body and a hazard it could touch (one
    // lifted above the car's roof does not count); infinite when there is none.
    double clearance = std::numeric_limits<double>::infinity();
    int shifts = 0;            // changes between driving forward and reversing
    int reverseStretches = 0;  // stretches driven in reverse
    double turning = 0.0;      // degrees the car's heading turned, summed
    int props = 0;             // turntables, flame jets, swinging and moving obstacles passed

    // The score: up to 3 for the share of the time budget, up to 4 for a tight clearance (from
    // 2.5 m down to 0.3 m), 0.75 a change of direction, 1 a half turn of the heading, 0.5 a prop.
    double difficulty() const;
    // The score's parts, in that order: time share, clearance, shifts, turns, props.
    std::array<double, 5> scoreParts() const;
};

struct MeasuredLevel {
    LevelReport report;
    LevelStats stats;
};

// Plays the level as options say (with the autopilot, as a check would) and measures the drive.
MeasuredLevel measureLevel(const LevelRunOptions& options);

// "mode level  outcome  path_m  time%  clear_m  shifts  rev  turn°  props  score".
std::string statsHeading();
std::string statsRow(const MeasuredLevel& level);

}  // namespace carpark
