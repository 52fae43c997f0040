/*
 * Scene changes start here: a build position is checked against the build list, then handed to the
 * engine together with a function that reads and builds the scene when the engine runs the change.
 * load() queues the change and loadNow() makes it at once. A BackgroundLoad queues nothing until
 * activation is first allowed, and it learns of its completion through the same build function.
 * The loader in use is kept per thread, and a context borrowed by a thread takes its place.
 */
#include "scene/scene_loader.h"

#include <algorithm>
#include <sstream>

#include "log/thread_context.h"
#include "scene/scene_builder.h"
#include "types/codec.h"

namespace carpark {

namespace {
thread_local SceneLoader* currentLoader = nullptr;
}

float BackgroundLoad::progress() const {
    if (done_) return 1.0f;
    // Counts frames, not bytes read: 15 frames after the start gives 0.9 * 15 / 30 = 0.45, and
    // from frame 30 on the value stays at 0.9 until the scene is built.
    int64_t frames = loader_.engine().clock().frame - startFrame_;
    return 0.9f * static_cast<float>(std::min<int64_t>(frames, SceneLoader::kLoadFrames)) /
           SceneLoader::kLoadFrames;
}

void BackgroundLoad::allowActivation(bool allowed) {
    allowed_ = allowed;
    // The engine is asked only once. Taking the permission back after that changes allowed_ but
    // does not withdraw the request.
    if (!allowed || requested_) return;
    requested_ = true;
    Engine& engine = loader_.engine();
    engine.requestSceneChange({loader_.buildList()[buildIndex_], buildIndex_},
                              loader_.builder(buildIndex_, [self = weak_from_this()] {
                                  // The weak pointer lets the caller drop its BackgroundLoad
                                  // early: the scene is still built, and only the done mark is
                                  // skipped.
                                  if (auto load = self.lock()) load->done_ = true;
                              }));
}

SceneLoader::SceneLoader(Engine& engine, std::filesystem::path folder)
    : engine_(engine),
      folder_(std::move(folder)),
      buildList_(engine.application().settings().buildList),
      previous_(currentLoader) {
    currentLoader = this;
}

SceneLoader::~SceneLoader() {
    // Puts back the loader that was current at construction, so nested loaders must end in reverse
    // order, on the thread that made them.
    currentLoader = previous_;
}

SceneLoader& SceneLoader::current() {
    SceneLoader* loader = running();
    if (!loader) throw std::logic_error("no scene loader is running");
    return *loader;
}

SceneLoader* SceneLoader::running() {
    // A borrowed context decides even when its loader is null; the thread's own loader is not
    // tried then.
    if (const ThreadContext* borrowed = detail::borrowedContext()) return borrowed->loader;
    return currentLoader;
}

int SceneLoader::indexOf(std::string_view name) const {
    auto it = std::find(buildList_.begin(), buildList_.end(), name);
    return it == buildList_.end() ? -1 : static_cast<int>(it - buildList_.begin());
}

void SceneLoader::checkIndex(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= sceneCount())
        throw SceneError("no scene at build position " + std::to_string(buildIndex) +
                         " (the build list has " + std::to_string(sceneCount()) + ")");
}

std::function<void()> SceneLoader::builder(int buildIndex, std::function<void()> then) {
    // Runs later, when the engine makes the change, so the loader must still exist by then. The
    // callers have already checked buildIndex. If the build throws, `then` is not called and a
    // background load stays not done.
    return [this, buildIndex, then = std::move(then)] {
        SceneFiles files(folder_);  // read afresh at each load
        SceneBuilder(engine_, files).build(buildList_[buildIndex] + ".json");
        if (then) then();
    };
}

void SceneLoader::load(int buildIndex) {
    checkIndex(buildIndex);
    engine_.requestSceneChange({buildList_[buildIndex], buildIndex}, builder(buildIndex));
}

namespace {
int namedIndex(const SceneLoader& loader, std::string_view name) {
    int index = loader.indexOf(name);
    if (index < 0)
        throw SceneError("no scene named \"" + std::string(name) + "\" in the build list");
    return index;
}
}  // namespace

void SceneLoader::load(std::string_view name) {
    load(namedIndex(*this, name));
}

void SceneLoader::loadNow(int buildIndex) {
    checkIndex(buildIndex);
    engine_.changeSceneNow({buildList_[buildIndex], buildIndex}, builder(buildIndex));
}

void SceneLoader::loadNowWithRunWideObjects(int buildIndex) {
    checkIndex(buildIndex);
    // Position 0 is the start scene itself, so it is built once, not twice.
    if (buildIndex != 0) loadNow(0);
    loadNow(buildIndex);
}

std::shared_ptr<BackgroundLoad> SceneLoader::loadInBackground(int buildIndex) {
    checkIndex(buildIndex);
    return std::shared_ptr<BackgroundLoad>(
        new BackgroundLoad(*this, buildIndex, engine_.clock().frame));
}

std::shared_ptr<BackgroundLoad> SceneLoader::loadInBackground(std::string_view name) {
    return loadInBackground(namedIndex(*this, name));
}

std::vector<std::string> SceneLoader::check(int buildIndex) {
    // Outside the try: a bad position throws to the caller and is not listed as an error of the
    // scene.
    checkIndex(buildIndex);
    try {
        SceneFiles files(folder_);
        SceneBuilder(engine_, files).build(buildList_[buildIndex] + ".json", false);
    } catch (const SceneError& e) {
        std::vector<std::string> errors;
        // One message can carry several errors, one to a line; each line becomes an entry of its
        // own.
        std::istringstream lines(e.what());
        for (std::string line; std::getline(lines, line);) errors.push_back(line);
        return errors;
    }
    return {};
}

}  // namespace carpark
