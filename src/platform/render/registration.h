// The renderer's component types, registered once, before the first engine is made.
#pragma once

namespace carpark {

void registerRenderFolder();

}  // namespace carpark
