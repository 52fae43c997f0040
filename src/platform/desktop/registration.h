// The desktop front end's scenario commands, registered once, before the first engine is made.
#pragma once

namespace carpark {

void registerDesktopFolder();

}  // namespace carpark
