/*
 * Puts a run together in one constructor, taking the data folder's session before the engine is
 * made, so that a folder already in play fails the run early.
 */
#include "scene/headless_run.h"

#include "analytics/analytics.h"
#include "frontend/front_end.h"

namespace carpark {

HeadlessRun::HeadlessRun(const RunOptions& options, const std::filesystem::path& dataDir,
                         std::unique_ptr<Store> store)
    : session_(dataDir.empty() ? nullptr : SessionLock::take(dataDir)),
      fps_(options.fps),
      engine_(std::make_unique<Engine>(options.seed)) {
    if (options.frontEnd) options.frontEnd->serve(*engine_);
    engine_->application() = Application(loadProjectSettings(options.scenes / "project.json"));
    if (!dataDir.empty()) {
        // A store handed in is taken over here; without one the folder's store file is opened.
        engine_->useStore(store ? std::move(store)
                                : std::make_unique<Store>(dataDir / Store::kFileName));
        Analytics::of(*engine_).writeTo(dataDir / Analytics::kFileName);
    }
    loader_ = std::make_unique<SceneLoader>(*engine_, options.scenes);
}

}  // namespace carpark
