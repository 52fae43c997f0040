/*
 * Plays a game's part against VideoAdNetwork: it starts the network, loads and shows videos, and
 * compares what a recording listener heard with the expected texts in order. Answers to start,
 * load and show calls arrive when the engine runs a frame, so the tests alternate calls with
 * runFrame. The usual order is initialize, load, then show, and the tests also break that order to
 * see which error comes back. Settings on the network for fill, outcome and skipping choose how a
 * request ends.
 */
#include "sdk/video_ad_network.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/component.h"
#include "core/scene_object.h"
#include "core/type_registry.h"

namespace carpark {
namespace {

using Texts = std::vector<std::string>;

// Answers every notification by writing it down.
class Listener : public Component,
                 public VideoAdStartListener,
                 public VideoAdLoadListener,
                 public VideoAdShowListener {
public:
    // Notifications in order of arrival. "started" alone means the network came up, while "started
    // video" means that the video placement began to play.
    Texts heard;
    void startCompleted() override { heard.push_back("started"); }
    // The unnamed last text is left out of the record, so the tests depend on the error's name and
    // not on its wording.
    void startFailed(const std::string& e, const std::string&) override {
        heard.push_back("start failed " + e);
    }
    void loaded(const std::string& p) override { heard.push_back("loaded " + p); }
    void loadFailed(const std::string& p, const std::string& e, const std::string&) override {
        heard.push_back("load failed " + p + " " + e);
    }
    void showFailed(const std::string& p, const std::string& e, const std::string&) override {
        heard.push_back("show failed " + p + " " + e);
    }
    void showStarted(const std::string& p) override { heard.push_back("started " + p); }
    void clicked(const std::string& p) override { heard.push_back("clicked " + p); }
    void showCompleted(const std::string& p, ShowCompletionState s) override {
        heard.push_back("completed " + p + " " + showCompletionStateName(s));
    }
};

// Runs while the program's globals are initialised, before any fixture adds a Listener. The bool
// exists so that the call has something to initialise.
const bool listenerRegistered = [] {
    registerComponent<Listener>("VideoAdTestListener");
    return true;
}();

class VideoAdNetworkTest : public ::testing::Test {
protected:
    // The engine has to come first, as the network and the listener are both obtained from it.
    Engine engine;
    VideoAdNetwork& network = VideoAdNetwork::of(engine);
    Listener& listener = engine.createObject("Ads").addComponent<Listener>();

    // The small slack absorbs rounding in the sum. Ten steps of 0.1 add up to slightly less than
    // 1, so without it seconds(1) would run an eleventh frame.
    void seconds(double s) {
        for (double t = 0; t < s - 1e-9; t += 0.1) engine.runFrame(0.1);
    }
    // Start-up gets a frame of its own because a load requested before it completes fails with
    // not_initialized. The record is emptied at the end, so a test sees just what follows.
    void startAndLoad(const std::string& placement) {
        network.initialize("game-1", true, listener);
        engine.runFrame(0.1);
        network.load(placement, listener);
        engine.runFrame(0.1);
        listener.heard.clear();
    }
};

TEST_F(VideoAdNetworkTest, AnswersAtTheEndOfTheFrameAndJournalsEveryCallAndNotification) {
    network.initialize("game-1", true, listener);
    EXPECT_TRUE(listener.heard.empty());
    engine.runFrame(0.1);
    network.load("video", listener);
    engine.runFrame(0.1);
    network.show("video", listener);
    engine.runFrame(0.1);
    seconds(VideoAdNetwork::kVideoSeconds + 0.1);
    EXPECT_EQ(listener.heard,
              (Texts{"started", "loaded video", "started video", "completed video completed"}));
    EXPECT_EQ(network.journal(),
              (Texts{"init|game-1|test=true", "init_complete", "load|video", "loaded|video",
                     "show|video", "show_started|video", "completed|video|completed"}));
}

TEST_F(VideoAdNetworkTest, FailuresNameTheirCause) {
    network.initialize("", false, listener);
    network.load("early", listener);  // before start-up
    engine.runFrame(0.1);
    // Start-up failed for want of a game id, so the state is set by hand. Otherwise the next load
    // and show would not get as far as the no_fill and not_ready answers.
    network.setInitialized(true);
    network.setFill("video", false);
    network.load("video", listener);
    network.show("never-loaded", listener);
    engine.runFrame(0.1);
    EXPECT_EQ(listener.heard,
              (Texts{"start failed invalid_argument", "load failed early not_initialized",
                     "load failed video no_fill", "show failed never-loaded not_ready"}));
}

TEST_F(VideoAdNetworkTest, ScriptedOutcomesPlayInOrderAndALoadedVideoPlaysOnce) {
    startAndLoad("video");
    const struct {
        ShownVideoOutcome outcome;
        Texts heard;
    } cases[] = {
        {ShownVideoOutcome::skip, {"started video", "completed video skipped"}},
        {ShownVideoOutcome::unknown, {"started video", "completed video undetermined"}},
        {ShownVideoOutcome::click, {"started video", "clicked video", "completed video completed"}},
        {ShownVideoOutcome::fail, {"show failed video video_player_error"}},
    };
    for (const auto& c : cases) {
        // On the first pass the video is already loaded by startAndLoad. Loads do not add up: five
        // loads and four shows still leave nothing to play at the end.
        network.load("video", listener);
        engine.runFrame(0.1);
        listener.heard.clear();
        // The outcome is queued ahead of the show it is meant for. A failing one gives no
        // "started" entry, as the player never begins.
        network.queueOutcome(c.outcome);
        network.show("video", listener);
        engine.runFrame(0.1);
        seconds(VideoAdNetwork::kVideoSeconds + 0.1);
        EXPECT_EQ(listener.heard, c.heard);
    }
    listener.heard.clear();
    network.show("video", listener);  // the last load was used by the failed show
    engine.runFrame(0.1);
    EXPECT_EQ(listener.heard, (Texts{"show failed video not_ready"}));
}

TEST_F(VideoAdNetworkTest, TheSkipControlOfASkippableVideoEndsItAtOnce) {
    startAndLoad("video");
    network.show("video", listener);
    engine.runFrame(0.1);
    network.skipShownVideo();  // not skippable: nothing
    EXPECT_TRUE(network.videoShown());
    // Lets the first video run to its end before the placement is made skippable and loaded again.
    seconds(VideoAdNetwork::kVideoSeconds + 0.1);

    network.setSkippable("video", true);
    network.load("video", listener);
    engine.runFrame(0.1);
    network.show("video", listener);
    engine.runFrame(0.1);
    listener.heard.clear();
    network.skipShownVideo();
    EXPECT_FALSE(network.videoShown());
    // No frame is run after the skip: unlike the answers to load and show, this completion is
    // heard within the call.
    EXPECT_EQ(listener.heard, (Texts{"completed video skipped"}));
}

TEST_F(VideoAdNetworkTest, AListenerGoneBeforeItsAnswerIsSkipped) {
    network.initialize("game-1", true, listener);
    // The start-up answer is still pending here. The listener reference must not be used after the
    // object is destroyed, so the test asks the network whether start-up finished.
    engine.destroy(listener.object());
    engine.runFrame(0.1);  // would crash under the sanitizer if it were called
    EXPECT_TRUE(network.isInitialized());
}

}  // namespace
}  // namespace carpark
