/*
 * Runs the GameManager inside a small fixture scene and checks what a player would notice: the
 * countdown text, which panels are on, and the saved numbers. A typical test builds a LevelScene,
 * calls start(), lets simulated time pass with seconds() and then reads the result. Saved values
 * go through Engine::current(), so a scene must exist before they are set. Values saved before
 * start() decide which level is set up, while those saved after it are read by the method called
 * next.
 */
#include "level/game_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "core/type_registry.h"
#include "engine/engine.h"
#include "level/game_tunner.h"
#include "level/saved_keys.h"
#include "level/ui_animator_game.h"
#include "level_scene_fixture.h"
#include "log/log.h"
#include "store/store.h"

using namespace carpark;
using carpark::testing::kFixtureLevels;
using carpark::testing::LevelScene;

namespace {

TEST(GameManager, CountdownTextIsMinutesAndSecondsInTwoDigits) {
    // 89 seconds are 1 minute and 29 seconds. At -1 both parts carry their own sign: the minutes
    // are rounded down to -1, and the remainder is -1 as well.
    const std::pair<float, const char*> cases[] = {{299, "04:59"}, {89, "01:29"}, {60, "01:00"},
                                                   {0, "00:00"},   {23, "00:23"}, {-1, "-01:-01"}};
    for (auto [seconds, text] : cases)
        EXPECT_EQ(GameManager::countdownText(seconds), text) << seconds;
}

TEST(GameManager, CountdownStartsFromTheLevelTimeOnlyWhenTheTimerIsOn) {
    struct Case {
        const char* name;
        int levelTime;
        bool withTuner, timerOn;
        const char* afterOneSecond;
        bool displayShown;
    };
    // With the tuner's timer on, 90 seconds less one gives "01:29". In the two cases without it
    // the level time is ignored and the count runs from five minutes, so one second later it shows
    // "04:59". A level time of 0 means untimed: the placeholder stays and the display goes off.
    const Case cases[] = {
        {"timer on", 90, true, true, "01:29", true},
        {"timer off", 90, true, false, "04:59", true},
        {"no tuner", 90, false, false, "04:59", true},
        {"timer on, untimed level", 0, true, true, "--:--", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelScene scene(c.levelTime, c.withTuner, c.timerOn);
        scene.start();
        // start() alone leaves the placeholder; the first figures appear once time runs.
        EXPECT_EQ(scene.timer(), "--:--");
        scene.seconds(1.0);
        EXPECT_EQ(scene.timer(), c.afterOneSecond);
        // The text's parent is what gets switched, so the whole display disappears and not just
        // its digits.
        EXPECT_EQ(scene.gm->timerText.get()->object().parent()->switchedOn(), c.displayShown);
    }
}

TEST(GameManager, TimeoutStopsTimeAndAddTimeGivesFourSecondsMore) {
    LevelScene scene(3);
    scene.start();
    scene.seconds(3.0);
    EXPECT_EQ(scene.timer(), "00:00");
    EXPECT_TRUE(scene.panels().timerFailPanel.get()->switchedOn());
    EXPECT_FALSE(scene.panels().playPanel.get()->switchedOn());
    // Time is slowed to almost nothing rather than to zero.
    EXPECT_FLOAT_EQ(scene.engine.timeScale(), 0.0001f);

    // The 20 seconds asked for and the four extra make 24. The first second below passes while
    // time still stands, so one counted second later the display reads 23.
    scene.gm->AddTime(20);
    EXPECT_FALSE(scene.panels().timerFailPanel.get()->switchedOn());
    scene.seconds(1.0);  // the real-time wait brings time back
    EXPECT_FLOAT_EQ(scene.engine.timeScale(), 1.0f);
    scene.seconds(1.0);
    EXPECT_EQ(scene.timer(), "00:23");
}

TEST(GameManager, LevelSetUpPlacesTheCarOnTheLevelsStartPoint) {
    LevelScene scene;
    scene.start();
    SceneObject* car = scene.gm->playerCars[0].get();
    EXPECT_TRUE(car->switchedOn());
    EXPECT_EQ(car->transform().position(), Vec3(10, 0, 5));
    // Level numbers count from 1 and children from 0: child 1 is level 2, which the fixture plays
    // when no other level is saved.
    EXPECT_TRUE(scene.gm->modeData[0].levelParent.get()->childAt(1)->switchedOn());
    EXPECT_FALSE(scene.gm->modeData[0].levelParent.get()->childAt(0)->switchedOn());
}

TEST(GameManager, OnlyLevel21SwitchesOffItsTwoObjects) {
    for (int level : {20, 21, 22}) {
        LevelScene scene;
        // The fixture has no mode with this many levels, so the level played is the same in all
        // three runs. The different outcomes show that the choice goes by the saved number.
        saved::Level.set(Engine::current(), level);
        scene.start();
        EXPECT_EQ(scene.gm->level21_Objects[0].get()->switchedOn(), level != 21) << level;
        EXPECT_EQ(scene.gm->level21_Objects[1].get()->switchedOn(), level != 21) << level;
        EXPECT_TRUE(scene.gm->level21_Objects[2].get()->switchedOn());
    }
}

TEST(GameManager, EachPanelsRoutineStartsByItsOwnName) {
    LevelScene scene;
    scene.start();
    UIAnimatorGame& panels = scene.panels();
    // Each routine's registered name is paired with the panel it must move. The names are plain
    // strings, so a renamed routine still compiles and is caught here.
    const std::pair<const char*, Ref<SceneObject> UIAnimatorGame::*> routines[] = {
        {"PlayPanelAnimatorRoutine", &UIAnimatorGame::playPanel},
        {"PasuePanelAnimatorRoutine", &UIAnimatorGame::pausePanel},
        {"FailPanelAnimatorRoutine", &UIAnimatorGame::failPanel},
        {"TimerFailPanelAnimatorRoutine", &UIAnimatorGame::timerFailPanel},
        {"CompletePanelAnimatorRoutine", &UIAnimatorGame::completePanel},
        {"InfoPanelAnimatorRoutine", &UIAnimatorGame::infoPanel},
        {"ControlPanelAnimatorRoutine", &UIAnimatorGame::controlPanel},
        {"RatePanelAnimatorRoutine", &UIAnimatorGame::ratePanel}};
    for (auto [name, panel] : routines) {
        SCOPED_TRACE(name);
        const OperationInfo* op = panels.type().operation(name);
        // An unknown name must end the test here, as the pointer is used on the next line.
        ASSERT_TRUE(op);
        op->invoke(panels, {"in"});
        EXPECT_TRUE((panels.*panel).get()->switchedOn());
        op->invoke(panels, {"out"});
        EXPECT_FALSE((panels.*panel).get()->switchedOn());
    }
}

TEST(GameManager, PanelsAnswerOnlyToExactDirections) {
    LevelScene scene;
    scene.start();
    auto& rate = *scene.panels().ratePanel.get();
    // The match is exact: other capitals, an empty string or a similar word leave the panel as it
    // was, which is off after start().
    for (const char* ignored : {"In", "IN", "", "on"}) {
        scene.panels().RatePanelAnimator(ignored);
        EXPECT_FALSE(rate.switchedOn()) << ignored;
    }
    scene.panels().RatePanelAnimator("in");
    EXPECT_TRUE(rate.switchedOn());
    scene.panels().RatePanelAnimator("out");
    EXPECT_FALSE(rate.switchedOn());
}

TEST(GameManager, TutorialHintsDependOnTheLevelNumberAlone) {
    const std::pair<int, const char*> cases[] = {
        {9, "Reverse Your Car"},
        {3, "Now Practice is Over. If you get hit, You will lose the level"},
        {2, ""}};
    for (auto [level, text] : cases) {
        LevelScene scene;
        scene.start();
        // Saving the level after start() leaves the scene set-up alike in each case, and lets the
        // test use level 9, which the fixture doesn't have.
        saved::Level.set(Engine::current(), level);
        scene.gm->GameTutorial();
        EXPECT_EQ(scene.hint->text, text) << level;
        // A level without a hint must not open an empty info panel.
        EXPECT_EQ(scene.panels().infoPanel.get()->switchedOn(), *text != '\0');
    }
}

TEST(GameManager, CompletionPaysARewardAndTheWalletAtOnce) {
    LevelScene scene;
    scene.start();
    saved::Currency.set(Engine::current(), 1000);
    scene.gm->LevelComplete();
    // The payment comes about two seconds after completion, so the wait goes just past that.
    scene.seconds(2.1);
    EXPECT_TRUE(scene.panels().completePanel.get()->switchedOn());
    int reward = saved::ThisReward.get(Engine::current());
    EXPECT_GE(reward, 500);
    EXPECT_LE(reward, 999);
    // The saved wallet holds the full sum at once, while the figure on screen still climbs towards
    // it. Leaving during the count therefore costs the player nothing.
    EXPECT_EQ(saved::Currency.get(Engine::current()), 1000 + reward);
    EXPECT_LT(std::stoi(scene.gm->totalCurrencyValue.get()->text),
              1000 + reward);  // still counting
    scene.seconds(2.1);
    EXPECT_EQ(scene.gm->totalCurrencyValue.get()->text, std::to_string(1000 + reward));
    EXPECT_EQ(saved::LevelPassed(1).get(Engine::current()), 2);

    // Doubling pays the same reward a second time. With a reward of 600 the wallet goes from 1000
    // to 1600 and then to 2200, and the level's value shows 1200.
    scene.gm->Rewarded_DoubleReward();
    scene.seconds(2.1);
    EXPECT_EQ(scene.gm->levelCompleteValue.get()->text, std::to_string(2 * reward));
    EXPECT_EQ(saved::Currency.get(Engine::current()), 1000 + 2 * reward);
    EXPECT_EQ(saved::DoubleReward.get(Engine::current()), 1);
}

TEST(GameManager, TheWalletStopsAtTheLargest32BitAmountInsteadOfWrapping) {
    // The first amount leaves room for 48, so even the smallest reward of 500 would go 452 past
    // the limit. The second has no room at all.
    for (int32_t before : {INT32_MAX - 48, INT32_MAX}) {
        SCOPED_TRACE(before);
        LevelScene scene;
        scene.start();
        saved::Currency.set(Engine::current(), before);
        scene.gm->LevelComplete();
        // Long enough for both the payment and the count on screen to finish.
        scene.seconds(4.2);
        EXPECT_EQ(saved::Currency.get(Engine::current()), INT32_MAX);
        EXPECT_EQ(scene.gm->totalCurrencyValue.get()->text, std::to_string(INT32_MAX));
        saved::ThisReward.set(Engine::current(),
                              INT32_MAX);  // a damaged save: doubling it may not wrap either
        scene.gm->Rewarded_DoubleReward();
        scene.seconds(2.1);
        EXPECT_EQ(saved::Currency.get(Engine::current()), INT32_MAX);
        EXPECT_EQ(scene.gm->levelCompleteValue.get()->text, std::to_string(INT32_MAX));
    }
}

TEST(GameManager, TheCompletedLevelReachesTheFileOnlyWithItsReward) {
    // mkdtemp writes the folder's real name over the X's, so this must be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/carpark-outcome-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    const auto file = folder / Store::kFileName;
    LevelScene scene;
    // The file store has to be in place before Mode and Level are saved, so that they land in it.
    scene.engine.useStore(std::make_unique<Store>(file));
    saved::Mode.set(Engine::current(), 1);
    saved::Level.set(Engine::current(), 2);
    scene.start();
    scene.gm->LevelComplete();
    scene.seconds(1.0);
    EXPECT_EQ(saved::LevelPassed(1).get(Engine::current()), 2);  // the run sees it at once...
    // A second Store on the same path reads what is on disk, not what the running engine holds in
    // memory. Saving the unlock and the reward together means that a run cut short between them
    // can't keep one without the other.
    EXPECT_EQ(Store(file).getInt("LevelPassed1"), 0);            // ...the file only with the reward
    scene.seconds(1.1);
    const Store saved(file);
    EXPECT_EQ(saved.getInt("LevelPassed1"), 2);
    // The wallet starts empty here, so it must equal the reward exactly.
    EXPECT_EQ(saved.getInt("Currency"), saved::ThisReward.get(Engine::current()));
    EXPECT_GE(saved.getInt("Currency"), 500);
    std::filesystem::remove_all(folder);
}

TEST(GameManager, SavedNumbersOutOfRangePlayTheNearestLevelWithoutOverflow) {
    struct Case {
        int32_t mode, level, car;
        int playedMode, playedLevel, playedCar;
    };
    // The extremes would overflow in plain arithmetic: INT32_MIN - 1, for example, when a level
    // number is turned into an index. Too large a mode becomes 5 with that mode's last level, too
    // small a one becomes mode 1 with level 1, and a car number outside the range ends as car 0.
    const Case cases[] = {
        {INT32_MAX, INT32_MAX, INT32_MAX, 5, kFixtureLevels[4], 0},
        {INT32_MIN, INT32_MIN, INT32_MIN, 1, 1, 0},
        {0, 0, -1, 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        LevelScene scene;
        saved::Mode.set(Engine::current(), c.mode);
        saved::Level.set(Engine::current(), c.level);
        saved::PlayerCar.set(Engine::current(), c.car);
        scene.start();
        const GameManager::LevelInPlay played = scene.gm->levelInPlay();
        EXPECT_EQ(played.mode, c.playedMode);
        EXPECT_EQ(played.level, c.playedLevel);
        EXPECT_EQ(played.car, c.playedCar);
        EXPECT_TRUE(scene.gm->modeData[static_cast<std::size_t>(c.playedMode - 1)]
                        .levelParent.get()
                        ->childAt(static_cast<std::size_t>(c.playedLevel - 1))
                        ->switchedOn());
        const auto& errors = logger().errorLines();
        // The line must name both the saved and the played level, and may stand anywhere in the
        // log, since the mode and the car are out of range too.
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const std::string& line) {
            return line.find("saved level " + std::to_string(c.level) +
                             " is out of range; playing " + std::to_string(c.playedLevel)) !=
                   std::string::npos;
        }));
        scene.gm->LevelComplete();
        scene.seconds(2.1);  // the unlock and the reward speak of the saved numbers, unharmed
        EXPECT_GE(saved::ThisReward.get(Engine::current()), 500);
    }
}

// The fixture's modes have 3, 2, 2, 2 and 2 levels: the counts come from the level records.
TEST(GameManager, NextLevelCrossesModesAndEndsTheCampaign) {
    struct Case {
        int mode, level;
        int nextMode, nextLevel;
    };
    // Level 3 is the last of mode 1, so 1/3 leads to 2/1. The campaign ends with 4/2, which stays
    // where it is instead of going on to mode 5. Mode 5 stands apart: 5/1 stays too, although a
    // second level exists.
    const Case cases[] = {{1, 2, 1, 3}, {1, 3, 2, 1}, {3, 2, 4, 1},
                          {4, 1, 4, 2}, {4, 2, 4, 2}, {5, 1, 5, 1}};
    for (const auto& c : cases) {
        LevelScene scene;
        scene.start();
        // Saved after start(), because LoadNextLevel goes by the saved numbers and not by the
        // level that was set up.
        saved::Mode.set(Engine::current(), c.mode);
        saved::Level.set(Engine::current(), c.level);
        scene.gm->LoadNextLevel();
        EXPECT_EQ(saved::Mode.get(Engine::current()), c.nextMode) << c.mode << "/" << c.level;
        EXPECT_EQ(saved::Level.get(Engine::current()), c.nextLevel) << c.mode << "/" << c.level;
    }
}

TEST(GameManager, SkipMovesOnWithinEveryModeAndPastTheLastLevelAsTheNextLevelStepDoes) {
    // Unlike LoadNextLevel, a skip does move from 5/1 to 5/2. At a mode's end the two agree: 2/2
    // leads to 3/1, and 5/2 stays.
    const std::tuple<int, int, int, int> cases[] = {
        {2, 1, 2, 2}, {2, 2, 3, 1}, {5, 1, 5, 2}, {5, 2, 5, 2}};
    for (auto [mode, level, nextMode, nextLevel] : cases) {
        SCOPED_TRACE(std::to_string(mode) + "/" + std::to_string(level));
        LevelScene scene;
        scene.start();
        saved::Mode.set(Engine::current(), mode);
        saved::Level.set(Engine::current(), level);
        // Starting from 1 makes the change visible: skipping level 2 must raise it to 2, as if the
        // level had been passed.
        saved::LevelPassed(mode).set(Engine::current(), 1);
        scene.gm->Rewarded_SkipLevel();
        EXPECT_EQ(saved::Mode.get(Engine::current()), nextMode);
        EXPECT_EQ(saved::Level.get(Engine::current()), nextLevel);
        EXPECT_EQ(saved::LevelPassed(mode).get(Engine::current()), level);
        EXPECT_EQ(saved::LevelSkipped.get(Engine::current()), 1);
    }
}

TEST(GameManager, TwoEnginesKeepTheirOwnLevelManagerAndFlags) {
    LevelScene first;
    first.start();
    // The flag is written through the class but belongs to the current engine, so the second scene
    // must still find it false.
    GameManager::levelComplete = true;
    {
        LevelScene second;  // its engine is current while it lives
        second.start();
        EXPECT_EQ(GameManager::Instance.get(), second.gm);
        EXPECT_FALSE(GameManager::levelComplete);
        EXPECT_EQ(UIAnimatorGame::Instance.get()->object().engine().clock().frame,
                  second.engine.clock().frame);
    }
    // With the second scene gone, the first engine is current again, and its manager and its flag
    // are back unchanged.
    EXPECT_EQ(GameManager::Instance.get(), first.gm);
    EXPECT_TRUE(GameManager::levelComplete);
    EXPECT_EQ(&UIAnimatorGame::Instance.get()->object().engine(), &first.engine);
}

TEST(GameManager, StoreLinkDropsWhiteSpaceFromTheProductName) {
    LevelScene scene;
    ProjectSettings settings;
    // A space and a tab inside one gap, and a plain space in the other, must all vanish from the
    // link.
    settings.application.productName = "Car \tPark Pro";
    scene.engine.application() = Application(settings);
    scene.gm->TaskOnClick("com.example.game");
    EXPECT_EQ(scene.engine.application().openedLinks().back(),
              settings.storeAddress +
                  "/store/apps/details?id=com.example.game&referrer=utm_source=CarParkPro");
}

}  // namespace
