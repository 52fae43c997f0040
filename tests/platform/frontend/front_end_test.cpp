// An engine draws and plays through the front end that serves it, and only that engine: a run
// given a front end is served by it, any other engine is headless and silent.
#include "frontend/front_end.h"

#include <gtest/gtest.h>

#include "audio/mixed_output.h"
#include "core/engine.h"
#include "frontend/sound_device.h"
#include "scene/headless_run.h"

namespace carpark {
namespace {

struct QuietDevice : SoundDevice {
    AudioMixer& mixer() override { return mixer_; }
    ClipLibrary& clips() override { return clips_; }
    AudioMixer mixer_{1000};
    ClipLibrary clips_{{}};
};

struct Speakers : HeadlessFrontEnd {
    SoundDevice* sound() override { return &device; }
    QuietDevice device;
};

TEST(FrontEnd, ARunPlaysThroughTheFrontEndGivenItAndOtherEnginesStaySilent) {
    Speakers speakers;
    RunOptions options;
    options.scenes = CARPARK_SOURCE_DIR "/tests/scenes";
    options.frontEnd = &speakers;
    HeadlessRun run(options, {});
    EXPECT_EQ(&FrontEnd::of(run.engine()), &speakers);
    EXPECT_TRUE(dynamic_cast<MixedOutput*>(AudioSystem::of(run.engine()).output()));

    Engine other;
    EXPECT_EQ(FrontEnd::of(other).surface(), nullptr);
    EXPECT_EQ(AudioSystem::of(other).output(), nullptr);
}

}  // namespace
}  // namespace carpark
