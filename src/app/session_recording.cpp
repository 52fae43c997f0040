/*
 * Writes a play session as a scenario script while it happens. The constructor puts down the
 * starting state: seed, frame rate, stored values, boot, data fingerprints and window size. After
 * that every input goes through write(), which first puts out the number of frames run since the
 * last line, so inputs keep their place between frames. frameDone() has to be called once a frame
 * to keep that count, and finish() comes last, adding the closing expectations and reporting a
 * file that could not be written.
 */
#include "session_recording.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "core/scene_object.h"
#include "engine/engine.h"
#include "level/saved_keys.h"
#include "scenario/game_data_check.h"
#include "scenario/reference.h"
#include "store/store.h"
#include "types/codec.h"

namespace carpark {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolder = "recordings";
constexpr const char* kSuffix = ".scn";

// Shortest decimals that read back as the same floats.
std::string number(float v) {
    return json(shortestDecimal(v)).dump();
}

std::string vec(Vec2 v) {
    return number(v.x) + " " + number(v.y);
}

// A stored key the scenario language can spell as a word and in a REF.
bool spellable(const std::string& key) {
    // These characters separate words or have a meaning of their own in a script line or a REF:
    // "best time" is refused for its space, "a.b" for its dot.
    return !key.empty() && key.find_first_of(" \t.[]#\"") == std::string::npos;
}

// Quoted as a JSON string, a text with line breaks still takes one line. Bytes that are not valid
// UTF-8 are replaced, where the default handling would throw.
std::string text(const std::string& s) {
    return json(s).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string utcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "session-%Y%m%d-%H%M%S", &utc);
    return stamp;
}

// Stamped names run from year to second, so sorting by name puts the older stamps first.
void keepNewest(const fs::path& folder, std::size_t kept) {
    std::vector<fs::path> recordings;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().extension() == kSuffix)
            recordings.push_back(entry.path());
    std::sort(recordings.begin(), recordings.end());
    // Adding on the left avoids an unsigned subtraction that would wrap when there are fewer files
    // than may be kept. With 5 files and 3 kept, entries 0 and 1 go; with 2 files, none. A file
    // that cannot be removed is passed over.
    for (std::size_t k = 0; k + kept < recordings.size(); ++k) fs::remove(recordings[k], error);
}

}  // namespace

fs::path recordingFile(const fs::path& dataDir, const std::optional<fs::path>& asked) {
    const fs::path folder = dataDir / kFolder;
    fs::create_directories(folder);
    fs::path file = asked.value_or(folder / (utcStamp() + kSuffix));
    // Only a made-up name steps aside for an existing file, with -2, -3 and so on; an asked path
    // is returned unchanged.
    for (int k = 2; !asked && fs::exists(file); ++k)
        file = folder / (utcStamp() + "-" + std::to_string(k) + kSuffix);
    // A new file in the folder counts among the kept ones: room is made for it now.
    const bool inFolder = fs::absolute(file).parent_path() == fs::absolute(folder);
    keepNewest(folder, inFolder ? kKeptRecordings - 1 : kKeptRecordings);
    return file;
}

// The frame rate must not be 0, as frameDone() divides by it. The stored values are written ahead
// of boot, so a replay has them in place when the game starts.
SessionRecording::SessionRecording(const fs::path& file, const RunOptions& options,
                                   const Store& store, int width, int height)
    : file_(file), out_(file), fps_(options.fps) {
    if (!out_) throw std::runtime_error("cannot write the recording " + file.string());
    out_ << "# A session recorded in a window; carpark run replays it.\n"
         << "seed " << options.seed << "\nfps " << options.fps << "\n";
    for (const auto& [key, kind] : store.entries()) {
        // A key that cannot be spelled leaves a comment line, so the script stays readable and
        // shows what it lacks.
        if (!spellable(key)) {
            out_ << "# the stored key " << text(key) << " cannot be written here\n";
            continue;
        }
        if (kind == Store::Kind::integer)
            out_ << "store int " << key << " " << store.getInt(key) << "\n";
        else if (kind == Store::Kind::real)
            out_ << "store float " << key << " " << number(store.getFloat(key)) << "\n";
        else
            out_ << "store string " << key << " " << text(store.getString(key)) << "\n";
    }
    out_ << "boot\n";
    for (const auto& [name, fingerprint] : gameDataFingerprints(options.scenes))
        if (name.find_first_of(" \t#\"") == std::string::npos)
            out_ << "data " << name << " " << fingerprint << "\n";
    resized(width, height);
}

void SessionRecording::write(const std::string& line) {
    // After three frames without input, a key press gives "frames 3" and then the key line. Inputs
    // within the same frame follow each other with no frames line between them.
    if (pendingFrames_ > 0) out_ << "frames " << pendingFrames_ << "\n";
    pendingFrames_ = 0;
    out_ << line << "\n";
}

void SessionRecording::pressed(SceneObject& control, Vec2 offset, Vec2 size) {
    write("pointer down " + control.path() + " " + vec(offset) + " " + vec(size));
}

void SessionRecording::dragged(SceneObject& control, Vec2 offset, Vec2 size) {
    write("pointer move " + control.path() + " " + vec(offset) + " " + vec(size));
}

// Has the form of a press or a drag, path, offset and size, with the word over or off after the
// path.
void SessionRecording::released(SceneObject& control, bool over, Vec2 offset, Vec2 size) {
    write("pointer up " + control.path() + (over ? " over " : " off ") + vec(offset) + " " +
          vec(size));
}

void SessionRecording::keyPressed(const std::string& key) {
    write("key " + text(key));
}

void SessionRecording::shifted(Gear gear) {
    write("gear " + std::string(gearName(gear)));
}

void SessionRecording::drove(const CarInputs& inputs) {
    write("drive " + number(inputs.throttle) + " " + number(inputs.steer) + " " +
          number(inputs.brake));
}

void SessionRecording::resized(int width, int height) {
    write("resized " + std::to_string(width) + " " + std::to_string(height));
}

// `expect REF == VALUE` as the REF stands now; nothing when it names nothing (no car).
void SessionRecording::check(Engine& engine, const std::string& ref) {
    // The value is resolved before write() is entered, so a REF that throws leaves no line and the
    // pending frames stay counted for the next one.
    try {
        write("expect " + ref + " == " +
              resolve(engine, ref, {})
                  .view.value.dump(-1, ' ', false, json::error_handler_t::replace));
    } catch (const std::exception&) {  // a REF naming nothing: the car head throws its own
    }
}

void SessionRecording::frameDone(Engine& engine) {
    ++pendingFrames_;
    // At 60 frames a second the car's position is checked after frames 60, 120 and so on. The
    // pending count is raised first, so the expectation lands behind the frame it describes.
    if (++frames_ % fps_ == 0) check(engine, "car.position");
    // Lines written so far are handed to the file every frame, so a session that breaks off keeps
    // them.
    out_.flush();
}

void SessionRecording::finish(Engine& engine) {
    // The wallet is checked even while nothing has been stored under it yet.
    const std::string wallet = "store.int.Currency";
    for (const std::string& ref : std::initializer_list<std::string>{
             "time.frame", "time.game", "scene.name", "GameManager.phase", "car.position", wallet})
        check(engine, ref);
    // Indexed by the kind's number, so the words must stay in the order of Store::Kind.
    static const char* kKinds[] = {"int", "float", "string"};
    for (const auto& [key, kind] : engine.store().entries()) {
        const std::string ref = "store." + std::string(kKinds[static_cast<int>(kind)]) + "." + key;
        // The device's date is the replay's own, not the recording's.
        if (spellable(key) && ref != wallet && key != saved::Time.name) check(engine, ref);
    }
    // The first check that resolves has already put out the pending frames. If none did, this
    // comment line makes write() do it, so the last frames are not lost.
    if (pendingFrames_ > 0) write("# the end");
    out_.flush();
    // A stream stays failed after a failed write, so this one test covers all the lines before it.
    if (!out_) throw std::runtime_error("cannot write the recording " + file_.string());
}

}  // namespace carpark
