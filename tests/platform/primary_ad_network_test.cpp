/*
 * Drives a scripted ad network through engine frames and checks when, on which thread and in what
 * order its answers come. Calls such as initialize and load only ask for an answer; it arrives
 * while a later frame runs, on a thread other than the one running the frames, and runOnMainThread
 * brings work back in the next frame. Results are collected in captured locals and the network's
 * journal, so the frames must run before they are read.
 */
#include "sdk/primary_ad_network.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/ref.h"
#include "core/type_registry.h"
#include "log/log.h"

namespace carpark {
namespace {

using Texts = std::vector<std::string>;

// The network is obtained from the engine, so engine has to be declared first: members are
// initialised in that order. mainThread records the thread that builds the fixture, which also
// runs the frames.
struct PrimaryNetwork : ::testing::Test {
    Engine engine;
    PrimaryAdNetwork& network = PrimaryAdNetwork::of(engine);
    const std::thread::id mainThread = std::this_thread::get_id();

    // Steps in frames of 0.1 s. Adding 0.5 before the cast rounds to the nearest count, so 0.4
    // gives 4 frames even if the product falls slightly short.
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 10 + 0.5); ++i) engine.runFrame(0.1);
    }
};

TEST_F(PrimaryNetwork, StartUpAnswersLaterFromAnotherThreadAndHandsOverToTheNextFrame) {
    std::thread::id answeredOn;
    int64_t answeredFrame = -1, handedOverFrame = -1;
    std::thread::id handedOverOn;
    network.initialize([&] {
        answeredOn = std::this_thread::get_id();
        answeredFrame = engine.clock().frame;
        logger().debug("answered");  // the engine thread's log, borrowed
        network.runOnMainThread([&] {
            handedOverOn = std::this_thread::get_id();
            handedOverFrame = engine.clock().frame;
        });
    });
    seconds(0.4);
    EXPECT_FALSE(network.initialized());
    // Four frames were too few for the default delay; the fifth reaches it and runs the callback.
    // The hand-over queued there has not run yet, so handedOverFrame keeps its -1 until one more
    // frame.
    seconds(0.1);
    EXPECT_TRUE(network.initialized());
    EXPECT_NE(answeredOn, mainThread);
    EXPECT_EQ(handedOverFrame, -1);
    engine.runFrame(0.1);
    EXPECT_EQ(handedOverOn, mainThread);
    EXPECT_EQ(handedOverFrame, answeredFrame + 1);
    EXPECT_EQ(logger().debugLines().back().find("answered") != std::string::npos, true);
    EXPECT_EQ(network.journal(), (Texts{"init", "initialized"}));
}

// A callback that throws is logged on the engine's log, and the network's thread lives on to
// raise the next one.
TEST_F(PrimaryNetwork, ACallbackThatThrowsIsLoggedAndLaterOnesStillCome) {
    logger().clear();
    network.setDelaySeconds(0.0);
    network.initialize([] { throw std::runtime_error("start-up handler failed"); });
    engine.runFrame(0.1);
    ASSERT_EQ(logger().errorLines().size(), 1u);
    EXPECT_NE(logger().errorLines().front().find("start-up handler failed"), std::string::npos);
    std::thread::id loadedOn;
    auto banner = network.makeBanner("unit", BannerSize::custom(320, 100), BannerPosition::Top);
    banner->events.loaded = [&] { loadedOn = std::this_thread::get_id(); };
    banner->load(AdRequest{});
    engine.runFrame(0.1);
    // A default id stands for no thread, so this proves the callback ran; without it the next
    // check would also pass for a callback that never came.
    EXPECT_NE(loadedOn, std::thread::id());
    EXPECT_NE(loadedOn, mainThread);
}

class AnswerTaker : public Component {};
const bool answerTakerRegistered = [] {
    registerComponent<AnswerTaker>("AnswerTaker");
    return true;
}();

TEST_F(PrimaryNetwork, AnswersBoundToADestroyedComponentAreDropped) {
    for (const bool destroyed : {false, true}) {
        SceneObject& holder = engine.createObject("Holder");
        auto& taker = holder.addComponent<AnswerTaker>();
        int answers = 0;
        // Each hop is wrapped on its own, since the component could go between them. Alive, the
        // outer call counts 1 and the inner 2; destroyed, the outer is dropped, so the inner is
        // never queued and the count stays 0.
        network.initialize(whileAlive(taker, [&] {
            ++answers;
            network.runOnMainThread(whileAlive(taker, [&] { ++answers; }));
        }));
        int appStates = 0;
        network.subscribeAppState(whileAlive(taker, [&](AppState) { ++appStates; }));
        if (destroyed) engine.destroy(holder);
        seconds(0.5);
        engine.notifyApplicationPause(true);
        seconds(0.2);
        EXPECT_EQ(answers, destroyed ? 0 : 2) << (destroyed ? "destroyed" : "alive");
        EXPECT_EQ(appStates, destroyed ? 0 : 1) << (destroyed ? "destroyed" : "alive");
        // The subscription is never cancelled and refers to this round's locals, so the component
        // must go before they do: the next round's pause would otherwise still call it.
        if (!destroyed) engine.destroy(holder);
        engine.runFrame(0.1);
    }
}

TEST_F(PrimaryNetwork, LoadsFillOrFailWithTheScriptedErrorText) {
    network.setDelaySeconds(0.0);
    network.setFill(PrimaryAdFormat::rewarded, false);
    network.setLoadError("Network timed out.");
    std::shared_ptr<FullScreenAd> interstitial, rewarded;
    std::string rewardedError;
    network.loadInterstitial("inter", AdRequest{{"k1", "k2"}},
                             [&](auto ad, auto) { interstitial = ad; });
    network.loadRewarded("rew", AdRequest{}, [&](auto ad, std::optional<AdError> error) {
        rewarded = ad;
        rewardedError = error ? error->message : "";
    });
    engine.runFrame(0.1);
    ASSERT_TRUE(interstitial);
    EXPECT_TRUE(interstitial->canShow());
    EXPECT_FALSE(rewarded);
    EXPECT_EQ(rewardedError, "Network timed out.");
    // Both requests are journaled when made, ahead of the answers, which follow in request order.
    // The key and value are joined as k1,k2; an empty request leaves its field blank.
    EXPECT_EQ(network.journal(),
              (Texts{"load|interstitial|inter|k1,k2", "load|rewarded|rew|",
                     "loaded|interstitial|inter", "load-failed|rewarded|rew|Network timed out."}));
}

TEST_F(PrimaryNetwork, AShownAdDoesWhatTheScriptSaysAndShowsATestScreenMeanwhile) {
    struct Case {
        ShownAdOutcome outcome;
        Texts events;
    };
    // The events and the reward callback write to one list, so their order is checked too: a click
    // falls between impression and reward, while a failed show gives neither opening nor reward.
    const Case cases[] = {
        {ShownAdOutcome::close, {"opened", "impression", "reward", "closed"}},
        {ShownAdOutcome::fail, {"failed: The ad could not be shown."}},
        {ShownAdOutcome::click, {"opened", "impression", "clicked", "reward", "closed"}},
        {ShownAdOutcome::pay, {"opened", "impression", "paid 1000 USD", "reward", "closed"}},
    };
    network.setDelaySeconds(0.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        std::shared_ptr<FullScreenAd> ad;
        network.loadRewarded("rew", AdRequest{}, [&](auto loaded, auto) { ad = loaded; });
        engine.runFrame(0.1);
        ASSERT_TRUE(ad);
        Texts events;
        int64_t revenue = 0;
        ad->events.fullScreenOpened = [&] { events.push_back("opened"); };
        ad->events.impressionRecorded = [&] { events.push_back("impression"); };
        ad->events.clicked = [&] { events.push_back("clicked"); };
        ad->events.paid = [&](int64_t v, const std::string& cur) {
            events.push_back("paid " + std::to_string(v) + " " + cur);
        };
        ad->events.fullScreenClosed = [&] { events.push_back("closed"); };
        ad->events.fullScreenFailed = [&](const AdError& e) {
            events.push_back("failed: " + e.message);
        };
        // The revenue watcher runs beside events.paid and does not replace it: one payment of 1000
        // must reach both.
        ad->watchRevenue([&](int64_t v, const std::string&) { revenue += v; });
        // Queued before show, so the script already holds the outcome for this ad. One frame later
        // the screen is up, unless the show failed, and two seconds cover the rest of its run.
        network.queueOutcome(c.outcome);
        ad->show([&](const AdReward&) { events.push_back("reward"); });
        EXPECT_FALSE(ad->canShow());  // a full-screen ad shows once
        engine.runFrame(0.1);
        EXPECT_EQ(network.testAdScreenShown(), c.outcome != ShownAdOutcome::fail);
        seconds(2.0);
        EXPECT_FALSE(network.testAdScreenShown());
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(revenue, c.outcome == ShownAdOutcome::pay ? 1000 : 0);
    }
}

TEST_F(PrimaryNetwork, ApplicationStateReachesSubscribersOnAnotherThread) {
    Texts heard;
    std::thread::id heardOn;
    int kept = network.subscribeAppState([&](AppState s) {
        heard.push_back(appStateName(s));
        heardOn = std::this_thread::get_id();
    });
    int dropped = network.subscribeAppState([&](AppState) { heard.push_back("dropped"); });
    // Cancelled before any state change, so "dropped" must not appear. Both changes below arrive
    // within one frame, in the order they were notified.
    network.unsubscribeAppState(dropped);
    engine.notifyApplicationPause(true);
    engine.notifyApplicationPause(false);
    engine.runFrame(0.1);
    EXPECT_EQ(heard, (Texts{"Background", "Foreground"}));
    EXPECT_NE(heardOn, mainThread);
    network.unsubscribeAppState(kept);
    engine.notifyApplicationPause(true);
    engine.runFrame(0.1);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(PrimaryNetwork, BannerViewsJournalEveryCallAndAnswerTheirLoad) {
    network.setDelaySeconds(0.0);
    auto banner = network.makeBanner("unit", BannerSize::custom(320, 100), BannerPosition::Top);
    bool loaded = false;
    banner->events.loaded = [&] { loaded = true; };
    banner->load(AdRequest{});
    // From here to the reset no frame runs, so the load is still waiting: visibility changes at
    // once, and banner-loaded comes last in the journal.
    banner->hide();
    EXPECT_FALSE(banner->visible());
    banner->setPosition(BannerPosition::BottomLeft);
    banner->setPosition(10, 20);
    banner->show();
    EXPECT_TRUE(banner->visible());
    banner.reset();  // the answer still arrives: the view is kept for it
    engine.runFrame(0.1);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(
        network.journal(),
        (Texts{"banner-create|320x100|unit|Top", "banner-load|320x100|unit|", "banner-hide|320x100",
               "banner-position|320x100|BottomLeft", "banner-position|320x100|10,20",
               "banner-show|320x100", "banner-loaded|320x100"}));
}

}  // namespace
}  // namespace carpark
