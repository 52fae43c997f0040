// The level manager's steps through the campaign and its scene loads: passing and unlocking,
// skipping, the next level (which carries modes 1 to 3 on into the next mode and ends the
// campaign after mode 4), restarting and going home.
#pragma once

namespace carpark {

class GameManager;

class CampaignSteps {
public:
    explicit CampaignSteps(GameManager& manager) : gm_(manager) {}

    // The levels of a mode (from 1) in the manager's `modeData`, which the level files fill.
    int levelsInMode(int mode) const;

    void LevelUnlock();
    void SkipLevel();
    void Rewarded_SkipLevel();
    void LoadNextLevel();
    void RestartLevel();
    void Home();

private:
    void LoadNextLevelInstant();
    int activeBuildIndex() const;
    // At the end of the frame, or in the background (the scene changes once it is loaded).
    void loadScene(int buildIndex, bool inBackground);

    GameManager& gm_;
};

}  // namespace carpark
