// `screens --check`: the layout check over every screen and panel of the game. The scenes
// folder's screen tours (`screens/*.scn`, scenario scripts) reach each screen as a player does
// and name it with `screen NAME`; each named screen is checked at every size asked for.
#pragma once
#include <filesystem>
#include <ostream>
#include <vector>

#include "math/math.h"
#include "scene/headless_run.h"

namespace carpark {

// The screen tours of a scenes folder, in name order; throws std::runtime_error when there are
// none.
std::vector<std::filesystem::path> screenTours(const std::filesystem::path& scenes);

// One line per finding, then a summary; 1 on any finding or a tour that did not run through.
int checkScreens(const RunOptions& options, std::vector<Vec2> sizes, std::ostream& out);

}  // namespace carpark
