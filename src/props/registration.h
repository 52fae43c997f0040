// The scene props' component types, registered once, before the first engine is made.
#pragma once

namespace carpark {

void registerPropsFolder();

}  // namespace carpark
