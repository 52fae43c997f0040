/*
 * Runs AdsStarter against the in-engine ad network and checks what it requests, shows and reports.
 * RemoteSetup supplies the test-mode flags and AdsDataManager the switches and unit identifiers;
 * AdsStarter reads both, so they are created and configured first. Frames of 0.1 s then carry
 * initialisation, loading and showing forward. Results are read from the network's journal, whose
 * lines are fields parted by bars, and from the logger and the analytics events. Outcomes and load
 * failures are set on the network before the show they are meant for.
 */
#include "ads/ads_starter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analytics/analytics.h"
#include "engine/engine.h"
#include "log/log.h"
#include "startup/ads_data_manager.h"
#include "startup/remote_setup.h"

namespace carpark {
namespace {

using Texts = std::vector<std::string>;

// Keeps the lines' order, which the tests compare. The match is at the start of the line, so
// "load|" does not pick up "banner-load|".
Texts withPrefix(const Texts& lines, const std::string& prefix) {
    Texts out;
    for (const auto& l : lines)
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

// Counts lines, not occurrences: a line holding the text twice counts once.
std::size_t countContaining(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const auto& l) {
        return l.find(text) != std::string::npos;
    }));
}

// The start scene's advertising objects, built in code: the run's identifier decides test mode.
struct StartedAds : ::testing::Test {
    // Has to stay above `network`, which is initialised from it.
    Engine engine;
    PrimaryAdNetwork& network = PrimaryAdNetwork::of(engine);
    // Both pointers stay null until build has run.
    AdsDataManager* data = nullptr;
    AdsStarter* ads = nullptr;

    // Creates the three objects without running a frame, so a test can still act before anything
    // starts. The identifier equals RemoteSetup's testing one just when testBuild is true, which
    // turns the test modes on. `configure` runs before AdsStarter is added, so the switches are in
    // place when it starts.
    void build(bool testBuild, const std::function<void(AdsDataManager&)>& configure = {}) {
        // The logger is shared between tests, and lines left by an earlier one would upset the
        // counts.
        logger().clear();
        ProjectSettings settings;
        settings.application.identifier = testBuild ? "com.studio.test" : "com.studio.live";
        engine.application() = Application(settings);
        auto& remote = engine.createObject("RemoteSetup").addComponent<RemoteSetup>();
        remote.testingIdentifier = "com.studio.test";
        data = &engine.createObject("AdsDataManager").addComponent<AdsDataManager>();
        if (configure) configure(*data);
        ads = &engine.createObject("AdsStarter").addComponent<AdsStarter>();
    }
    void seconds(double s) {
        // Adding 0.5 rounds to the nearest frame, so a product a hair under a whole number loses
        // none: 1.5 s gives 15 frames.
        for (int i = 0; i < static_cast<int>(s * 10 + 0.5); ++i) engine.runFrame(0.1);
    }
    Texts journal() const { return network.journal(); }
};

// Turns the formats on, with spaces at the ends and in the middle of identifiers to show that all
// of them are dropped. The rewarded interstitial gets no live identifier, so its live request
// carries an empty unit.
void everyFormatOn(AdsDataManager& d) {
    d.SmallBannerAdsOnOff = d.MediumBannerAdsOnOff = d.LargeBannerAdsOnOff = true;
    d.AdaptiveBannerAdsOnOff = d.LoadingAdsOnOff = d.AppOpenAdsOnOff = true;
    d.RewardedAdsOnOff = d.usingPrimoRewarded = d.RewardedInterstitialAdsOnOff = true;
    d.smallBannerID = " live small ";
    d.interstitialID = "live/inter stitial";
    d.AppOpenAdID = " live/app-open";
    d.rewardedVideoID = "live/rewarded ";
}

TEST_F(StartedAds, TestModeUsesTestUnitsAndKeywordLiveModeTheLiveUnitsWithoutSpaces) {
    struct Case {
        bool testBuild;
        Texts expected;
    };
    // The live journal has no configure line, and its banner request ends in an empty keyword.
    const Case cases[] = {
        {true,
         {"configure|test-devices=SIMULATOR|child-directed=unspecified", "init",
          "app-state-subscribe", "initialized", "banner-create|small|primo-test/banner|Top",
          "banner-load|small|primo-test/banner|mnojf-ulvdv-xeamcu"}},
        {false,
         {"init", "app-state-subscribe", "initialized", "banner-create|small|livesmall|Top",
          "banner-load|small|livesmall|"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.testBuild ? "test build" : "live build");
        // Each case needs an engine that has not started, so the fixture's own is left idle here.
        Engine fresh;
        PrimaryAdNetwork& net = PrimaryAdNetwork::of(fresh);
        ProjectSettings settings;
        settings.application.identifier = c.testBuild ? "com.studio.test" : "com.studio.live";
        fresh.application() = Application(settings);
        auto& remote = fresh.createObject("RemoteSetup").addComponent<RemoteSetup>();
        remote.testingIdentifier = "com.studio.test";
        auto& d = fresh.createObject("Data").addComponent<AdsDataManager>();
        everyFormatOn(d);
        fresh.createObject("Ads").addComponent<AdsStarter>();
        for (int i = 0; i < 7; ++i) fresh.runFrame(0.1);
        EXPECT_EQ(remote.primoTestMode, c.testBuild);
        EXPECT_EQ(remote.kelvoTestMode, c.testBuild);
        Texts start = net.journal();
        // Cuts the journal to its opening lines. A journal that is too short is padded with empty
        // strings and fails the comparison.
        start.resize(c.expected.size());
        EXPECT_EQ(start, c.expected);
        const std::string keyword = c.testBuild ? "|mnojf-ulvdv-xeamcu" : "|";
        const Texts loads = withPrefix(net.journal(), "load|");
        // Also fixes the order of the requests: interstitial, rewarded, rewarded interstitial,
        // app-open.
        EXPECT_EQ(
            loads,
            c.testBuild
                ? (Texts{"load|interstitial|primo-test/interstitial" + keyword,
                         "load|rewarded|primo-test/rewarded" + keyword,
                         "load|rewarded-interstitial|primo-test/rewarded-interstitial" + keyword,
                         "load|app-open|primo-test/app-open" + keyword})
                : (Texts{"load|interstitial|live/interstitial|", "load|rewarded|live/rewarded|",
                         "load|rewarded-interstitial||", "load|app-open|live/app-open|"}));
    }
}

TEST_F(StartedAds, TheSwitchesDecideWhatIsRequestedAtStart) {
    struct Case {
        const char* name;
        std::function<void(AdsDataManager&)> configure;
        Texts loads;
    };
    // The exit switch alone requests no interstitial, while the pause switch does.
    // RewardedAdsOnOff governs both rewarded formats: with it off, the other two switches request
    // nothing.
    const Case cases[] = {
        {"only the exit screen shows interstitials",
         [](AdsDataManager& d) { d.ExitAdsOnOff = true; },
         {}},
        {"any of the four screens",
         [](AdsDataManager& d) { d.PauseAdsOnOff = true; },
         {"load|interstitial"}},
        {"rewarded master switch off",
         [](AdsDataManager& d) { d.usingPrimoRewarded = d.RewardedInterstitialAdsOnOff = true; },
         {}},
        {"rewarded on, both formats wanted",
         [](AdsDataManager& d) {
             d.RewardedAdsOnOff = d.usingPrimoRewarded = d.RewardedInterstitialAdsOnOff = true;
         },
         {"load|rewarded", "load|rewarded-interstitial"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine fresh;
        PrimaryAdNetwork& net = PrimaryAdNetwork::of(fresh);
        fresh.createObject("RemoteSetup").addComponent<RemoteSetup>();
        c.configure(fresh.createObject("Data").addComponent<AdsDataManager>());
        fresh.createObject("Ads").addComponent<AdsStarter>();
        for (int i = 0; i < 7; ++i) fresh.runFrame(0.1);
        Texts loads;
        // The search starts at 5, just past "load|", and finds the bar after the format, so
        // "load|rewarded|unit|keyword" becomes "load|rewarded". Units and keywords are the
        // previous test's concern.
        for (const auto& l : withPrefix(net.journal(), "load|"))
            loads.push_back(l.substr(0, l.find('|', 5)));
        EXPECT_EQ(loads, c.loads);
    }
}

// Stops on the very frame in which the network becomes ready. By then the line has been written
// once and the flag is still false; one more frame writes it again and sets the flag. Code waiting
// for isAdsInit therefore sees readiness later than the network reports it.
TEST_F(StartedAds, ReadinessIsWrittenTwiceAndSetOnTheMainThreadAFrameLater) {
    build(true);
    while (!network.initialized()) engine.runFrame(0.1);
    EXPECT_EQ(countContaining(logger().debugLines(), "Initialization complete."), 1u);
    EXPECT_FALSE(AdsDataManager::isAdsInit);
    engine.runFrame(0.1);
    EXPECT_EQ(countContaining(logger().debugLines(), "Initialization complete."), 2u);
    EXPECT_TRUE(AdsDataManager::isAdsInit);
}

TEST_F(StartedAds, AnAppOpenAdShowsOnAReturnToTheForegroundUntilItExpires) {
    build(true, [](AdsDataManager& d) {
        d.AppOpenAdsOnOff = true;
        d.AppOpenAdID = "live/app-open";
    });
    // Long enough for initialisation and the first load to finish.
    seconds(1.5);
    ASSERT_TRUE(ads->IsAppOpenAdAvailable());
    // Queued before the return to the foreground, because that return is what shows the ad.
    network.queueOutcome(ShownAdOutcome::click);
    engine.notifyApplicationPause(true);
    engine.notifyApplicationPause(false);
    seconds(0.3);
    EXPECT_TRUE(ads->isShowingAppOpenAd);
    EXPECT_TRUE(network.testAdScreenShown());
    // While it shows, another return shows nothing more.
    engine.notifyApplicationPause(false);
    seconds(0.3);
    EXPECT_EQ(withPrefix(journal(), "show|").size(), 1u);
    // The click is filed under the interstitial format and names the configured identifier,
    // although a test build requests the test unit.
    EXPECT_EQ(countContaining(Analytics::of(engine).events(),
                              "ad|clicked|interstitial|primo|live/app-open"),
              1u);
    seconds(3.0);  // closed: the flag drops and a fresh ad is loaded
    EXPECT_FALSE(ads->isShowingAppOpenAd);
    // One load from the start and one after the close.
    EXPECT_EQ(withPrefix(journal(), "load|app-open").size(), 2u);

    // Four hours are enough for the reloaded ad to expire, and availability changes at once,
    // without a frame.
    engine.putLocalClockForward(std::chrono::hours(4));
    EXPECT_FALSE(ads->IsAppOpenAdAvailable());
    engine.notifyApplicationPause(false);
    seconds(1.0);
    // The return with an expired ad neither shows nor loads: both counts stay where they were.
    EXPECT_EQ(withPrefix(journal(), "show|").size(), 1u);
    EXPECT_EQ(withPrefix(journal(), "load|app-open").size(), 2u);
}

TEST_F(StartedAds, AShownInterstitialIsLoadedAgainOnceAfterACloseOrAFailureNeverAfterAFailedLoad) {
    build(true, [](AdsDataManager& d) {
        d.CompleteAdsOnOff = true;
        d.interstitialID = "live/inter";
    });
    seconds(1.5);
    for (auto outcome : {ShownAdOutcome::click, ShownAdOutcome::fail}) {
        // Taken anew in each round, so each outcome has to cause exactly one reload of its own.
        const auto before = withPrefix(journal(), "load|interstitial").size();
        network.queueOutcome(outcome);
        ads->ShowInterstitialAd();
        seconds(3.0);
        EXPECT_EQ(withPrefix(journal(), "load|interstitial").size(), before + 1);
    }
    // Two ads were shown but one was clicked; the failed one adds an error line instead of an
    // event.
    EXPECT_EQ(
        countContaining(Analytics::of(engine).events(), "ad|clicked|interstitial|primo|live/inter"),
        1u);
    EXPECT_EQ(countContaining(logger().errorLines(),
                              "Interstitial ad failed to open full screen content with error : "),
              1u);

    // The ad already loaded can still be shown; the missing fill affects the next request, made
    // when that ad closes.
    network.setFill(PrimaryAdFormat::interstitial, false);
    network.setLoadError("No fill.");
    ads->ShowInterstitialAd();  // closes, and its reload finds nothing
    seconds(5.0);
    // By now the failed reload is in the count, so five more quiet seconds prove that it is not
    // tried again.
    const auto loads = withPrefix(journal(), "load|interstitial").size();
    seconds(5.0);
    EXPECT_EQ(withPrefix(journal(), "load|interstitial").size(), loads);
    // The ad object remains after a failed load, so its presence does not mean it can be shown;
    // canShow tells.
    ASSERT_TRUE(ads->interstitialAd);
    EXPECT_FALSE(ads->interstitialAd->canShow());
    EXPECT_EQ(countContaining(logger().errorLines(),
                              "interstitial ad failed to load an ad with error : No fill."),
              1u);
    // With nothing to show, the call just writes a debug line.
    ads->ShowInterstitialAd();
    EXPECT_EQ(countContaining(logger().debugLines(), "Interstitial ad is not ready yet."), 1u);
}

TEST_F(StartedAds, APrimaryRewardedAdOnlyWritesItsRewardLine) {
    build(true, [](AdsDataManager& d) { d.RewardedAdsOnOff = d.usingPrimoRewarded = true; });
    seconds(1.5);
    // Read after start-up and before the show, so a difference could only come from the ad.
    const int32_t cash = engine.store().getInt("Currency");
    ads->ShowRewardedAd();
    seconds(3.0);
    EXPECT_EQ(countContaining(logger().debugLines(),
                              "Rewarded ad rewarded the user. Type: coins, amount: 10."),
              1u);
    // The 10 coins appear in the log line alone; the stored balance does not move.
    EXPECT_EQ(engine.store().getInt("Currency"), cash);
}

}  // namespace
}  // namespace carpark
