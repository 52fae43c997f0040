// The ad network stand-ins' scenario commands and REF heads, registered once, before the first
// engine is made.
#pragma once

namespace carpark {

void registerSdkFolder();

}  // namespace carpark
