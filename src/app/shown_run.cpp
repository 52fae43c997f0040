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
#include "session_recording.h"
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

namespace {

RunOptions seeded(RunOptions options, std::optional<uint64_t> seed) {
    options.seed = playSeed(seed);
    if (options.dataDir.empty()) options.dataDir = Store::defaultDirectory();
    return options;
}

}  // namespace

ShownSession::ShownSession(const RunOptions& options, std::optional<uint64_t> seed, Window& window,
                           const std::optional<std::filesystem::path>& record)
    : options_(seeded(options, seed)),
      window_(window),
      run_(options_, options_.dataDir),
      file_(carpark::recordingFile(options_.dataDir, record)),
      recording_(file_, options_, run_.engine().store(), window.width(), window.height()),
      pacer_(window.refreshRate()),
      frameSeconds_(1.0f / static_cast<float>(options.fps)) {
    logger().debug("the session is recorded in " + file_.string());
    run_.loader().loadNow(0);  // the start scene, as the game starts on a phone
    controls_.listen(&recording_);
}

// One game frame per shown frame, on the virtual clock.
bool ShownSession::step() {
    if (!controls_.poll(run_.engine(), window_)) return false;
    controls_.drive(run_.engine(), frameSeconds_);
    run_.frame();
    recording_.frameDone(run_.engine());
    pacer_.wait();
    return true;
}

void ShownSession::finish() {
    recording_.finish(run_.engine());
}

int playInWindow(const RunOptions& options, std::optional<uint64_t> seed, Window& window,
                 const std::optional<std::filesystem::path>& record) {
    ShownSession session(options, seed, window, record);
    while (session.step()) {
    }
    session.finish();
    return 0;
}

}  // namespace carpark
