/*
 * Runs audio sources on an engine whose output only records calls: the fixture installs an output
 * that appends each play and stop, with the clip's name, to a list of strings. The tests move time
 * by passing whole or half seconds to runFrame, then compare a source's flags, its time and the
 * recorded list with what those frames should leave. The clip test at the end needs no engine and
 * reads clips straight from JSON.
 */
#include <gtest/gtest.h>

#include "audio/audio_source.h"
#include "types/codec.h"

namespace carpark {
namespace {

class RecordingOutput : public AudioOutput {
public:
    explicit RecordingOutput(std::vector<std::string>& events) : events_(events) {}
    void play(const AudioSource& s) override { events_.push_back("play " + s.clip.name); }
    void stop(const AudioSource& s) override { events_.push_back("stop " + s.clip.name); }

private:
    std::vector<std::string>& events_;
};

struct AudioFixture : ::testing::Test {
    std::vector<std::string> events;  // outlives the engine, whose sources stop as it goes
    Engine engine;
    // Members initialise in the order they are declared, so this has to stay below engine, which
    // it uses.
    AudioSource& fx = engine.createObject("Fx").addComponent<AudioSource>();
    AudioFixture() { AudioSystem::of(engine).setOutput(std::make_unique<RecordingOutput>(events)); }
};

TEST_F(AudioFixture, NewClipCutsOffTheOnePlaying) {
    fx.setClip({"fail", 2.0f});
    fx.Play();
    engine.runFrame(0.5);
    // The output logs the name held in s.clip at the moment of the call. Seeing "stop fail"
    // therefore shows that setClip stops the source before it stores the new clip.
    fx.setClip({"win", 3.0f});
    EXPECT_FALSE(fx.playing);
    fx.Play();
    EXPECT_TRUE(fx.playing);
    EXPECT_EQ(fx.time, 0.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"play fail", "stop fail", "play win"}));
}

TEST_F(AudioFixture, ListenerPauseSilencesWithoutLosingThePlace) {
    fx.setClip({"music", 10.0f});
    fx.Play();
    engine.runFrame(1.0);
    engine.listenerPaused = true;
    engine.runFrame(1.0);
    EXPECT_TRUE(fx.playing);
    EXPECT_FALSE(fx.audible());
    // Only the first frame counts: the second passes one second while paused, and the time stays
    // at 1.0.
    EXPECT_FLOAT_EQ(fx.time, 1.0f);
    engine.listenerPaused = false;
    EXPECT_TRUE(fx.audible());
    fx.volume = 0.0f;
    EXPECT_FALSE(fx.audible());
}

TEST_F(AudioFixture, ASourceThatPlaysThroughThePauseGoesOnWhileOthersHold) {
    AudioSource& music = engine.createObject("Music").addComponent<AudioSource>();
    music.setClip({"music", 10.0f});
    music.Play();
    fx.playsThroughPause = true;
    fx.setClip({"fail", 2.0f});
    fx.Play();
    engine.listenerPaused = true;
    engine.runFrame(1.0);
    EXPECT_TRUE(fx.audible());
    EXPECT_FLOAT_EQ(fx.time, 1.0f);
    EXPECT_FALSE(music.audible());
    EXPECT_FLOAT_EQ(music.time, 0.0f);
}

TEST_F(AudioFixture, ClipsEndOrLoopAtTheirLength) {
    AudioSource& music = engine.createObject("Music").addComponent<AudioSource>();
    music.clip = {"theme", 1.5f};
    music.loop = true;
    music.Play();
    fx.clip = {"click", 1.5f};
    fx.Play();
    fx.Play();  // a second start begins again
    engine.runFrame(1.0);
    engine.runFrame(1.0);
    EXPECT_FALSE(fx.playing);
    EXPECT_TRUE(music.playing);
    // Two frames of one second go past the 1.5 second length, so the looping source wraps to 2.0 -
    // 1.5 = 0.5, while the other one ends.
    EXPECT_FLOAT_EQ(music.time, 0.5f);
    AudioSource& none = engine.createObject("Silent").addComponent<AudioSource>();
    none.Play();
    EXPECT_FALSE(none.playing);
}

TEST(AudioClips, SceneFormIsANameOrANameWithLength) {
    // A bare name leaves the length at 0.
    EXPECT_EQ(Codec<AudioClip>::read(json("click")), (AudioClip{"click", 0.0f}));
    EXPECT_EQ(Codec<AudioClip>::read(json::parse(R"({"name": "win", "length": 2.5})")),
              (AudioClip{"win", 2.5f}));
    EXPECT_TRUE(Codec<AudioClip>::read(json(nullptr)).empty());
    EXPECT_THROW(Codec<AudioClip>::read(json::parse(R"({"name": "win", "length": -1})")),
                 ConversionError);
    EXPECT_THROW(Codec<AudioClip>::read(json(3)), ConversionError);
}

}  // namespace
}  // namespace carpark
