// The tween component type, registered once, before the first engine is made.
#pragma once

namespace carpark {

void registerTweenFolder();

}  // namespace carpark
