// The second network's placements and the rewarded chain, on a small run-wide fixture: the
// ads configuration and the network's manager, the scene's rewarded-video manager, and two
// offer buttons whose rewards count how often they were paid.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/dozen_video_manager.h"
#include "ads/kelvo_ads_manager.h"
#include "ads/rewarded_video_manager.h"
#include "analytics/analytics.h"
#include "core/scene_object.h"
#include "engine/engine.h"
#include "level/saved_keys.h"
#include "log/log.h"
#include "sdk/video_ad_network.h"
#include "startup/ads_data_manager.h"
#include "ui/controls.h"

namespace carpark {
namespace {

using Texts = std::vector<std::string>;

class RewardedVideoTest : public ::testing::Test {
protected:
    Engine engine;
    VideoAdNetwork& network = VideoAdNetwork::of(engine);
    SceneObject& runWide = engine.createObject("Ads");
    AdsDataManager& config = runWide.addComponent<AdsDataManager>();
    KelvoAdsManager& kelvo = runWide.addComponent<KelvoAdsManager>();
    RewardedVideoManager& rewards =
        engine.createObject("Rewards").addComponent<RewardedVideoManager>();
    // The counters stand before the buttons because offer() is called while the members are
    // initialised and its listener keeps a reference to the counter.
    int paidA = 0;
    int paidB = 0;
    Button& offerA = offer("OfferA", paidA);
    Button& offerB = offer("OfferB", paidB);

    void SetUp() override {
        // The identifiers must be set before Initialize, which starts the network with the game's
        // one; the placements are loaded in the frames that follow.
        config.kelvoAppID = "game-1";
        config.kelvoImageID = "still";
        config.kelvoVideoID = "video";
        config.kelvoRewardedID = "rewarded";
        kelvo.Initialize();    // as the ads start-up component does when it first runs
        engine.runFrame(0.1);  // started: the three placements load
        engine.runFrame(0.1);
    }

    Button& offer(const std::string& name, int& paid) {
        SceneObject& object = engine.createObject(name);
        // Kept off until the listener is attached. Switching on is what connects the reward to the
        // button's click, and it does so again at each showing.
        object.setSwitchedOn(false);
        Button& button = object.addComponent<Button>();
        object.addComponent<RewardedButton>().rewarded_Call_Back.addListener([&paid] { ++paid; });
        object.setSwitchedOn(true);
        return button;
    }
    void seconds(double s) {
        // Summing 0.1 ten times gives slightly less than 1.0, so without the small margin
        // seconds(1.0) would run an eleventh frame.
        for (double t = 0; t < s - 1e-9; t += 0.1) engine.runFrame(0.1);
    }
    void watch(Button& button) {
        button.clicked.invoke();
        seconds(VideoAdNetwork::kVideoSeconds + 0.5);  // and the load after it
    }
    // Matches by prefix. A prefix ending in a bar picks just the show events with a further field,
    // the duration in milliseconds, and leaves out the plain ones without it.
    Texts analytics(const std::string& start) const {
        Texts found;
        for (const auto& e : Analytics::of(const_cast<Engine&>(engine)).events())
            if (e.starts_with(start)) found.push_back(e);
        return found;
    }
    long journalCount(const std::string& line) const {
        const auto& j = network.journal();
        return std::count(j.begin(), j.end(), line);
    }
};

TEST_F(RewardedVideoTest, StartUpLoadsEveryPlacementAndMarksItReady) {
    // All three loads are requested before the first one reports, and they report in the order
    // they were requested.
    EXPECT_EQ(network.journal(),
              (Texts{"init|game-1|test=false", "init_complete", "load|rewarded", "load|video",
                     "load|still", "loaded|rewarded", "loaded|video", "loaded|still"}));
    EXPECT_TRUE(config.kelvoRewardedVideoLoaded && config.kelvoVideoLoaded &&
                config.kelvoInterLoaded);
    const auto& lines = logger().debugLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.ends_with("Linux supported by Advertisement");
    }));
}

TEST_F(RewardedVideoTest, AVideoWatchedToTheEndPaysOnceAndReportsItsDuration) {
    watch(offerA);
    EXPECT_EQ(paidA, 1);
    EXPECT_EQ(analytics("ad|reward_received"),
              (Texts{"ad|reward_received|rewarded_video|kelvo|rewarded"}));
    Texts shows = analytics("ad|show|rewarded_video|kelvo|rewarded|");
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(journalCount("load|rewarded"), 2);                      // loaded again after the show
    // A completion reported with no request pending: the reward was used up by the first payment,
    // so it is not paid again.
    kelvo.showCompleted("rewarded", ShowCompletionState::completed);  // no new request
    EXPECT_EQ(paidA, 1);
}

TEST_F(RewardedVideoTest, ASkippedOrUndeterminedVideoPaysNothingButIsStillTimed) {
    for (auto outcome : {ShownVideoOutcome::skip, ShownVideoOutcome::unknown}) {
        // Queued before each click, as an outcome applies to one video; the watch(offerB) after
        // the loop gets the normal, completed one.
        network.queueOutcome(outcome);
        watch(offerA);
    }
    EXPECT_EQ(paidA, 0);
    EXPECT_TRUE(analytics("ad|reward_received").empty());
    EXPECT_EQ(analytics("ad|show|rewarded_video|kelvo|rewarded|").size(), 2u);
    watch(offerB);  // the kept reward is replaced by the newer request
    EXPECT_EQ(paidA, 0);
    EXPECT_EQ(paidB, 1);
}

TEST_F(RewardedVideoTest, AnUnreadyVideoCountsAFailedShowAndLoadsOnce) {
    // Set after the start-up load, so one video is still in stock and the shortage begins with the
    // load that follows it.
    network.setFill("rewarded", false);
    watch(offerA);  // the video loaded at start plays and pays; the load after it finds none
    // Baselines taken after the first video, because its own reload has already added to the
    // journal.
    const long loadsBefore = journalCount("load|rewarded");
    const auto failedBefore = analytics("ad|failed_show").size();
    offerA.clicked.invoke();
    engine.runFrame(0.1);
    EXPECT_EQ(journalCount("load|rewarded"), loadsBefore + 1);
    EXPECT_EQ(analytics("ad|failed_show").size(), failedBefore + 1);
    EXPECT_FALSE(network.videoShown());
    EXPECT_EQ(paidA, 1);  // the one video watched before the network ran dry
}

TEST_F(RewardedVideoTest, OnlyTheLastOfferClickedBeforeTheVideoEndsIsPaid) {
    // Both clicks come before any frame runs. There is one place for a pending reward, so the
    // second request replaces the first, and one completed video pays B alone.
    offerA.clicked.invoke();
    offerB.clicked.invoke();
    seconds(VideoAdNetwork::kVideoSeconds + 0.5);  // and the load after it
    EXPECT_EQ(paidA, 0);
    EXPECT_EQ(paidB, 1);
}

TEST_F(RewardedVideoTest, AnOfferShownTwiceAsksTwicePerClick) {
    // offer() has already shown the button once. This second showing adds another listener, so a
    // single click makes two requests.
    offerA.object().setSwitchedOn(false);
    offerA.object().setSwitchedOn(true);
    offerA.clicked.invoke();
    engine.runFrame(0.1);
    EXPECT_EQ(analytics("ad|show|rewarded_video|kelvo|rewarded").size(), 2u);
}

TEST_F(RewardedVideoTest, TimeInTheBackgroundIsLeftOutOfTheReportedDuration) {
    offerA.clicked.invoke();
    engine.runFrame(0.1);
    engine.notifyApplicationPause(true);
    seconds(2.0);
    engine.notifyApplicationPause(false);
    seconds(VideoAdNetwork::kVideoSeconds);
    Texts shows = analytics("ad|show|rewarded_video|kelvo|rewarded|");
    ASSERT_EQ(shows.size(), 1u);
    // The duration is the last field, so the number is read from behind the final bar.
    const long ms = std::stol(shows[0].substr(shows[0].rfind('|') + 1));
    // Two seconds in the background should take about 2000 ms off the video's length. Requiring
    // 1500 leaves 500 ms for the frames around the start and the end.
    EXPECT_LT(ms, static_cast<long>(VideoAdNetwork::kVideoSeconds * 1000) - 1500) << shows[0];
}

TEST_F(RewardedVideoTest, ClicksAreReportedByPlacementKindAndOthersAreNot) {
    // The callbacks are called directly, in a chosen order. The last name belongs to no configured
    // placement and must leave no event.
    for (const char* placement : {"still", "video", "rewarded", "elsewhere"})
        kelvo.clicked(placement);
    EXPECT_EQ(analytics("ad|clicked"),
              (Texts{"ad|clicked|interstitial|kelvo|still", "ad|clicked|interstitial|kelvo|video",
                     "ad|clicked|rewarded_video|kelvo|rewarded"}));
}

TEST_F(RewardedVideoTest, FailuresClearTheirPlacementAndOnlyAShowFailureLoadsAgain) {
    kelvo.loadFailed("video", "no_fill", "none");
    EXPECT_FALSE(config.kelvoVideoLoaded);
    // Still the one load from start-up: a failed load is not retried, whereas the failed show
    // below brings the count for its placement to 2.
    EXPECT_EQ(journalCount("load|video"), 1);
    kelvo.showFailed("still", "not_ready", "none");
    EXPECT_FALSE(config.kelvoInterLoaded);
    EXPECT_EQ(journalCount("load|still"), 2);
}

TEST(DozenVideoManager, OnlyTheNextRungIsUsableAndTheLadderStartsAgain) {
    Engine engine;
    SceneObject& ladder = engine.createObject("Ladder");
    // The ladder is off while its buttons are collected, so the full list is there when switching
    // it on first decides which button is usable.
    ladder.setSwitchedOn(false);
    auto& dozen = ladder.addComponent<DozenVideoManager>();
    std::vector<Button*> buttons;
    for (int i = 0; i < 3; ++i) {
        buttons.push_back(&engine.createObject("Rung", &ladder).addComponent<Button>());
        dozen.rewardedVideoButtons.emplace_back(buttons.back());
    }
    ladder.setSwitchedOn(true);
    // Reads the buttons anew at each call, so the same helper serves before and after every
    // reward.
    auto usable = [&] {
        std::vector<bool> u;
        for (Button* b : buttons) u.push_back(b->clickable);
        return u;
    };
    EXPECT_EQ(usable(), (std::vector<bool>{true, false, false}));
    dozen.DozenReward();
    EXPECT_EQ(usable(), (std::vector<bool>{false, true, false}));
    dozen.DozenReward();
    dozen.DozenReward();
    // With three buttons the third reward brings the saved count from 2 back to 0 instead of 3,
    // which makes the first button usable again.
    EXPECT_EQ(saved::WatchedVideos.get(Engine::current()), 0);
    EXPECT_EQ(usable(), (std::vector<bool>{true, false, false}));
}

}  // namespace
}  // namespace carpark
