// The player's hands' scenario commands (pointer, key), registered once, before the first engine
// is made.
#pragma once

namespace carpark {

void registerHandsFolder();

}  // namespace carpark
