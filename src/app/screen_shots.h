// `shots DIR`: a photograph of every screen and panel the screen tours reach (`screens/*.scn`
// in the scenes folder, as for `screens --check`) and of the start and the middle of a drive of
// the first level of each mode, at each size, into DIR/WxH/NAME.png, with a contact sheet of a
// size's photographs in DIR/WxH.png. Without a display it opens a virtual one of its own.
#pragma once
#include <filesystem>
#include <ostream>
#include <vector>

#include "math/math.h"
#include "scene/headless_run.h"

namespace carpark {

// 1 when a tour did not run through or a drive could not be played.
int takeShots(const RunOptions& options, const std::filesystem::path& folder,
              const std::vector<Vec2>& sizes, std::ostream& out);

}  // namespace carpark
