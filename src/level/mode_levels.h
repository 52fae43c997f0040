// How many levels each mode has. The mode's level file ("levels/mode1.txt" … under the scenes
// folder) is the one record of it: the gameplay scene builds its levels from these files
// (level_set.h) and its level manager counts the records it filled; the menu's level grid
// counts the same files here.
#pragma once
#include <string>

namespace carpark {

std::string levelFileOf(int mode);

// The levels in the mode's level file under the running scenes folder; 0 for a mode without
// one (outside 1 to 5, say) or without scene files. A broken file is logged as an error.
int levelCountOf(int mode);

}  // namespace carpark
