// The physics' component types, registered once, before the first engine is made.
#pragma once

namespace carpark {

void registerPhysicsFolder();

}  // namespace carpark
