// A session played in a window, written as it goes as a scenario script that replays it
// (README.md, "Session recordings"): the seed and frame rate, the store as it was at the start,
// `boot`, a fingerprint of each game data file, then per frame what the player's hands changed
// (pointers on controls by their paths, shortcut keys, the gear key, the car's inputs, the
// window's size) between `frames N` lines, a check of the car's position every second of
// frames, and at the end the outcome's checks: the frame count, the game seconds, the scene and
// the level's phase, every stored value (the wallet among them). Because the game runs on the
// virtual clock with its seed, the replay arrives at the same values bit for bit.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "hands/player_hands.h"
#include "scene/headless_run.h"

namespace carpark {

class Engine;
class Store;

inline constexpr int kKeptRecordings = 10;

// Where a session is recorded: the file asked for, else a new file named by the UTC time in the
// data folder's `recordings` folder. Either way the recordings folder then keeps only the
// newest kKeptRecordings sessions (by name, which is by time), counting the new one.
std::filesystem::path recordingFile(const std::filesystem::path& dataDir,
                                    const std::optional<std::filesystem::path>& asked);

class SessionRecording : public ControlsListener {
public:
    // Writes the start; `store` is the run's, before anything is loaded. Throws
    // std::runtime_error when the file cannot be written.
    SessionRecording(const std::filesystem::path& file, const RunOptions& options,
                     const Store& store, int width, int height);

    void pressed(SceneObject& control, Vec2 offset, Vec2 size) override;
    void dragged(SceneObject& control, Vec2 offset, Vec2 size) override;
    void released(SceneObject& control, bool over, Vec2 offset, Vec2 size) override;
    void keyPressed(const std::string& key) override;
    void shifted(Gear gear) override;
    void drove(const CarInputs& inputs) override;
    void resized(int width, int height) override;

    // After each frame the game ran.
    void frameDone(Engine& engine);
    // Closes the script with the outcome's checks.
    void finish(Engine& engine);

private:
    void write(const std::string& line);  // after the frames run since the last line
    void check(Engine& engine, const std::string& ref);

    std::filesystem::path file_;
    std::ofstream out_;
    int fps_;
    int pendingFrames_ = 0;
    int64_t frames_ = 0;
};

}  // namespace carpark
