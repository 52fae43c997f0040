// A gameplay scene in miniature for the level tests: panels, five modes of a few levels each
// (kFixtureLevels), one car, the labels, and the tuner.
#pragma once
#include "engine/engine.h"
#include "level/game_manager.h"
#include "level/game_tunner.h"
#include "level/saved_keys.h"
#include "level/ui_animator_game.h"
#include "log/log.h"

namespace carpark::testing {

// One entry per mode, each the number of levels in it; the first mode has one more than the
// others.
inline constexpr int kFixtureLevels[] = {3, 2, 2, 2, 2};

struct LevelScene {
    // Builds the scene but does not start it, so a test can still change the fields or the saved
    // values before calling start(). levelTime goes to every level alike.
    explicit LevelScene(int levelTime = 90, bool withTuner = true, bool timerOn = true) {
        logger().clear();
        if (withTuner) {
            auto& tuner = engine.createObject("Tuner").addComponent<GameTunner>();
            tuner.isTimerOn = timerOn;
        }
        auto& ui = engine.createObject("UI");
        auto& animator = ui.addComponent<UIAnimatorGame>();
        // The loop goes over the addresses of the animator's own fields, so assigning through the
        // pointer wires each panel. The panels begin switched off; one found on was opened by the
        // code under test.
        for (auto* panel : {&animator.playPanel, &animator.pausePanel, &animator.failPanel,
                            &animator.timerFailPanel, &animator.completePanel, &animator.infoPanel,
                            &animator.controlPanel, &animator.ratePanel}) {
            auto& o = engine.createObject("Panel", &ui);
            o.setSwitchedOn(false);
            *panel = &o;
        }
        // The info panel carries a Text itself as well as one on its child. hint points at the
        // child's, so words written to the panel's own Text do not show up there.
        animator.infoPanel.get()->addComponent<Text>();
        auto& hintLabel = engine.createObject("Text", animator.infoPanel.get());
        hint = &hintLabel.addComponent<Text>();

        auto& manager = engine.createObject("GameManager", nullptr, true);
        gm = &manager.addComponent<GameManager>();
        for (int count : kFixtureLevels) {
            auto& levels = engine.createObject("Levels", &manager);
            ModeData mode;
            mode.levelParent = &levels;
            mode.startPointName = "Start";
            for (int i = 0; i < count; ++i) {
                auto& level = engine.createObject("Level", &levels);
                // Start points are 10 m apart, so a position tells which level was used: level 2
                // starts at (10, 0, 5).
                engine.createObject("Start", &level)
                    .transform()
                    .setPosition(Vec3(10.0f * static_cast<float>(i), 0, 5));
                level.setSwitchedOn(false);
                mode.levelData.push_back({levelTime, {1500}});
            }
            gm->modeData.push_back(mode);
        }
        auto& car = engine.createObject("Car", &manager);
        car.setSwitchedOn(false);
        gm->playerCars.push_back(&car);
        auto& timerDisplay = engine.createObject("Timer", &manager);
        gm->timerText = &engine.createObject("Label", &timerDisplay).addComponent<Text>();
        // A placeholder no countdown would show, so a test can tell whether the label was ever
        // written.
        gm->timerText.get()->text = "--:--";
        gm->levelCompleteValue = &engine.createObject("Reward", &manager).addComponent<Text>();
        gm->totalCurrencyValue = &engine.createObject("Wallet", &manager).addComponent<Text>();
        for (int i = 0; i < 3; ++i)
            gm->level21_Objects.push_back(&engine.createObject("Special", &manager));
        // A scene starts in mode 1 at level 2 unless the test overwrites these before start().
        saved::Mode.set(Engine::current(), 1);
        saved::Level.set(Engine::current(), 2);
    }
    void start() {
        engine.bringToLife(gm->object());
        engine.runFrame(1.0 / 60);
    }
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) engine.runFrame(1.0 / 60);
    }
    // Goes through the shared Instance, so it can be used only once the animator has registered
    // itself there.
    UIAnimatorGame& panels() { return *UIAnimatorGame::Instance.get(); }
    std::string timer() { return gm->timerText.get()->text; }

    // Owns everything gm and hint point at; both are valid only as long as this scene lives.
    Engine engine;
    GameManager* gm = nullptr;
    Text* hint = nullptr;
};

}  // namespace carpark::testing
