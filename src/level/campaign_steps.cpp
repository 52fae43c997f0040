#include "level/campaign_steps.h"

#include <algorithm>

#include "engine/engine.h"
#include "level/game_manager.h"
#include "level/saved_keys.h"
#include "log/log.h"
#include "scene/scene_loader.h"

namespace carpark {

namespace {
// The next-level step carries modes 1 to 3 on into the next mode; mode 4 ends the campaign and
// goes back to the menu; any later mode stays where it is.
constexpr int kLastCampaignMode = 4;
}  // namespace

int CampaignSteps::levelsInMode(int mode) const {
    if (mode < 1 || static_cast<std::size_t>(mode) > gm_.modeData.size()) return 0;
    return static_cast<int>(gm_.modeData[static_cast<std::size_t>(mode - 1)].levelData.size());
}

int CampaignSteps::activeBuildIndex() const {
    return gm_.object().engine().activeScene().buildIndex;
}

void CampaignSteps::loadScene(int buildIndex, bool inBackground) {
    SceneLoader* loader = SceneLoader::running();
    if (!loader) {
        logger().error("no scenes to load scene " + std::to_string(buildIndex) + " from");
        return;
    }
    if (inBackground)
        loader->loadInBackground(buildIndex)->allowActivation(true);
    else
        loader->load(buildIndex);
}

void CampaignSteps::RestartLevel() {
    gm_.object().engine().listenerPaused = false;
    loadScene(activeBuildIndex(), false);
}

void CampaignSteps::Home() {
    gm_.object().engine().listenerPaused = false;
    loadScene(activeBuildIndex() - 1, false);
}

void CampaignSteps::SkipLevel() {
    LevelUnlock();
    int level = saved::Level.get(gm_.engine());
    if (level >= levelsInMode(saved::Mode.get(gm_.engine()))) {
        // The last level of a mode: move on as the next-level step does, never past the mode.
        LoadNextLevelInstant();
        return;
    }
    saved::Level.set(gm_.engine(), level + 1);
    loadScene(activeBuildIndex(), true);
}

void CampaignSteps::Rewarded_SkipLevel() {
    SkipLevel();
    saved::LevelSkipped.set(gm_.engine(), saved::LevelSkipped.get(gm_.engine()) + 1);
}

void CampaignSteps::LevelUnlock() {
    int level = saved::Level.get(gm_.engine());
    int mode = saved::Mode.get(gm_.engine());
    auto passed = saved::LevelPassed(mode);
    if (level >= passed.get(gm_.engine())) passed.set(gm_.engine(), level);
    // A pass opens modes and never closes one: the modes unlocked by a video stay open.
    auto unlockUpTo = [this](int32_t button) {
        saved::ModeUnlocked.set(gm_.engine(),
                                std::max(saved::ModeUnlocked.get(gm_.engine()), button));
    };
    if (level == 10 && mode == 1) unlockUpTo(1);
    if (level == 10 && mode == 2) unlockUpTo(2);
}

void CampaignSteps::LoadNextLevel() {
    try {
        LoadNextLevelInstant();
    } catch (const std::exception& e) {
        logger().exception(e.what(), gm_.describe());
    }
}

void CampaignSteps::LoadNextLevelInstant() {
    int level = saved::Level.get(gm_.engine());
    int mode = saved::Mode.get(gm_.engine());
    if (mode < 1 || mode > kLastCampaignMode) return;
    if (mode == kLastCampaignMode && level >= levelsInMode(mode)) {
        loadScene(activeBuildIndex() - 1, false);
        return;
    }
    if (level < levelsInMode(mode)) {
        saved::Level.set(gm_.engine(), level + 1);
    } else {
        saved::Level.set(gm_.engine(), 1);
        saved::Mode.set(gm_.engine(), mode + 1);
    }
    loadScene(activeBuildIndex(), false);
}

}  // namespace carpark
