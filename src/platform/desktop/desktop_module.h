// The desktop front end as a module of its own, which `carpark` loads only when a run is shown,
// so that a headless run maps none of the window, drawing, font and sound libraries. The
// executable reaches it through this table alone, its one entry; the module finds the rest of
// the platform in the executable that loaded it.
#pragma once
#include <filesystem>
#include <memory>

#include "desktop/window.h"
#include "frontend/front_end.h"

namespace carpark {

struct DesktopOpening {
    WindowOptions window;
    bool sound = true;  // the clips found beside the scenes (desktop/desktop_sound.h)
    std::filesystem::path scenes;
};

struct DesktopModule {
    // A front end with a new window; throws std::runtime_error saying why when none opens. It
    // runs silent when there is no device or no clips folder: the debug log says once that the
    // game runs silent, and why, and the sound library's own lines stay off stderr.
    std::unique_ptr<FrontEnd> (*open)(const DesktopOpening& opening);
};

}  // namespace carpark

extern "C" const carpark::DesktopModule carparkDesktopModule;
