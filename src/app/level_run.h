// One level of the gameplay scene, played headless in an engine of its own: the level command,
// the check of every level and the game's own play all run levels through it. A run boots the
// scene "Game" with the mode, level and car in the store, optionally hands the car to the
// autopilot, and runs frames until the level manager's phase is an outcome (complete, failed,
// timed out): the game alone says how a level ended. Runs on threads of their own go side by
// side: each engine keeps its own unique components, flags and error lines.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ref.h"
#include "math/math.h"
#include "scene/headless_run.h"
#include "vehicle/route.h"

namespace carpark {

class CarController;
class SceneObject;

// An empty data folder: a fresh store in memory.
struct LevelRunOptions : RunOptions {
    int mode = 0;   // written to the store as "Mode" (with "PlayerCar" 0); 0: as saved, else 1
    int level = 0;  // likewise "Level"
    bool autopilot = false;
    // Called before each frame of a drawn run (its frames have a render stage and show in the
    // open window); returning false ends the run as time up. Null: a headless run.
    std::function<bool(Engine&)> beforeShownFrame;
};

enum class LevelOutcome { complete, failed, timerFailed, timeUp };
std::string_view outcomeName(
    LevelOutcome outcome);  // "complete", "failed", "timer failed", "time up"

struct LevelReport {
    int mode = 0, level = 0, car = 0;
    int levelTime = 0;  // s on the level's countdown; 0 for an untimed level
    LevelOutcome outcome = LevelOutcome::timeUp;
    double seconds = 0.0;  // game time from the start to the outcome
    int hazardContacts = 0;
    int reward = 0;            // "ThisReward" when the level completed, else 0
    int checkpoints = 0;       // in the car's checkpoint chain; 0 without one
    int checkpointsTaken = 0;  // of the chain's points, from its first, taken in the chain's order
    std::vector<std::string> errors;  // the error log's lines from the run

    // Completed as a player would see it: without touching a hazard, through the whole
    // checkpoint chain in order, and without an error. Completion in time is the game's own
    // rule: its countdown ends a level that is not finished in time.
    bool passed() const {
        return outcome == LevelOutcome::complete && hazardContacts == 0 &&
               checkpointsTaken == checkpoints && errors.empty();
    }
};

// "complete in 12.3 s, 0 hazard contacts, reward 734".
std::string summary(const LevelReport& report);

// What the car met on the way: a contact's first point and the other object's tag.
struct Touch {
    Vec3 position{0.0f};
    std::string tag;
    bool hazard = false;
};

struct LevelTrace {
    Route route;             // the autopilot's, or the live route source's
    std::vector<Vec3> path;  // where the car went, a point every few centimetres
    std::vector<Touch> touches;
    std::vector<Ref<SceneObject>> pointsEntered;  // checkpoints ("point" tag), in entry order
};

class LevelRun {
public:
    // Boots the level; throws std::runtime_error when the scenes cannot give one.
    explicit LevelRun(const LevelRunOptions& options);
    // The level the running engine has just loaded (the menu asked for it): played there, on
    // its store, from its next frame.
    LevelRun(Engine& engine, const LevelRunOptions& options);
    ~LevelRun();
    LevelRun(const LevelRun&) = delete;
    LevelRun& operator=(const LevelRun&) = delete;

    using Narrate = std::function<void(const std::string&)>;
    // Plays to the outcome. `narrate` hears the start and the countdown once per ten seconds.
    LevelReport play(const Narrate& narrate = {});
    // The same in steps, for a caller that must not block between frames: begin sets the level
    // up, each advance runs one frame and says false once the level has ended, finish reports.
    void begin(const Narrate& narrate = {});
    bool advance(const Narrate& narrate = {});
    LevelReport finish();

    // `watcher` runs after every frame of play, once the level has started.
    void watchFrames(std::function<void()> watcher) { watcher_ = std::move(watcher); }

    Engine& engine() const { return *engine_; }
    const LevelTrace& trace() const { return trace_; }

private:
    void frame();
    void startLevel();
    std::optional<LevelOutcome> outcomeNow() const;
    void record();
    void narrateCountdown(const Narrate& narrate);
    void countCheckpoints();

    LevelRunOptions options_;
    std::unique_ptr<HeadlessRun> run_;
    Engine* engine_ = nullptr;  // the run's
    LevelReport report_;
    LevelTrace trace_;
    std::function<void()> watcher_;
    Ref<CarController> car_;
    float countdown_ = 0.0f;
    double start_ = 0.0, realStart_ = 0.0;  // the clock's game and real time at the start
    std::optional<LevelOutcome> outcome_;
};

// Writes the mode and level of `options` to the store, or makes sure a saved one is there.
void chooseLevel(Engine& engine, const LevelRunOptions& options);
// Loads the scene "Game" of `scenes`; throws std::runtime_error when the build list has none.
void bootGame(HeadlessRun& run, const std::filesystem::path& scenes);

// The number of levels of each mode, from the gameplay scene's level manager.
std::vector<int> levelCounts(const LevelRunOptions& options);
// Every load error of the gameplay scene and of the level files it reads.
std::vector<std::string> gameSceneErrors(const LevelRunOptions& options);

}  // namespace carpark
