// Every platform folder's registration (component types, operations, scenario commands, REF
// heads) in layer order, bottom up. Call it once, before the first engine is made, and before
// the game's own registration.
#pragma once

namespace carpark {

void registerPlatform();

}  // namespace carpark
