/*
 * Checks the saved keys and the single GameTunner. Keys are plain names looked up in an engine's
 * store, and a new engine starts with an empty one. The tuner tests create several copies and
 * follow which of them Instance points at.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "level/game_tunner.h"
#include "level/saved_keys.h"

using namespace carpark;

namespace {

TEST(SavedKeys, FreshInstallReadsZeroes) {
    Engine engine;
    for (const auto& key : {saved::Mode, saved::Level, saved::PlayerCar, saved::Currency,
                            saved::LevelPassed(1), saved::LevelPassed(5)})
        EXPECT_EQ(key.get(engine), 0) << key.name;
    EXPECT_EQ(saved::SVolume.get(engine), 0.0f);
    EXPECT_EQ(saved::FXVolume.get(engine), 0.0f);
    EXPECT_EQ(saved::Reward.get(engine), "");
}

TEST(SavedKeys, FamiliesAppendPlainDecimalNumbers) {
    Engine engine;
    // Written through the key and read back by its raw name, so the stored names themselves are
    // pinned down; changing one would lose players' saved progress.
    saved::LevelPassed(2).set(engine, 7);
    saved::Car(0).set(engine, 1);
    EXPECT_EQ(engine.store().getInt("LevelPassed2"), 7);
    EXPECT_EQ(engine.store().getInt("Car0"), 1);
    EXPECT_EQ(saved::Car(10).name, "Car10");
}

TEST(GameTunner, FirstOneWinsAndSurvivesSceneLoads) {
    Engine engine;
    auto& first = engine.createObject("Tuner").addComponent<GameTunner>();
    engine.createObject("Tuner").addComponent<GameTunner>();
    EXPECT_EQ(GameTunner::Instance.get(), &first);
    engine.requestSceneChange({"Next", 1}, [] {});
    // The requested change happens while this frame runs; before it the old scene is still there.
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(GameTunner::Instance.get(), &first);
    EXPECT_EQ(engine.findAll<GameTunner>().size(), 1u);
}

TEST(GameTunner, ALaterCopyTakesOverOnceTheFirstIsGone) {
    Engine engine;
    auto& first = engine.createObject("Tuner").addComponent<GameTunner>();
    engine.destroy(first.object());
    // Lets the destruction take effect before the next copy is created.
    engine.runFrame(1.0 / 60);
    auto& next = engine.createObject("Tuner").addComponent<GameTunner>();
    EXPECT_EQ(GameTunner::Instance.get(), &next);
}

}  // namespace
