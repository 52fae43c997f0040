// The scenario commands and REF heads of the device, the analytics and the game data,
// registered once, before the first engine is made.
#pragma once

namespace carpark {

void registerScenarioFolder();

}  // namespace carpark
