#include "shown_run.h"

#include <memory>
#include <string>

#include "core/engine.h"
#include "desktop/desktop_controls.h"
#include "desktop/frame_pacer.h"
#include "desktop/sound_device.h"
#include "desktop/window.h"
#include "log/log.h"
#include "run_seed.h"
#include "scene/headless_run.h"
#include "store/store.h"

namespace carpark {

std::unique_ptr<Window> openWindowFor(Display display, bool shownByDefault) {
    if (display == Display::headless) return nullptr;
    if (display == Display::automatic && (!shownByDefault || !Window::displayAvailable()))
        return nullptr;
    return Window::open();
}

namespace {
const std::string kSilent = "the game runs silent: ";
}

std::unique_ptr<SoundDevice> openSoundFor(const Window* window,
                                          const std::filesystem::path& scenes) {
    if (!window) return nullptr;
    const std::filesystem::path clips = findClipsFolder(scenes);
    if (clips.empty()) {
        logger().debug(kSilent + "no clips folder beside " + scenes.string());
        return nullptr;
    }
    try {
        return SoundDevice::open(clips);
    } catch (const std::exception& e) {
        logger().debug(kSilent + e.what());
        return nullptr;
    }
}

std::function<bool(Engine&)> watchedFrames(Window& window, int fps) {
    auto controls = std::make_shared<DesktopControls>();
    auto pacer = std::make_shared<FramePacer>(window.refreshRate());
    const float frame = 1.0f / static_cast<float>(fps);
    return [&window, controls, pacer, frame](Engine& engine) {
        pacer->wait();
        if (!controls->poll(engine, window)) return false;
        controls->drive(engine, frame);
        return true;
    };
}

int playInWindow(const RunOptions& options, std::optional<uint64_t> seed, Window& window) {
    RunOptions shown = options;
    shown.seed = playSeed(seed);
    HeadlessRun run(shown, options.dataDir.empty() ? Store::defaultDirectory() : options.dataDir);
    run.loader().loadNow(0);  // the start scene, as the game starts on a phone
    DesktopControls controls;
    FramePacer pacer(window.refreshRate());
    const float frame = 1.0f / static_cast<float>(options.fps);
    // One game frame per shown frame, on the virtual clock.
    while (controls.poll(run.engine(), window)) {
        controls.drive(run.engine(), frame);
        run.frame();
        pacer.wait();
    }
    return 0;
}

}  // namespace carpark
