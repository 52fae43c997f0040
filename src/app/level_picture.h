// A level seen from above, for looking at a level and at how the car drove it. North (+Z) is
// up, 10 pixels a metre (less for a level too large for 2000 pixels), around the level's own
// objects, its route and the car's path, with 5 m to spare and a faint line every 10 m.
//
// Colours: the ground asphalt grey; solid obstacles filled and trigger volumes outlined over a
// faint fill, by tag: "Barrier" red, "probe" orange, "Flame" yellow, "Player" blue, "Finish"
// green, checkpoints ("point") cyan, parking slots white, anything else grey. The start point
// is a magenta dot with a stroke towards its heading; the route is yellow where it is driven
// forwards and violet where in reverse, with a dot on each waypoint; the car's path is a thin
// white line; each place the car touched something is a ring, red for a hazard.
#pragma once
#include "level_run.h"
#include "picture/picture.h"

namespace carpark {

Picture drawLevelPicture(Engine& engine, const LevelReport& report, const LevelTrace& trace);

}  // namespace carpark
