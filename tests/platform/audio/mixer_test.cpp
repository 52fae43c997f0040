// The mixer without a device: voices mixed into a buffer at their volume and pitch, looping or
// ending, held by the pause, and summed within -1…1.
#include <gtest/gtest.h>

#include <vector>

#include "audio/audio_mixer.h"

namespace carpark {
namespace {

constexpr int kRate = 1000;

std::shared_ptr<const ClipSamples> clipOf(std::vector<float> samples, int rate = kRate) {
    return std::make_shared<const ClipSamples>(ClipSamples{rate, std::move(samples)});
}

std::vector<float> mixed(AudioMixer& mixer, std::size_t count) {
    // The fill value shows that mix overwrites the buffer, silence included, and doesn't add to
    // what was there.
    std::vector<float> out(count, 99.0f);
    mixer.mix(out);
    return out;
}

void expectSamples(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << "at " << i;
}

// The values rise by 0.1 a sample, so an output at full volume tells the position it was read
// from: 0.35 lies halfway between samples 3 and 4.
const std::vector<float> kRamp = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};

struct PlayCase {
    const char* name;
    int clipRate;
    VoiceControls controls;
    std::vector<float> want;  // the first 10 samples mixed
    bool endsWithin;          // the voice has ended after them
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name when a test fails,
// in place of the raw bytes of the struct.
void PrintTo(const PlayCase& c, std::ostream* os) {
    *os << c.name;
}

class Play : public ::testing::TestWithParam<PlayCase> {};

// Each output sample moves the voice on by pitch times clip rate over mixer rate. At pitch 2 the
// eight samples are used up after four outputs; at pitch 0.5, or with a clip of half the rate, ten
// outputs reach only position 4.5 and the voice is still playing.
TEST_P(Play, MixesTheClipAtItsVolumeAndPitchThenLoopsOrEnds) {
    const PlayCase& c = GetParam();
    AudioMixer mixer(kRate);
    const VoiceId voice = mixer.start(clipOf(kRamp, c.clipRate), c.controls);
    expectSamples(mixed(mixer, 10), c.want);
    EXPECT_EQ(mixer.playing(voice), !c.endsWithin);
}

// In the loop at pitch 1.5 the positions run 0, 1.5, 3, 4.5, 6, 7.5. The last lies between sample
// 7 (0.7) and sample 0 (0), which gives 0.35, and the next, 9, wraps to 1. For a pitch of 0 the
// expected steps of 0.005 mean that the voice moves on by 0.05 of a sample each time.
INSTANTIATE_TEST_SUITE_P(
    Voices, Play,
    ::testing::Values(
        PlayCase{"once", kRate, {}, {0, .1f, .2f, .3f, .4f, .5f, .6f, .7f, 0, 0}, true},
        PlayCase{"half volume",
                 kRate,
                 {.volume = 0.5f},
                 {0, .05f, .1f, .15f, .2f, .25f, .3f, .35f, 0, 0},
                 true},
        PlayCase{"an octave up, in half the time",
                 kRate,
                 {.pitch = 2.0f},
                 {0, .2f, .4f, .6f, 0, 0, 0, 0, 0, 0},
                 true},
        PlayCase{"an octave down, between the samples",
                 kRate,
                 {.pitch = 0.5f},
                 {0, .05f, .1f, .15f, .2f, .25f, .3f, .35f, .4f, .45f},
                 false},
        PlayCase{"a clip of half the rate lasts twice as long",
                 kRate / 2,
                 {},
                 {0, .05f, .1f, .15f, .2f, .25f, .3f, .35f, .4f, .45f},
                 false},
        PlayCase{"looping starts again",
                 kRate,
                 {.loop = true},
                 {0, .1f, .2f, .3f, .4f, .5f, .6f, .7f, 0, .1f},
                 false},
        PlayCase{"looping between the samples glides from the last to the first",
                 kRate,
                 {.pitch = 1.5f, .loop = true},
                 {0, .15f, .3f, .45f, .6f, .35f, .1f, .25f, .4f, .55f},
                 false},
        PlayCase{"volume over 1 is 1",
                 kRate,
                 {.volume = 3.0f},
                 {0, .1f, .2f, .3f, .4f, .5f, .6f, .7f, 0, 0},
                 true},
        PlayCase{"a pitch of 0 still moves on, slowly",
                 kRate,
                 {.pitch = 0.0f},
                 {0, .005f, .01f, .015f, .02f, .025f, .03f, .035f, .04f, .045f},
                 false},
        PlayCase{"paused: silent", kRate, {.paused = true}, std::vector<float>(10, 0.0f), false}));

TEST(Mixer, PauseFadesOutHoldsTheVoiceWhereItWasAndFadesBackIn) {
    AudioMixer mixer(kRate);
    const VoiceId voice = mixer.start(clipOf(kRamp), {});
    expectSamples(mixed(mixer, 2), {0, .1f});
    mixer.control(voice, {.paused = true});
    expectSamples(mixed(mixer, 2), {.1f, 0});  // fading out: .2 at half, .3 at none
    expectSamples(mixed(mixer, 4), {0, 0, 0, 0});
    mixer.control(voice, {});
    // The fading block had moved the voice on to sample 4 and the paused block left it there. The
    // values are 0.4 at half gain and 0.5 at full gain.
    expectSamples(mixed(mixer, 2), {.2f, .5f});  // fading in where it left off
}

TEST(Mixer, AVolumeChangeGlidesOverOneBlock) {
    AudioMixer mixer(kRate);
    // With a clip of constant 1 the output is the gain itself. The voice starts at full gain at
    // once; only later changes glide, in equal steps that reach the target on the last sample of
    // the block, whatever the block's length.
    const VoiceId voice = mixer.start(clipOf(std::vector<float>(12, 1.0f)), {.loop = true});
    // A control call passes a whole set of values and omitted ones take their defaults, so loop
    // has to be given again.
    mixer.control(voice, {.volume = 0.0f, .loop = true});
    expectSamples(mixed(mixer, 4), {.75f, .5f, .25f, 0});
    expectSamples(mixed(mixer, 2), {0, 0});
    mixer.control(voice, {.volume = 0.5f, .loop = true});
    expectSamples(mixed(mixer, 2), {.25f, .5f});
}

TEST(Mixer, VoicesAddUpWithinFullScale) {
    AudioMixer mixer(kRate);
    mixer.start(clipOf({0.7f, -0.7f, 0.2f}), {});
    const VoiceId second = mixer.start(clipOf({0.7f, -0.7f, 0.2f}), {});
    // The sum is cut off, not scaled down: 1.4 becomes 1, while 0.2 + 0.2 stays 0.4. The block
    // ends exactly where both clips do, and that already ends the voices.
    expectSamples(mixed(mixer, 3), {1.0f, -1.0f, 0.4f});
    EXPECT_EQ(mixer.voiceCount(), 0u);
    mixer.stop(second);  // stopping an ended voice is harmless
    mixer.control(second, {});
}

TEST(Mixer, StoppedAndEmptyVoicesAreSilent) {
    AudioMixer mixer(kRate);
    const VoiceId music = mixer.start(clipOf(kRamp), {.loop = true});
    const VoiceId none = mixer.start(nullptr, {});
    const VoiceId empty = mixer.start(clipOf({}), {});
    // Starting without samples still hands out an id of its own, though no voice plays under it.
    EXPECT_NE(none, empty);
    EXPECT_FALSE(mixer.playing(none));
    EXPECT_FALSE(mixer.playing(empty));
    mixer.stop(music);
    // A stop doesn't fade as a pause does: a fade over these three samples would leave about 0.03
    // in the second.
    expectSamples(mixed(mixer, 3), {0, 0, 0});
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

}  // namespace
}  // namespace carpark
