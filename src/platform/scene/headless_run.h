// The one way a run starts: an engine with the application settings of a scenes folder's
// project.json, the store and the analytics file of a data folder, and a scene loader for the
// scenes folder, with nothing loaded yet. The
// command line's subcommands (play, level, levels, run, scenes) and the tests start their runs
// through it, so they all see the game as it ships.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/engine.h"
#include "scene/scene_loader.h"
#include "store/session_lock.h"
#include "store/store.h"

namespace carpark {

class FrontEnd;

// Whether a run is shown in a desktop window: --window, --headless, or the subcommand's own
// default (play is shown when a display is there; the others stay headless).
enum class Display { automatic, window, headless };

// The options every run shares, as the command line's global options set them.
struct RunOptions {
    std::filesystem::path scenes = "scenes";  // scene files and project.json
    // The store's folder. Empty: each kind of run says (a scenario takes a fresh temporary
    // folder, a level a store in memory, play the user's data directory).
    std::filesystem::path dataDir;
    uint64_t seed = 1;
    int fps = 60;  // frames per second of the virtual clock
    Display display = Display::automatic;
    // Shows the run and plays its sound (frontend/front_end.h); null: headless. It outlives the
    // run.
    FrontEnd* frontEnd = nullptr;
};

class HeadlessRun {
public:
    // `dataDir` empty: a fresh store in memory and no analytics file. Else the store is
    // `store` (opened on that folder's store file already) or that folder's store file, and the
    // analytics events go to that folder's file, and the run is that folder's one game session
    // (store/session_lock.h). Throws when project.json cannot be read or another process plays
    // on the folder.
    HeadlessRun(const RunOptions& options, const std::filesystem::path& dataDir,
                std::unique_ptr<Store> store = nullptr);

    Engine& engine() const { return *engine_; }
    SceneLoader& loader() { return *loader_; }
    // One frame of 1 / fps seconds of real time.
    void frame() { engine_->runFrame(1.0 / fps_); }

private:
    std::shared_ptr<SessionLock> session_;  // outlives the engine, whose store saves as it goes
    int fps_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<SceneLoader> loader_;  // goes before the engine
};

}  // namespace carpark
