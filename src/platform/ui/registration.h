// The interface toolkit's component types, registered once, before the first engine is made.
#pragma once

namespace carpark {

void registerUiFolder();

}  // namespace carpark
