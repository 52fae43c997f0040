// The interface effects shared by the scenes, registered once, before the first engine is made.
#pragma once

namespace carpark {

void registerCommonFolder();

}  // namespace carpark
