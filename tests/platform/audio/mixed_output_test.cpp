// An engine's sources heard through the mixer: each plays its clip from the clips folder and
// the voices follow the sources' volume, pitch, the listener pause and their lifetimes.
#include "audio/mixed_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "log/log.h"

namespace carpark {
namespace {

constexpr int kRate = 1000;

struct Heard : ::testing::Test {
    std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("clips-" + std::to_string(::getpid()));
    AudioMixer mixer{kRate};
    std::unique_ptr<ClipLibrary> clips;
    Engine engine;
    MixedOutput* output = nullptr;

    Heard() {
        std::filesystem::create_directories(folder);
        writeWav(folder / "hum.wav", {kRate, std::vector<float>(kRate, 0.5f)});
        clips = std::make_unique<ClipLibrary>(folder);
        auto made = std::make_unique<MixedOutput>(engine, mixer, *clips);
        output = made.get();
        AudioSystem::of(engine).setOutput(std::move(made));
        logger().clear();
    }
    ~Heard() override {
        AudioSystem::of(engine).setOutput(nullptr);
        std::filesystem::remove_all(folder);
    }

    AudioSource& source(const std::string& clip, bool loop = true) {
        AudioSource& s = engine.createObject("Source").addComponent<AudioSource>();
        s.clip = {clip, 0.0f};
        s.loop = loop;
        return s;
    }
    // The level heard over the next few samples, after the frame's changes have glided in.
    float heard() {
        std::vector<float> out(64);
        mixer.mix(out);
        mixer.mix(out);
        return out.back();
    }
};

TEST_F(Heard, VoicesFollowTheirSourcesEveryFrame) {
    AudioSource& hum = source("hum");
    hum.volume = 0.5f;
    hum.Play();
    engine.runFrame(0.02);
    EXPECT_NEAR(heard(), 0.25f, 1e-3f);
    hum.volume = 1.0f;
    hum.pitch = 3.0f;
    engine.runFrame(0.02);
    EXPECT_NEAR(heard(), 0.5f, 1e-3f);
    engine.listenerPaused = true;
    engine.runFrame(0.02);
    EXPECT_EQ(heard(), 0.0f);
    EXPECT_TRUE(mixer.playing(output->voiceOf(hum)));  // held, not ended
    engine.listenerPaused = false;
    engine.runFrame(0.02);
    EXPECT_NEAR(heard(), 0.5f, 1e-3f);
}

TEST_F(Heard, StoppingANewClipOrTheSourceGoingEndsItsVoice) {
    AudioSource& fx = source("hum");
    fx.Play();
    const VoiceId first = output->voiceOf(fx);
    fx.Play();  // again from the start: a new voice in place of the old
    EXPECT_FALSE(mixer.playing(first));
    fx.setClip({"other", 0.0f});
    EXPECT_EQ(output->voiceOf(fx), 0u);

    AudioSource& music = source("hum");
    music.Play();
    const VoiceId voice = output->voiceOf(music);
    engine.destroy(music.object());
    engine.runFrame(0.02);
    engine.runFrame(0.02);
    EXPECT_FALSE(mixer.playing(voice));
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST_F(Heard, AClipWithoutASoundPlaysSilentlyAndIsToldOnce) {
    AudioSource& a = source("Missing");
    AudioSource& b = source("../hum");
    a.Play();
    b.Play();
    a.Play();
    engine.runFrame(0.02);
    EXPECT_TRUE(a.playing);
    EXPECT_EQ(heard(), 0.0f);
    const auto& errors = logger().errorLines();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("audio clip \"Missing\" plays as silence"), std::string::npos);
    EXPECT_NE(errors[1].find("not a file name"), std::string::npos);
}

TEST_F(Heard, AOneShotEndsOnItsOwnWhileItsSourceStillPlays) {
    AudioSource& click = source("hum", false);
    click.Play();
    std::vector<float> out(kRate + 10);
    mixer.mix(out);
    EXPECT_EQ(out.back(), 0.0f);
    EXPECT_EQ(mixer.voiceCount(), 0u);
    engine.runFrame(0.02);  // following an ended voice is harmless
    click.Stop();
}

}  // namespace
}  // namespace carpark
