// The desktop front end's module (desktop/desktop_module.h), loaded once, with the first window
// a run asks for: beside the executable (a build), else in the installed game's library folder
// (PREFIX/lib/carpark for PREFIX/bin/carpark).
#pragma once
#include "desktop/desktop_module.h"

namespace carpark {

// Throws std::runtime_error naming where the module was looked for and why it did not load.
const DesktopModule& desktopModule();

}  // namespace carpark
