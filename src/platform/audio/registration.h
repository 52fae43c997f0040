// The sound's component types, registered once, before the first engine is made.
#pragma once

namespace carpark {

void registerAudioFolder();

}  // namespace carpark
