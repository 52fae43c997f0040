// Each screen's interstitial waterfall, on a small run-wide fixture: the ads configuration, the
// memory gate, both networks' stand-ins with their managers, the cross-promotion dealer and
// panel, and a scene's ads controller with one screen per test.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_controller.h"
#include "ads/ads_starter.h"
#include "ads/kelvo_ads_manager.h"
#include "ads/panel_ads_controller.h"
#include "ads/performance_manager.h"
#include "analytics/analytics.h"
#include "core/random.h"
#include "core/scene_object.h"
#include "engine/engine.h"
#include "log/log.h"
#include "sdk/primary_ad_network.h"
#include "sdk/video_ad_network.h"
#include "startup/ads_data_manager.h"
#include "startup/offline_ad_dealer.h"
#include "startup/remote_setup.h"
#include "ui/controls.h"

namespace carpark {
namespace {

using Texts = std::vector<std::string>;
using PanelType = AdsController::PanelType;
using ShowStatus = PanelAdsController::ShowStatus;
constexpr AdsPriority Primo = AdsPriority::Primo;
constexpr AdsPriority Kelvo = AdsPriority::Kelvo;
constexpr AdsPriority Cross = AdsPriority::CrossPromo;

// Keeps the order of the lines, so back() on a result is the latest match; a line logged twice is
// returned twice.
Texts containing(const Texts& lines, const std::string& part) {
    Texts found;
    for (const auto& line : lines)
        if (line.find(part) != std::string::npos) found.push_back(line);
    return found;
}

// A run that has started both networks and loaded every placement, with every screen switched
// on; each test then takes away what its case needs.
struct Rig {
    // The order of these members matters: the references below are bound to the engine and to the
    // run-wide object while the rig is constructed, so both must come before what uses them.
    Engine engine;
    PrimaryAdNetwork& primary = PrimaryAdNetwork::of(engine);
    VideoAdNetwork& second = VideoAdNetwork::of(engine);
    SceneObject& runWide = engine.createObject("RunWide");
    RemoteSetup& remote = runWide.addComponent<RemoteSetup>();
    AdsDataManager& config = runWide.addComponent<AdsDataManager>();
    PerformanceManager& memory = runWide.addComponent<PerformanceManager>();
    OfflineAdDealer& dealer = runWide.addComponent<OfflineAdDealer>();
    KelvoAdsManager& kelvo = runWide.addComponent<KelvoAdsManager>();
    SceneObject& crossPanel = engine.createObject("CrossPromotion");
    AdsStarter& starter = runWide.addComponent<AdsStarter>();
    AdsController& controller = engine.createObject("Controller").addComponent<AdsController>();

    Rig() {
        // The log is shared by all rigs in the process. Without clearing it, traces of an earlier
        // rig would spoil the tests that expect exactly one.
        logger().clear();
        config.kelvoAppID = "game";
        config.kelvoImageID = "still";
        config.kelvoVideoID = "video";
        config.kelvoRewardedID = "rewarded";
        config.interstitialID = "inter";
        // The identifiers and switches are all set before the first frame runs, since the networks
        // start and load during the frames at the end of this constructor.
        config.LoadingAdsOnOff = config.FailAdsOnOff = config.CompleteAdsOnOff = true;
        config.PauseAdsOnOff = config.ExitAdsOnOff = true;
        config.AppOpenAdsOnOff = true;
        starter.InterAd = crossPanel;
        crossPanel.setSwitchedOn(false);
        // The chance, in percent, that the fail screen's draw is compared with; it is also the
        // "30" which that test looks for in the log.
        dealer.corssPrmotionFrequencyOnFail = 30.0f;
        seconds(1.5);  // both networks start and every placement loads
    }
    void seconds(double s) {
        // Adding 0.5 before the cast rounds to the nearest number of frames, so a product just
        // below a whole number loses none: 1.5 s gives 15.5, cut to 15 frames.
        for (int i = 0; i < static_cast<int>(s * 10 + 0.5); ++i) engine.runFrame(0.1);
    }
    // Can only take the interstitial away. With true it leaves the one loaded at start-up in
    // place, and it does not bring back one removed earlier.
    void primoReady(bool ready) {
        if (!ready) starter.interstitialAd = nullptr;
    }
    // The object is switched off before the trigger is added, so type and status are in place by
    // the time a test first shows it. The caller decides when that happens.
    SceneObject& screen(PanelType type, ShowStatus status = ShowStatus::OnShown) {
        SceneObject& panel = engine.createObject("Screen");
        panel.setSwitchedOn(false);
        auto& trigger = panel.addComponent<PanelAdsController>();
        trigger.panelType = type;
        trigger.showStatus = status;
        return panel;
    }
    // Makes a new screen for each call and leaves it on, so two calls with the same type are two
    // separate screens asking.
    void trigger(PanelType type) { screen(type).setSwitchedOn(true); }

    // What reached the player: "primo", "app-open", "video", "still", "cross", or nothing.
    Texts shown() const {
        // The list is grouped by source and is not in order of time: the primary network's shows
        // come first, then the second network's, then the cross-promotion. Journal entries are
        // requests to show, so a video that was asked for but could not play is listed too.
        Texts found;
        for (const auto& line : primary.journal()) {
            if (line.starts_with("show|interstitial|")) found.emplace_back("primo");
            if (line.starts_with("show|app-open|")) found.emplace_back("app-open");
        }
        for (const auto& line : second.journal())
            if (line == "show|video" || line == "show|still") found.push_back(line.substr(5));
        // This reads the panel's present state and no history: a panel closed again is not listed,
        // and one left open is listed on every call until a test switches it off.
        if (crossPanel.switchedOn()) found.emplace_back("cross");
        return found;
    }
    Texts adEvents() const {
        // The cast is needed because Analytics::of takes a non-const engine; the events are only
        // read.
        return containing(Analytics::of(const_cast<Engine&>(engine)).events(), "|interstitial|");
    }
    // A request leaves one such line whether or not it shows anything, so the size of this list
    // counts the requests made.
    Texts traces() const { return containing(logger().debugLines(), "Interstitial waterfall, "); }
};

TEST(InterstitialWaterfall, NothingTriggersWhileAdsAreRemovedOrBeforeThePrimaryNetworkStarted) {
    struct Case {
        const char* name;
        bool removed;
        const char* why;
    };
    for (const Case& c : {Case{"ads removed", true, "ads are removed"},
                          Case{"not started", false, "the primary network has not started"}}) {
        for (PanelType type :
             {PanelType::Exit, PanelType::Fail, PanelType::Pause, PanelType::Complete,
              PanelType::Level_Loading, PanelType::Splash_Loading}) {
            SCOPED_TRACE(std::string(c.name) + ", " + AdsController::panelTypeName(type));
            Rig rig;
            // A cross-promotion picture is ready and in the order of two of the screens, so the
            // silence comes from the refusal and not from having nothing to show.
            rig.config.if_Any_Cross_Promo_Inter_Loaded = true;
            rig.config.FailAds = rig.config.ExitAds = {Cross};
            if (c.removed)
                rig.engine.store().setInt("Ads", 1);
            else
                AdsDataManager::isAdsInit = false;
            rig.trigger(type);
            rig.seconds(0.2);
            EXPECT_EQ(rig.shown(), Texts{});
            EXPECT_EQ(rig.adEvents(), Texts{});
            // An assertion that ends the test here, because the next line reads the first element.
            ASSERT_EQ(rig.traces().size(), 1u);
            EXPECT_NE(rig.traces()[0].find(c.why), std::string::npos) << rig.traces()[0];
        }
    }
}

TEST(InterstitialWaterfall, TheFirstReadyEntryOfTheScreensOrderIsShown) {
    struct Case {
        const char* name;
        std::vector<AdsPriority> order;
        bool switchedOn, primo, video, still, cross;
        Texts shown;
        Texts events;  // ACTION|NETWORK|PLACEMENT
    };
    // A Kelvo entry tries the video, then the still, and records failures only if both are
    // missing. The case with a missing video and a ready still therefore expects the single event
    // "show|kelvo|still", while a case with neither expects two failures. The cross-promotion adds
    // no event of its own, shown or not.
    const Case cases[] = {
        {"an empty order", {}, true, true, true, true, true, {}, {}},
        {"a screen switched off", {Primo, Kelvo, Cross}, false, true, true, true, true, {}, {}},
        {"nothing loaded anywhere",
         {Primo, Kelvo},
         true,
         false,
         false,
         false,
         false,
         {},
         {"failed_show|primo|inter", "failed_show|kelvo|video", "failed_show|kelvo|still"}},
        {"the primary interstitial first",
         {Primo, Kelvo},
         true,
         true,
         true,
         true,
         true,
         {"primo"},
         {"show|primo|inter"}},
        {"the video before the still",
         {Kelvo, Primo},
         true,
         true,
         true,
         true,
         true,
         {"video"},
         {"show|kelvo|video"}},
        {"the still when the video is missing",
         {Kelvo},
         true,
         true,
         false,
         true,
         true,
         {"still"},
         {"show|kelvo|still"}},
        {"the cross-promotion after empty networks",
         {Primo, Kelvo, Cross},
         true,
         false,
         false,
         false,
         true,
         {"cross"},
         {"failed_show|primo|inter", "failed_show|kelvo|video", "failed_show|kelvo|still"}},
        {"no cross-promotion picture", {Cross}, true, true, true, true, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, since a lock or journal entry left by the previous case would
        // change the result.
        Rig rig;
        rig.config.CompleteAds = c.order;
        rig.config.CompleteAdsOnOff = c.switchedOn;
        rig.primoReady(c.primo);
        // The waterfall goes by these flags, so a missing placement is made by clearing its flag
        // after the real load.
        rig.config.kelvoVideoLoaded = c.video;
        rig.config.kelvoInterLoaded = c.still;
        rig.config.if_Any_Cross_Promo_Inter_Loaded = c.cross;
        rig.trigger(PanelType::Complete);
        // Long enough for the events to arrive, and far below the two seconds after which the lock
        // checked below is released.
        rig.seconds(0.2);
        EXPECT_EQ(rig.shown(), c.shown);
        Texts expected;
        for (const auto& e : c.events) {
            // Puts the ad format after the action: "show|primo|inter" is cut at index 4 and
            // becomes "ad|show|interstitial|primo|inter".
            const auto bar = e.find('|');
            expected.push_back("ad|" + e.substr(0, bar) + "|interstitial" + e.substr(bar));
        }
        EXPECT_EQ(rig.adEvents(), expected);
        // The lock is taken by whatever is shown, the cross-promotion included, and stays free
        // when nothing is.
        EXPECT_EQ(rig.controller.interstitial_Safety_Check, !c.shown.empty());
        EXPECT_EQ(rig.traces().size(), 1u);
    }
}

TEST(InterstitialWaterfall, TheTraceSaysWhoAskedWhatEachEntryFoundAndWhatWasShown) {
    Rig rig;
    rig.config.PauseAds = {Primo, Kelvo, Cross};
    rig.primoReady(false);
    rig.config.kelvoVideoLoaded = false;
    rig.trigger(PanelType::Pause);
    // The trace ends at the entry that was shown: Cross is in the order but is never reached, so
    // it is not named.
    EXPECT_EQ(rig.traces(), (Texts{"Interstitial waterfall, Pause: Primo not ready, Kelvo video "
                                   "not ready, Kelvo still ready -> shown Kelvo still"}));
    // Longer than the two-second lock, so the second request is refused for its switch and not for
    // coming too soon.
    rig.seconds(2.2);
    rig.config.PauseAdsOnOff = false;
    rig.trigger(PanelType::Pause);
    EXPECT_EQ(rig.traces().back(),
              "Interstitial waterfall, Pause: nothing shown, the screen's interstitials are off");
}

TEST(InterstitialWaterfall, TheLockKeepsASecondScreenOffForTwoSecondsOfRealTime) {
    Rig rig;
    rig.config.FailAds = rig.config.PauseAds = {Primo};
    // With game time stopped, a lock that counted scaled time would never open again; the release
    // below proves it counts real time.
    rig.engine.setTimeScale(0.0f);
    rig.trigger(PanelType::Fail);
    // One second is inside the lock, so the pause screen gets nothing. The 2.5 s further down
    // bring the total to 3.5 s, past its end.
    rig.seconds(1.0);
    rig.trigger(PanelType::Pause);
    EXPECT_EQ(rig.shown(), Texts{"primo"});
    EXPECT_NE(rig.traces().back().find("less than 2 s ago"), std::string::npos);
    rig.seconds(2.5);  // the first ad has closed and its replacement loaded
    EXPECT_FALSE(rig.controller.interstitial_Safety_Check);
    rig.trigger(PanelType::Pause);
    EXPECT_EQ(rig.shown(), (Texts{"primo", "primo"}));
}

TEST(InterstitialWaterfall, TheFailScreensDrawDecidesBetweenCrossPromotionAndTheNetworks) {
    // Seeds whose first draw of 0 to 100 falls within or beyond the 30 % chance.
    auto seedFor = [](bool within) {
        // Uses the same range and comparison as the outcome being tested, and returns the first
        // seed from 1 upwards that lands on the wanted side.
        for (uint64_t seed = 1;; ++seed)
            if ((Random(seed).range(0.0f, 100.0f) <= 30.0f) == within) return seed;
    };
    struct Case {
        const char* name;
        bool within, primo, video;
        Texts shown;
    };
    const Case cases[] = {
        {"within: the cross-promotion", true, true, true, {"cross"}},
        {"beyond: the primary interstitial", false, true, true, {"primo"}},
        {"beyond: the video next", false, false, true, {"video"}},
        {"beyond: nothing ready", false, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        // Cross is the whole order here, yet beyond the chance the expected ads are the networks':
        // this fall-back tries the primary interstitial and then the video without regard to the
        // list.
        rig.config.FailAds = {Cross};
        rig.config.if_Any_Cross_Promo_Inter_Loaded = true;
        rig.primoReady(c.primo);
        rig.config.kelvoVideoLoaded = c.video;
        rig.config.kelvoInterLoaded = false;
        const uint64_t seed = seedFor(c.within);
        // Seeded directly before the trigger, so that no draw made while the rig started can come
        // between the seed and the one under test.
        rig.engine.random().seed(seed);
        rig.trigger(PanelType::Fail);
        EXPECT_EQ(rig.shown(), c.shown);
        EXPECT_EQ(rig.adEvents(), Texts{});  // the fall-back records nothing
        const Texts& lines = logger().debugLines();
        // The draw is logged on the line just before the chance, so finding "30" and stepping back
        // one gives the draw. The comparison is exact, which holds only if the logged text keeps
        // the float's full precision.
        const auto f = std::find(lines.begin(), lines.end(), "30");
        ASSERT_NE(f, lines.end());
        EXPECT_EQ(std::stof(*(f - 1)), Random(seed).range(0.0f, 100.0f));  // r, then f
    }
}

TEST(InterstitialWaterfall, ASmallDeviceShowsOnlyTheCrossPromotionAndLeavesTheLockFree) {
    for (bool crossLoaded : {true, false}) {
        SCOPED_TRACE(crossLoaded ? "picture loaded" : "no picture");
        Rig rig;
        rig.memory.systemMemory = 1024;
        // Memory equal to the minimum still counts as too small; the limit itself is on the small
        // side.
        rig.memory.minimum_Memeory_Allowing_Ads = 1024;
        rig.config.if_Any_Cross_Promo_Inter_Loaded = crossLoaded;
        // One order is empty and the other names only the networks, yet both screens expect the
        // cross-promotion: on a small device the orders are not consulted.
        rig.config.ExitAds = {};
        rig.config.FailAds = {Primo, Kelvo};
        for (PanelType type : {PanelType::Exit, PanelType::Fail}) {
            // Closed before each request because shown() reports a panel left open by the previous
            // one.
            rig.crossPanel.setSwitchedOn(false);
            rig.trigger(type);
            EXPECT_EQ(rig.shown(), crossLoaded ? Texts{"cross"} : Texts{});
            // With the lock free, the next screen in the loop can ask at once, without two seconds
            // in between.
            EXPECT_FALSE(rig.controller.interstitial_Safety_Check);
        }
        EXPECT_EQ(rig.adEvents(), Texts{});
        // A screen's own switch still counts on a small device: even with a picture loaded,
        // nothing is shown.
        rig.config.PauseAdsOnOff = false;
        rig.crossPanel.setSwitchedOn(false);
        rig.trigger(PanelType::Pause);
        EXPECT_EQ(rig.shown(), Texts{});
    }
}

TEST(InterstitialWaterfall, AShownVideoStaysReadyUntilItsReloadReports) {
    Rig rig;
    rig.config.FailAds = {Kelvo};
    rig.trigger(PanelType::Fail);
    rig.seconds(2.2);  // the lock is free again; the video is still on screen
    // Showing a video does not clear its flag, so the waterfall offers it again although it is
    // still playing.
    EXPECT_TRUE(rig.config.kelvoVideoLoaded);
    rig.trigger(PanelType::Fail);
    EXPECT_EQ(rig.shown(), (Texts{"video", "video"}));
    // The second show cannot play over the first: the video is marked not ready and reloaded.
    rig.seconds(0.1);
    EXPECT_FALSE(rig.config.kelvoVideoLoaded);
    rig.seconds(0.2);
    EXPECT_TRUE(rig.config.kelvoVideoLoaded);
    rig.seconds(VideoAdNetwork::kVideoSeconds);  // the first video ends: loaded again
    const Texts journal = rig.second.journal();
    // Three loads: one at start-up, one after the failed second show, and one when the first video
    // ends.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "load|video"), 3);
    EXPECT_TRUE(rig.config.kelvoVideoLoaded);
}

TEST(InterstitialWaterfall, AVideoThatOutlivesItsScenesControllerIsStillLoadedAgain) {
    Rig rig;
    // Both orders need the video: the first screen shows it before the controller goes, the second
    // proves afterwards that it can be shown again.
    rig.config.LoadingAds = rig.config.FailAds = {Kelvo};
    rig.trigger(PanelType::Level_Loading);
    rig.seconds(1.0);
    // The rig's controller reference is invalid from here on, so the rest of the test must not use
    // it.
    rig.engine.destroy(rig.controller.object());  // the level loads while the video plays
    rig.seconds(0.1);
    rig.engine.createObject("NextScenesController").addComponent<AdsController>();
    rig.seconds(VideoAdNetwork::kVideoSeconds);
    const Texts journal = rig.second.journal();
    // The load at start-up and the one after the video ended, which came although the controller
    // that showed it was gone.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "load|video"), 2);
    rig.trigger(PanelType::Fail);
    rig.seconds(0.2);
    const Texts after = rig.second.journal();
    // Counts started shows and not requests, since a request is written to the journal even when
    // the video cannot play.
    EXPECT_EQ(std::count(after.begin(), after.end(), "show_started|video"), 2);
}

TEST(InterstitialWaterfall, AClickScreenShownThreeTimesAsksThreeTimesPerClick) {
    Rig rig;
    rig.config.ExitAds = {Primo};
    // Each showing of a click screen adds one more listener to its button and hiding removes none,
    // so after the third showing a single click makes three requests.
    SceneObject& quit = rig.screen(PanelType::Exit, ShowStatus::OnClick);
    for (int i = 0; i < 2; ++i) {
        quit.setSwitchedOn(true);
        quit.setSwitchedOn(false);
    }
    quit.setSwitchedOn(true);
    EXPECT_EQ(rig.traces(), Texts{});  // showing alone asks nothing
    // screen() adds no button, so this one comes with the trigger component.
    quit.component<Button>()->clicked.invoke();
    EXPECT_EQ(rig.shown(), Texts{"primo"});
    EXPECT_EQ(rig.traces().size(), 3u);
    // The first of the three requests takes the lock and shows the ad; the other two find it
    // taken.
    EXPECT_EQ(containing(rig.traces(), "less than 2 s ago").size(), 2u);
}

TEST(InterstitialWaterfall, TheSplashScreenPrefersThePrimaryInterstitialThenTheAppOpenAd) {
    struct Case {
        const char* name;
        bool primo, appOpen;
        Texts shown;
    };
    const Case cases[] = {
        {"primary interstitial", true, true, {"primo"}},
        {"app-open ad", false, true, {"app-open"}},
        {"the level-loading order", false, false, {"video"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.config.LoadingAds = {Primo, Kelvo};
        rig.primoReady(c.primo);
        if (!c.appOpen) rig.starter.appOpenAd = nullptr;
        // The trigger is set to hiding, so switching the screen on asks nothing and switching it
        // off below makes the request.
        rig.screen(PanelType::Splash_Loading, ShowStatus::OnHidden).setSwitchedOn(true);
        EXPECT_EQ(rig.shown(), Texts{});
        rig.engine.findByPath("/Screen")->setSwitchedOn(false);
        EXPECT_EQ(rig.shown(), c.shown);
        // The app-open ad is second choice: when both are ready the primary interstitial is shown
        // and this flag stays false.
        EXPECT_EQ(rig.starter.isShowingAppOpenAd, c.appOpen && !c.primo);
        const Texts errors = logger().errorLines();
        EXPECT_EQ(std::count(errors.begin(), errors.end(), "App open ad is not ready yet."),
                  c.appOpen ? 0 : 1);
        // The splash screen's own picks neither lock nor report; its fall-back is a screen's.
        EXPECT_EQ(rig.controller.interstitial_Safety_Check, !c.appOpen);
        // In the fall-back case the level-loading order records two events: the failed primary
        // interstitial and the video shown instead.
        EXPECT_EQ(rig.adEvents().size(), c.appOpen ? 0u : 2u);
        ASSERT_EQ(rig.traces().size(), 1u);
        EXPECT_TRUE(rig.traces()[0].starts_with("Interstitial waterfall, Splash_Loading:"));
    }
}

TEST(InterstitialWaterfall, AMissingMemoryGateIsAnErrorThatShowsNothing) {
    Rig rig;
    // Removes the component alone, leaving the run-wide object and its other managers; the frames
    // after it let the removal take effect before the request.
    rig.memory.object().engine().destroy(rig.memory);
    rig.seconds(0.1);
    rig.trigger(PanelType::Complete);
    EXPECT_EQ(rig.shown(), Texts{});
    EXPECT_FALSE(containing(logger().errorLines(), "no PerformanceManager").empty());
}

}  // namespace
}  // namespace carpark
