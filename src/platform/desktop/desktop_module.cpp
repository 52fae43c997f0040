/*
 * Builds the desktop front end from its opening options and exports the function that does so in a
 * table.
 */
#include "desktop/desktop_module.h"

#include <string>

#include "desktop/desktop_front_end.h"
#include "log/log.h"

namespace carpark {

namespace {
// Its device opens with the window's first frame (desktop/desktop_front_end.h).
std::unique_ptr<DesktopSound> openSound(const std::filesystem::path& scenes) {
    // Without clips no sound object is made at all, and the front end takes the null as silence.
    const std::filesystem::path clips = findClipsFolder(scenes);
    if (clips.empty()) {
        logger().debug("the game runs silent: no clips folder beside " + scenes.string());
        return nullptr;
    }
    return std::make_unique<DesktopSound>(clips);
}

std::unique_ptr<FrontEnd> openDesktop(const DesktopOpening& opening) {
    std::unique_ptr<Window> window = Window::open(opening.window);
    return std::make_unique<DesktopFrontEnd>(std::move(window),
                                             opening.sound ? openSound(opening.scenes) : nullptr);
}
}  // namespace

}  // namespace carpark

// C linkage keeps the symbol's name unmangled, so it can be looked up by this plain name once the
// module is loaded.
extern "C" const carpark::DesktopModule carparkDesktopModule{carpark::openDesktop};
