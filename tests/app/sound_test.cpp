// The game heard through the desktop front end's sound (SDL's silent driver stands in for a sound
// card): every clip the scenes name has a sound of the build's, and a level plays its music and
// the car's engine as voices of the mixer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "audio/mixed_output.h"
#include "desktop/desktop_front_end.h"
#include "engine/engine.h"
#include "level/parking_sensor_beeps.h"
#include "level_run.h"
#include "log/log.h"
#include "scene/headless_run.h"
#include "types/codec.h"
#include "vehicle/car_controller.h"

namespace carpark {
namespace {

// The two literals are joined by the compiler, so the macro has to expand to a quoted string.
const std::filesystem::path kScenes = CARPARK_SOURCE_DIR "/scenes";

// Finds clips through the registered fields of the components rather than a fixed list. A field is
// read if its declared type name is the clip codec's, and a value that is not a JSON object, such
// as null, adds no name.
std::set<std::string> clipNames(Engine& engine) {
    std::set<std::string> names;
    for (Component* c : engine.findAll<Component>(true))
        for (const FieldInfo& field : c->type().fields)
            if (field.typeName == Codec<AudioClip>::name())
                if (const json clip = field.read(static_cast<const Component*>(c));
                    clip.is_object())
                    names.insert(clip["name"].get<std::string>());
    return names;
}

TEST(Sound, EveryClipTheScenesNameHasASound) {
    ClipLibrary library(findClipsFolder(kScenes));
    ASSERT_FALSE(library.folder().empty()) << "the build wrote no clips folder";
    std::set<std::string> names;
    RunOptions options;
    options.scenes = kScenes;
    // Scenes 0 to 2 are loaded in a fresh run each, so the names come from that scene's own
    // engine.
    for (int scene = 0; scene < 3; ++scene) {
        HeadlessRun run(options, {});
        run.loader().loadNow(scene);
        names.merge(clipNames(run.engine()));
    }
    // Guards the loop below: if the field search stopped finding clips, the set would be empty and
    // that loop would pass without checking anything.
    for (const char* used : {"EngineLoop", "GameMusic", "Fail", "menu_music", "button_click"})
        EXPECT_TRUE(names.count(used)) << used << " is not named by the scenes any more";
    for (const std::string& name : names) {
        const auto clip = library.find(name);
        // Has to be an ASSERT, because the next line dereferences the clip.
        ASSERT_TRUE(clip) << name;
        EXPECT_GT(clip->seconds(), 0.05) << name;
    }
}

TEST(Sound, ALevelPlaysItsMusicAndTheEngineThroughTheDevice) {
    // SDL reads this variable when it opens its audio, so it has to be set before
    // DesktopSound::open.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    DesktopFrontEnd frontEnd(nullptr, DesktopSound::open(findClipsFolder(kScenes)));
    SoundDevice* device = frontEnd.sound();
    LevelRunOptions options;
    options.scenes = kScenes;
    // The run is given a bare pointer. The front end is declared before the run and so is
    // destroyed after it.
    options.frontEnd = &frontEnd;
    options.mode = 2;
    options.level = 1;
    options.autopilot = true;
    LevelRun run(options);
    int framesHeard = 0, frames = 0;
    // Called back while play() runs. A failed ASSERT in here leaves the callback alone, not the
    // test, so the level drives on.
    run.watchFrames([&] {
        Engine& engine = run.engine();
        auto* output = dynamic_cast<MixedOutput*>(AudioSystem::of(engine).output());
        ASSERT_TRUE(output);
        const AudioSource* engineLoop =
            engine.findByPath("/AudioManager/Engine")->component<AudioSource>();
        const AudioSource* music =
            engine.findByPath("/AudioManager/Music")->component<AudioSource>();
        ++frames;
        // A frame counts as heard if both voices are playing, so equal totals at the end mean that
        // neither dropped out in a watched frame.
        if (device->mixer().playing(output->voiceOf(*engineLoop)) &&
            device->mixer().playing(output->voiceOf(*music)))
            ++framesHeard;
    });
    const LevelReport report = run.play();
    EXPECT_EQ(report.outcome, LevelOutcome::complete);
    EXPECT_TRUE(report.errors.empty()) << report.errors.front();
    // Keeps the comparison below from passing as 0 equals 0.
    EXPECT_GT(frames, 100);
    EXPECT_EQ(framesHeard, frames);
}

// Backing slowly onto the cone behind the start of the first driving-school level: the sensor
// is silent far off, then beeps through the mixer, each beep a new voice of the sensor's
// source, closer together as the car nears the cone.
TEST(Sound, TheParkingSensorBeepsFasterAsTheCarBacksOntoAnObstacle) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    DesktopFrontEnd frontEnd(nullptr, DesktopSound::open(findClipsFolder(kScenes)));
    SoundDevice* device = frontEnd.sound();
    LevelRunOptions options;
    options.scenes = kScenes;
    options.frontEnd = &frontEnd;
    options.mode = 1;
    options.level = 1;
    LevelRun run(options);
    struct Beep {
        double time;
        float distance;
    };
    std::vector<Beep> beeps;
    VoiceId lastVoice = 0;
    run.watchFrames([&] {
        Engine& engine = run.engine();
        CarController& car = activeCar(engine);
        car.setGear(Gear::reverse);
        // A quarter throttle below 0.8 and none above it holds the car to a creep. The speed is
        // compared without its sign because the car is in reverse.
        car.setInputs({.throttle = std::abs(car.forwardSpeed()) < 0.8f ? 0.25f : 0.0f});
        auto* output = dynamic_cast<MixedOutput*>(AudioSystem::of(engine).output());
        ASSERT_TRUE(output);
        SceneObject* sensor = engine.findByPath("/AudioManager/Sensor");
        const VoiceId voice = output->voiceOf(*sensor->component<AudioSource>());
        // One beep lasts several frames but keeps its voice, so it is recorded once, on the first
        // frame its new voice is seen playing.
        if (voice && voice != lastVoice && device->mixer().playing(voice))
            beeps.push_back({engine.clock().gameTime,
                             sensor->component<ParkingSensorBeeps>()->obstacleDistance});
        lastVoice = voice;
    });
    // The report is dropped: how the level ends does not matter here, just the beeps gathered on
    // the way.
    run.play();
    ASSERT_GT(beeps.size(), 6u);
    // The starting values make an empty band fail: with no far beep the gap stays 0, not above
    // 0.4, and with no near beep it stays 1e9, not below 0.15.
    double farGap = 0.0, nearGap = 1e9;
    for (std::size_t k = 1; k < beeps.size(); ++k) {
        EXPECT_LE(beeps[k].distance, 1.5f) << "a beep with nothing within range";
        // The gap is filed under the distance of the later beep of the pair. Beeps from 0.3 to 1.0
        // count in neither band.
        const double gap = beeps[k].time - beeps[k - 1].time;
        if (beeps[k].distance > 1.0f) farGap = std::max(farGap, gap);
        if (beeps[k].distance < 0.3f) nearGap = std::min(nearGap, gap);
    }
    EXPECT_GT(farGap, 0.4);
    EXPECT_LT(nearGap, 0.15);
}

}  // namespace
}  // namespace carpark
