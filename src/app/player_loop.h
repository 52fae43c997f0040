// `carpark play`: the loop a player runs, headless, by a scripted player who taps the screens'
// buttons as a pointer would, and the autopilot, who drives. The run starts at build position
// 0 as the app does, and each scene it lands on has its own step: the start scene's answers
// the consent question yes when it is asked (a fresh install) and waits out the loading
// screen; the menu's goes home → garage (the saved car, or the first one) → mode → the next
// level to play; the gameplay scene's plays that level to its outcome and goes home. The loop
// ends back on the menu after one level, with the wallet.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "scene/headless_run.h"

namespace carpark {

class SceneObject;

class PlayerLoop {
public:
    using Narrate = std::function<void(const std::string&)>;

    // On the saved game of `options.dataDir`; throws when the scenes cannot be opened.
    PlayerLoop(const RunOptions& options, Narrate narrate);

    // Plays from the start scene to a level's outcome and home again; throws
    // std::runtime_error when a screen does not offer what the player needs.
    void run();

    Engine& engine() const { return run_.engine(); }

private:
    // A scene's step: acts until the scene hands over to another; false ends the loop.
    using SceneStep = bool (PlayerLoop::*)();

    bool playStart();
    bool playMenu();
    bool playGame();
    bool comeHome();

    // Runs frames until `done`; throws naming `what` once `seconds` of real time have passed.
    void runUntil(const std::function<bool()>& done, double seconds, const std::string& what);
    void frame();
    void tap(SceneObject* object, const std::string& what);
    void waitForScene(const std::string& name);
    std::string wallet() const;

    RunOptions options_;
    Narrate narrate_;
    HeadlessRun run_;
    std::map<std::string, SceneStep> steps_;
    bool levelPlayed_ = false;
};

}  // namespace carpark
