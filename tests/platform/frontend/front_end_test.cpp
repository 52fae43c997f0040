// An engine draws, plays and downloads through the front end that serves it, and only that
// engine: a run given a front end is served by it, any other engine is headless and silent; a
// transport that cannot wait, as a browser's, ends a download as a frame begins all the same.
#include "frontend/front_end.h"

#include <gtest/gtest.h>

#include "audio/mixed_output.h"
#include "audio/sound_device.h"
#include "engine/engine.h"
#include "http/transfer.h"
#include "scene/headless_run.h"
#include "types/json_text.h"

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

// Transfers end when the test says, and collect never waits.
struct Carried {
    std::vector<std::unique_ptr<Transfer>> started, ended;
    void end(const std::string& body) {
        for (auto& t : started) {
            concludeBody(*t, std::vector<uint8_t>(body.begin(), body.end()));
            ended.push_back(std::move(t));
        }
        started.clear();
    }
};

struct HandTransport : DownloadTransport {
    explicit HandTransport(Carried& shared) : carried(shared) {}
    void start(std::unique_ptr<Transfer> transfer) override {
        carried.started.push_back(std::move(transfer));
    }
    std::size_t outstanding() const override {
        return carried.started.size() + carried.ended.size();
    }
    std::vector<std::unique_ptr<Transfer>> collect(std::chrono::steady_clock::time_point) override {
        return std::exchange(carried.ended, {});
    }
    Carried& carried;
};

struct Courier : HeadlessFrontEnd {
    std::unique_ptr<DownloadTransport> downloadTransport() const override {
        return std::make_unique<HandTransport>(carried);
    }
    mutable Carried carried;
};

TEST(FrontEnd, DownloadsTravelByItsTransportAndEndAsAFrameBegins) {
    Courier courier;
    Engine engine;
    courier.serve(engine);
    HttpClient& http = engine.subsystem<HttpClient>();
    const auto document = http.getDocument("http://settings.test/tuning.json");
    const auto picture = http.getPicture("http://settings.test/banner.png");
    ASSERT_EQ(courier.carried.started.size(), 2u);
    engine.runFrame(1.0 / 60);
    EXPECT_FALSE(document->ended()) << "still travelling";

    courier.carried.end(R"({"tries": 3})");
    EXPECT_FALSE(document->ended()) << "not before a frame begins";
    engine.runFrame(1.0 / 60);
    ASSERT_EQ(document->result, DownloadResult::success);
    ASSERT_TRUE(document->document && document->document->value);
    EXPECT_EQ((*document->document->value)["tries"], 3);
    EXPECT_EQ(picture->result, DownloadResult::dataProcessingError);
    EXPECT_NE(picture->error.find("banner.png"), std::string::npos) << picture->error;
}

}  // namespace
}  // namespace carpark
