// The level manager's parts, each driven alone over a bare manager: no panels, no level, no
// scene to load; what each part promises must hold without the others.
#include <gtest/gtest.h>

#include <functional>

#include "engine/engine.h"
#include "level/campaign_steps.h"
#include "level/game_manager.h"
#include "level/level_countdown.h"
#include "level/outcome_and_reward.h"
#include "level/saved_keys.h"
#include "log/log.h"

using namespace carpark;

namespace {

// Holds an engine with a single GameManager whose lists the test fills as needed. The parts under
// test take the manager by reference, so each test declares its part after this object and the
// part is destroyed first.
struct BareManager {
    BareManager() {
        // Clears lines left by earlier tests, so a test can count the errors it causes itself.
        logger().clear();
        gm = &engine.createObject("GameManager").addComponent<GameManager>();
    }
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) engine.runFrame(1.0 / 60);
    }
    Engine engine;
    GameManager* gm = nullptr;
};

TEST(LevelParts, APauseComesBackToThePhaseItInterruptedAndKeepsAnOutcome) {
    using Step = std::function<void(OutcomeAndReward&)>;
    const Step pause = [](OutcomeAndReward& o) { o.LevelPause(); };
    const Step resume = [](OutcomeAndReward& o) { o.Resume(); };
    // changePhase acts only if the level is in the first phase named. Under a pause it changes the
    // phase that Resume goes back to and leaves the level paused.
    const Step flyOverEnds = [](OutcomeAndReward& o) {
        o.changePhase(LevelPhase::flyingOver, LevelPhase::driving);
    };
    const Step parkingBegins = [](OutcomeAndReward& o) {
        o.changePhase(LevelPhase::driving, LevelPhase::parking);
    };
    struct Case {
        const char* name;
        LevelPhase from;
        std::vector<Step> steps;
        LevelPhase expected;
    };
    // Traced for the fly-over: the pause remembers flyingOver, the step turns that memory into
    // driving while the phase stays paused, and Resume then gives driving. A second pause must not
    // remember "paused", or Resume would never get out. An outcome such as timedOut is not covered
    // by a pause at all.
    const Case cases[] = {
        {"paused while parking", LevelPhase::parking, {pause, resume}, LevelPhase::parking},
        {"paused twice", LevelPhase::driving, {pause, pause, resume}, LevelPhase::driving},
        {"the fly-over ends under a pause",
         LevelPhase::flyingOver,
         {pause, flyOverEnds},
         LevelPhase::paused},
        {"and resuming drives",
         LevelPhase::flyingOver,
         {pause, flyOverEnds, resume},
         LevelPhase::driving},
        {"a step from another phase",
         LevelPhase::flyingOver,
         {parkingBegins},
         LevelPhase::flyingOver},
        {"a pause over a timeout", LevelPhase::timedOut, {pause, resume}, LevelPhase::timedOut},
        {"a pause over completion", LevelPhase::complete, {pause}, LevelPhase::complete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BareManager bare;
        OutcomeAndReward outcomes(*bare.gm);
        bare.gm->phase = c.from;
        for (const Step& step : c.steps) step(outcomes);
        EXPECT_EQ(bare.gm->phase, c.expected);
    }
}

TEST(LevelParts, TheCountdownTimesOutAtZeroWithoutPanelsOrLabels) {
    BareManager bare;
    LevelCountdown countdown(*bare.gm);
    bare.gm->phase = LevelPhase::driving;
    bare.gm->startTime = 2.0f;
    countdown.start();
    // 63 frames leave just under a second of the two; the next 60 bring the total to 2.05 s, past
    // zero.
    bare.seconds(1.05);
    EXPECT_EQ(bare.gm->phase, LevelPhase::driving);
    bare.seconds(1.0);
    EXPECT_EQ(bare.gm->phase, LevelPhase::timedOut);
    // After the timeout game time all but stands still, though the scale is not exactly 0.
    EXPECT_FLOAT_EQ(bare.engine.timeScale(), 0.0001f);
    countdown.AddTime(20);
    EXPECT_EQ(bare.gm->phase, LevelPhase::driving);
    EXPECT_FLOAT_EQ(bare.gm->startTime, 24.0f);
}

TEST(LevelParts, TheCampaignStepsWithNoScenesToLoadSayWhyAndKeepTheProgress) {
    BareManager bare;
    bare.gm->modeData.resize(2);
    bare.gm->modeData[0].levelData.resize(3);
    CampaignSteps campaign(*bare.gm);
    EXPECT_EQ(campaign.levelsInMode(1), 3);
    // Modes count from 1, and a mode past the end has 0 levels.
    EXPECT_EQ(campaign.levelsInMode(3), 0);
    saved::Mode.set(bare.engine, 1);
    saved::Level.set(bare.engine, 3);
    // Level 3 is the last of mode 1, so skipping it records 3 levels passed and moves on to mode
    // 2, level 1. The progress is saved even though no scene can be loaded, and the failure shows
    // as a single error line.
    campaign.SkipLevel();
    EXPECT_EQ(saved::LevelPassed(1).get(bare.engine), 3);
    EXPECT_EQ(saved::Mode.get(bare.engine), 2);
    EXPECT_EQ(saved::Level.get(bare.engine), 1);
    EXPECT_EQ(logger().errorLines().size(), 1u);
}

}  // namespace
