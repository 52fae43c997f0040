// Scenes by build position or by name. The build list (project settings) names the scenes in
// order; scene NAME is the file NAME.json in the scenes folder. A load asked for during a frame
// happens at its end and replaces every object not kept across scenes. A background load
// reports progress from 0 up to 0.9 over kLoadFrames frames while activation is held back, and
// completes at the end of the frame in which activation is allowed. Game code reaches the
// loader of the running engine through SceneLoader::current().
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "scene/scene_file.h"

namespace carpark {

class BackgroundLoad : public std::enable_shared_from_this<BackgroundLoad> {
public:
    float progress() const;
    bool isDone() const { return done_; }
    bool activationAllowed() const { return allowed_; }
    void allowActivation(bool allowed);

private:
    friend class SceneLoader;
    BackgroundLoad(class SceneLoader& loader, int buildIndex, int64_t startFrame)
        : loader_(loader), buildIndex_(buildIndex), startFrame_(startFrame) {}
    SceneLoader& loader_;
    int buildIndex_;
    int64_t startFrame_;
    bool allowed_ = false;
    bool requested_ = false;
    bool done_ = false;
};

class SceneLoader {
public:
    static constexpr int kLoadFrames = 30;

    // The build list comes from the engine's project settings.
    SceneLoader(Engine& engine, std::filesystem::path folder);
    ~SceneLoader();
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    static SceneLoader& current();
    // The loader of the running engine, or null in a run without scene files.
    static SceneLoader* running();

    const std::vector<std::string>& buildList() const { return buildList_; }
    int sceneCount() const { return static_cast<int>(buildList_.size()); }
    // The build position of a scene name, or -1.
    int indexOf(std::string_view name) const;

    // At the end of the frame. An unknown position or name throws SceneError at once; a broken
    // file throws SceneError out of the frame that builds it.
    void load(int buildIndex);
    void load(std::string_view name);
    // Unloads and builds at once: the first scene of a run.
    void loadNow(int buildIndex);
    // The same for a run that starts past build position 0 but carries what the start scene
    // holds for the whole run: scene 0 is built first (its creation steps run, nothing else)
    // and only its objects marked to survive scene changes stay.
    void loadNowWithRunWideObjects(int buildIndex);
    std::shared_ptr<BackgroundLoad> loadInBackground(int buildIndex);
    std::shared_ptr<BackgroundLoad> loadInBackground(std::string_view name);

    // Every load error of one scene, building nothing that stays.
    std::vector<std::string> check(int buildIndex);

    Engine& engine() const { return engine_; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    friend class BackgroundLoad;
    void checkIndex(int buildIndex) const;
    std::function<void()> builder(int buildIndex, std::function<void()> then = {});

    Engine& engine_;
    std::filesystem::path folder_;
    std::vector<std::string> buildList_;
    SceneLoader* previous_;
};

}  // namespace carpark
