/*
 * Opens the window for a shown run and plays the game in it. Front-end input goes to PlayerHands,
 * which act on the engine, and a SessionRecording listens to them so that the session can be
 * replayed. A session is constructed, stepped until the front end closes, then finished.
 */
#include "shown_run.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "desktop_loading.h"
#include "engine/engine.h"
#include "log/log.h"
#include "run_seed.h"
#include "scene/headless_run.h"
#include "session_recording.h"

namespace carpark {

namespace {

double milliseconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) * 1e-3;
}

// The setting CARPARK_FIRST_FRAME_CPU_FILE names a file that gets the process's processor time
// so far, all its threads, user and system, in milliseconds, once the first frame is shown: a
// benchmark's figure for the start-up without the window's and the driver's teardown.
std::function<void()> firstFrameCpuReport() {
    const char* file = std::getenv("CARPARK_FIRST_FRAME_CPU_FILE");
    if (!file || !*file) return nullptr;
    // The name is copied because a later setenv may change the text getenv returned, and this runs
    // only at the first frame.
    return [path = std::string(file)] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::ofstream(path) << milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime) << "\n";
    };
}

}  // namespace

std::unique_ptr<FrontEnd> openFrontEndFor(Display display, bool shownByDefault,
                                          const std::filesystem::path& scenes) {
    if (display == Display::headless) return nullptr;
    // Only the automatic choice falls back to no window; an explicit request goes on to open()
    // even without a display.
    if (display == Display::automatic && (!shownByDefault || !Window::displayAvailable()))
        return nullptr;
    DesktopOpening opening;
    opening.scenes = scenes;
    opening.window.firstFrameShown = firstFrameCpuReport();
    return desktopModule().open(opening);
}

void endShownProcess(int status) {
    // _Exit runs no destructors and flushes no streams, so the standard ones are flushed here. A
    // file stream still open in a living object would lose its buffer.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}

std::function<bool(Engine&)> watchedFrames(FrontEnd& frontEnd, int fps) {
    // Shared, so that copies of the returned function act through the same hands. The front end is
    // held by reference and must outlive them.
    auto hands = std::make_shared<PlayerHands>();
    const float frame = 1.0f / static_cast<float>(fps);
    return [&frontEnd, hands, frame](Engine& engine) {
        frontEnd.paceFrame();
        if (!frontEnd.deliverInput(engine, *hands)) return false;
        hands->drive(engine, frame);
        return true;
    };
}

namespace {

RunOptions shownOn(FrontEnd& frontEnd, RunOptions options, std::optional<uint64_t> seed) {
    options.seed = playSeed(seed);
    if (options.dataDir.empty()) options.dataDir = frontEnd.savedGameFolder();
    options.frontEnd = &frontEnd;
    return options;
}

const DrawingSurface& surfaceOf(FrontEnd& frontEnd) {
    if (!frontEnd.surface()) throw std::runtime_error("a shown session needs a drawing surface");
    return *frontEnd.surface();
}

}  // namespace

// Members are built in their declared order, which matters: run_, file_ and recording_ need the
// settled options_, and recording_ must read the store before the start scene is loaded below.
ShownSession::ShownSession(const RunOptions& options, std::optional<uint64_t> seed,
                           FrontEnd& frontEnd, const std::optional<std::filesystem::path>& record)
    : options_(shownOn(frontEnd, options, seed)),
      frontEnd_(frontEnd),
      run_(options_, options_.dataDir),
      file_(carpark::recordingFile(options_.dataDir, record)),
      recording_(file_, options_, run_.engine().store(), surfaceOf(frontEnd).width(),
                 surfaceOf(frontEnd).height()),
      frameSeconds_(1.0f / static_cast<float>(options.fps)) {
    logger().debug("the session is recorded in " + file_.string());
    run_.loader().loadNow(0);  // the start scene, as the game starts on a phone
    hands_.listen(&recording_);
}

// One game frame per shown frame, on the virtual clock.
bool ShownSession::step() {
    // Input comes before the frame and frameDone after it, so a change is recorded ahead of the
    // frame it affects. A closed front end returns before any frame is run or counted.
    if (!frontEnd_.deliverInput(run_.engine(), hands_)) return false;
    hands_.drive(run_.engine(), frameSeconds_);
    run_.frame();
    recording_.frameDone(run_.engine());
    frontEnd_.paceFrame();
    return true;
}

void ShownSession::finish() {
    recording_.finish(run_.engine());
}

int playInWindow(const RunOptions& options, std::optional<uint64_t> seed, FrontEnd& frontEnd,
                 const std::optional<std::filesystem::path>& record) {
    ShownSession session(options, seed, frontEnd, record);
    while (session.step()) {
    }
    session.finish();
    return 0;
}

}  // namespace carpark
