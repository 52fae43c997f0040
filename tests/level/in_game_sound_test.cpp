/*
 * Drives the sound manager, the flame jet and two trigger components directly and checks what each
 * one leaves on the objects around it. Each test builds its own engine, wires the components by
 * hand and moves time on by running frames, so a delay comes out as a count of frames. The trigger
 * callbacks are called by the test itself, with no colliders moved into each other. Saved values
 * are written through the current engine, so a test sets them after its scene exists and before
 * start().
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "level/game_audio_manager.h"
#include "level/saved_keys.h"
#include "level/scene_triggers.h"
#include "log/log.h"
#include "physics/collider.h"
#include "props/motion.h"
#include "render/renderer.h"

using namespace carpark;

namespace {

// The added 0.5 rounds to the nearest whole frame: 2.5 s gives 150 frames, and a product that
// lands just under a whole number loses none.
void runSeconds(Engine& engine, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) engine.runFrame(1.0 / 60);
}

struct AudioScene {
    Engine engine;
    Game_AudioManager* manager = nullptr;
    AudioSource* music = nullptr;
    AudioSource* effects = nullptr;

    // The fields are filled in before bringToLife, so the manager has both sources and its clips
    // when it starts.
    void start() {
        auto& o = engine.createObject("Audio", nullptr, true);
        music = &o.addComponent<AudioSource>();
        effects = &o.addComponent<AudioSource>();
        manager = &o.addComponent<Game_AudioManager>();
        manager->soundsAudio = music;
        manager->fxAudio = effects;
        manager->gameMusic = {"music", 0.0f};
        manager->failSound = {"fail", 2.0f};
        manager->victorySound = {"win", 2.0f};
        engine.bringToLife(o);
        engine.runFrame(1.0 / 60);
    }
};

TEST(Game_AudioManager, FirstRunSetsDefaultVolumesWithoutSavingThem) {
    AudioScene scene;
    scene.start();
    EXPECT_FLOAT_EQ(scene.music->volume, 0.5f);
    EXPECT_FLOAT_EQ(scene.effects->volume, 1.0f);
    EXPECT_EQ(saved::FirstRun.get(Engine::current()), 1);
    EXPECT_EQ(saved::SVolume.get(Engine::current()), 0.0f);
    EXPECT_TRUE(scene.music->playing);
    EXPECT_TRUE(scene.music->loop);
    EXPECT_EQ(scene.music->clip.name, "music");
}

TEST(Game_AudioManager, LaterRunsTakeTheSavedVolumes) {
    AudioScene scene;
    saved::FirstRun.set(Engine::current(), 1);
    saved::SVolume.set(Engine::current(), 0.25f);
    scene.start();
    EXPECT_FLOAT_EQ(scene.music->volume, 0.25f);
    EXPECT_FLOAT_EQ(scene.effects->volume, 0.0f);  // never written: reads 0
}

TEST(Game_AudioManager, ANewEffectCutsOffTheOnePlaying) {
    AudioScene scene;
    scene.start();
    scene.manager->FailSoundEffects();
    // No frame runs between the two calls, so the 2 s fail clip cannot have ended by itself.
    scene.manager->WinSoundEffects();
    EXPECT_EQ(scene.effects->clip.name, "win");
    EXPECT_TRUE(scene.effects->playing);
}

TEST(Flame_Capsule_On_Off, BurnsThreeSecondsOutOfTen) {
    Engine engine;
    auto& jet = engine.createObject("Jet", nullptr, true);
    auto& flame = engine.createObject("Flame", &jet);
    jet.addComponent<Flame_Capsule_On_Off>().Flame_Particles = &flame;
    engine.bringToLife(jet);
    // The samples lie on both sides of the switches at 3, 10 and 13 s; the steps between them are
    // 1, 2.5, 6, 1 and 3 s.
    const std::pair<double, bool> timeline[] = {
        {1.0, true}, {3.5, false}, {9.5, false}, {10.5, true}, {13.5, false}};
    double now = 0.0;
    for (auto [at, burning] : timeline) {
        runSeconds(engine, at - now);
        now = at;
        EXPECT_EQ(flame.switchedOn(), burning) << at;
    }
}

struct TriggerScene {
    Engine engine;
    SceneObject& player = engine.createObject("Car");
    Collider& playerCollider = player.addComponent<BoxCollider>();
    TriggerScene() { player.setTag("Player"); }
};

TEST(DelayedTriggers, StartTheMotionAfterTheirWaitEvenWhenTheCarHasLeft) {
    TriggerScene scene;
    auto& volume = scene.engine.createObject("Volume");
    auto& motion = volume.addComponent<AnimationScriptPlane>();
    motion.setEnabled(false);
    auto& detection = volume.addComponent<Detection>();
    // The wait counts from the first contact and later contacts do not restart it. After these 50
    // steps 1.0 s has passed, after 45 more 1.9 s and after the last 10 2.1 s, so a wait of 2 s
    // ends between the last two checks. Counted from the last contact it would still be running.
    for (int step = 0; step < 50; ++step) {  // one second inside, then out
        detection.onTriggerOngoing(scene.playerCollider);
        scene.engine.runFrame(0.02);
    }
    EXPECT_FALSE(motion.enabled());
    for (int step = 0; step < 45; ++step) scene.engine.runFrame(0.02);
    EXPECT_FALSE(motion.enabled());
    for (int step = 0; step < 10; ++step) scene.engine.runFrame(0.02);
    EXPECT_TRUE(motion.enabled());
}

TEST(trans, SeeThroughWhileThePlayerIsInsideAndWhiteAfterwards) {
    TriggerScene scene;
    auto& wall = scene.engine.createObject("Wall");
    auto& renderer = wall.addComponent<Renderer>();
    auto red = std::make_shared<Material>();
    red->color = Color(1, 0, 0, 1);
    renderer.materials.push_back(red);
    auto& component = wall.addComponent<trans>();

    auto& stranger = scene.engine.createObject("Other").addComponent<BoxCollider>();
    component.onTriggerBegan(stranger);
    EXPECT_EQ(renderer.material()->renderQueue, Material::kShaderQueue);

    component.onTriggerBegan(scene.playerCollider);
    const Material& own = *renderer.material();
    EXPECT_EQ(own.color, trans::transColor);
    EXPECT_EQ(own.renderQueue, 3000);
    EXPECT_EQ(own.getInt("_DstBlend"), 10);
    EXPECT_TRUE(own.isKeywordEnabled("_ALPHAPREMULTIPLY_ON"));
    EXPECT_EQ(red->color, Color(1, 0, 0, 1));  // the shared material is untouched

    component.onTriggerEnded(scene.playerCollider);
    // Leaving puts the queue, keyword and depth writing back but not the colour: the wall keeps
    // transColor and does not return to red.
    EXPECT_EQ(renderer.material()->color, trans::transColor);
    EXPECT_EQ(renderer.material()->renderQueue, Material::kShaderQueue);
    EXPECT_FALSE(renderer.material()->isKeywordEnabled("_ALPHAPREMULTIPLY_ON"));
    EXPECT_EQ(renderer.material()->getInt("_ZWrite"), 1);
}

}  // namespace
