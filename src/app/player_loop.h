// `carpark play`: the loop a player runs, headless, by a scripted player who taps the screens'
// buttons as a pointer would, and the autopilot, who drives. Each scene the run lands on has
// its own step: the menu's goes home → garage (the saved car, or the first one) → mode → the
// next level to play; the gameplay scene's plays that level to its outcome and goes home. The
// loop ends back on the menu after one level, with the wallet. Another scene's step (the start
// scene's, say) joins the table in PlayerLoop's constructor.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace carpark {

class Engine;
class SceneLoader;
class SceneObject;

struct PlayerLoopOptions {
    std::filesystem::path scenes = "scenes";  // scene files and project.json
    std::filesystem::path dataDir;            // where the saved game lives
    uint64_t seed = 1;
    int fps = 60;
};

class PlayerLoop {
public:
    using Narrate = std::function<void(const std::string&)>;

    // Throws std::runtime_error when the scenes or the saved game cannot be opened.
    PlayerLoop(const PlayerLoopOptions& options, Narrate narrate);
    ~PlayerLoop();
    PlayerLoop(const PlayerLoop&) = delete;
    PlayerLoop& operator=(const PlayerLoop&) = delete;

    // Plays from the menu to a level's outcome and home again; throws std::runtime_error when
    // a screen does not offer what the player needs.
    void run();

    Engine& engine() { return *engine_; }

private:
    // A scene's step: acts until the scene hands over to another; false ends the loop.
    using SceneStep = bool (PlayerLoop::*)();

    bool playMenu();
    bool playGame();
    bool comeHome();

    void frame();
    // Runs frames until `done`; throws naming `what` once `seconds` of real time have passed.
    void runUntil(const std::function<bool()>& done, double seconds, const std::string& what);
    void tap(SceneObject* object, const std::string& what);
    void waitForScene(const std::string& name);
    std::string wallet() const;

    PlayerLoopOptions options_;
    Narrate narrate_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<SceneLoader> loader_;
    std::map<std::string, SceneStep> steps_;
    bool levelPlayed_ = false;
};

}  // namespace carpark
