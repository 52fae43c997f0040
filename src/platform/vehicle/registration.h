// The vehicle package's component types and scenario commands, registered once, before the first
// engine is made.
#pragma once

namespace carpark {

void registerVehicleFolder();

}  // namespace carpark
