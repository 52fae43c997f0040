#include "ads/banner_transformer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_controller.h"
#include "ads/ads_starter.h"
#include "analytics/analytics.h"
#include "engine/engine.h"
#include "startup/ads_data_manager.h"
#include "startup/remote_setup.h"
#include "ui/graphics.h"
#include "ui/layout.h"

namespace carpark {
namespace {

SceneObject& background(Engine& engine, SceneObject& parent, const char* name) {
    SceneObject& bg = engine.createObject(name, &parent);
    bg.addComponent<InterfaceRect>();
    return bg;
}

// The run-wide advertising objects with their backgrounds on a canvas, on a device of `dpi`
// whose canvas scales by `scale`.
struct BannerRun {
    // Stays the first member: the network reference below is initialised from it.
    Engine engine;
    PrimaryAdNetwork& network = PrimaryAdNetwork::of(engine);
    AdsDataManager* data = nullptr;
    AdsStarter* ads = nullptr;
    SceneObject* largeText = nullptr;

    // The application is replaced before the ads components exist, so they start with this
    // platform and density. The canvas object is held back until bringToLife, by which time the
    // starter has its canvas and all four backgrounds.
    void build(const char* platform, float dpi, float scale) {
        ProjectSettings settings;
        settings.application.platformName = platform;
        settings.screen.dpi = dpi;
        settings.screen.width = 1080;
        engine.application() = Application(settings);
        engine.createObject("RemoteSetup").addComponent<RemoteSetup>();
        data = &engine.createObject("Data").addComponent<AdsDataManager>();
        data->SmallBannerAdsOnOff = data->LargeBannerAdsOnOff = true;
        data->MediumBannerAdsOnOff = data->AdaptiveBannerAdsOnOff = true;
        data->smallBannerID = "live/small";
        data->largeBannerID = "live/large";
        // The margins are added to the banner's own size: a small banner of 320 by 50 gets a
        // background of 330 by 54.
        data->safetyMarginForSmallBanners = Vec2(10.0f, 4.0f);
        data->safetyMarginForLargeBanners = Vec2(20.0f, 8.0f);
        SceneObject& root = engine.createObject("Ads", nullptr, true);
        root.addComponent<Canvas>().scaleFactor = scale;
        auto& starter = root.addComponent<AdsStarter>();
        starter.canvas = root.component<Canvas>();
        starter.BG_For_Small_Banner = background(engine, root, "Small");
        starter.BG_For_Medium_Banner = background(engine, root, "Medium");
        starter.BG_For_Large_Banner = background(engine, root, "Large");
        starter.BG_For_Adaptive_Banner = background(engine, root, "Adaptive");
        largeText = &engine.createObject("Label", starter.BG_For_Large_Banner.get());
        largeText->addComponent<InterfaceRect>();
        largeText->addComponent<Text>();
        largeText->setSwitchedOn(false);
        engine.bringToLife(root);
        ads = &starter;
        engine.createObject("Controller").addComponent<AdsController>();
        // One second of engine time, in which the network starts and the banner views appear; the
        // tests use both right after build.
        for (int i = 0; i < 10; ++i) engine.runFrame(0.1);
    }
    Vec2 sizeOf(const Ref<SceneObject>& bg) const { return bg->component<InterfaceRect>()->size; }

    // The screen's object stays switched off, so its list is applied when a test calls
    // ShowBannerAds, or through the panel detector once the test has switched the object on.
    BannerTransformer& screen(std::vector<BannerTransformer::BannerData> entries) {
        SceneObject& s = engine.createObject("Screen", nullptr, true);
        s.setSwitchedOn(false);
        auto& t = s.addComponent<BannerTransformer>();
        t.bannerData = std::move(entries);
        engine.bringToLife(s);
        return t;
    }
};

struct Banners : ::testing::Test, BannerRun {};

TEST_F(Banners, BackgroundSizesFollowThePixelDensityAndTheCanvasScale) {
    struct Case {
        float dpi, scale;
        Vec2 small, large;
    };
    // The expected sizes are 320 by 50 and 300 by 250, multiplied by dpi / 160 and divided by the
    // canvas scale. At 480 dpi and scale 3 the factor is 3 / 3 = 1; at 320 dpi and scale 1 it is
    // 2, which gives 640 by 100 and 600 by 500.
    const Case cases[] = {{480, 3, {320, 50}, {300, 250}},
                          {160, 1, {320, 50}, {300, 250}},
                          {320, 1, {640, 100}, {600, 500}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dpi) + " dpi, scale " + std::to_string(c.scale));
        // A new run for each case, because a second build on the same engine would add all the
        // objects again.
        BannerRun run;
        run.build("Android", c.dpi, c.scale);
        EXPECT_EQ(run.sizeOf(run.ads->BG_For_Small_Banner), c.small + Vec2(10, 4));
        EXPECT_EQ(run.sizeOf(run.ads->BG_For_Large_Banner), c.large + Vec2(20, 8));
        // The adaptive background spans the screen's pixels whatever the canvas scale.
        EXPECT_FLOAT_EQ(run.sizeOf(run.ads->BG_For_Adaptive_Banner).x, 1080.0f + 10.0f);
    }
}

TEST_F(Banners, OffAndroidTheScenesSizesStand) {
    // The settings carry 480 dpi, yet the starter's dpi stays 0 and no size is computed.
    // background() sets no size, so 100 by 100 is what the rectangle started with.
    build("Linux", 480, 3);
    EXPECT_EQ(ads->dpi, 0.0f);
    EXPECT_EQ(sizeOf(ads->BG_For_Small_Banner), Vec2(100.0f));
}

TEST_F(Banners, AScreenAnchorsEachBackgroundAtItsPositionAndShowsItsBanners) {
    build("Linux", 160, 1);
    using D = BannerTransformer::BannerData;
    auto& t = screen({D{TargetBanner::smallBanner, false, {}, BannerPosition::TopLeft},
                      D{TargetBanner::largeBanner, false, {}, BannerPosition::Bottom}});
    data->SmallBannerLoaded = data->LargeBannerLoaded = true;  // the network has their banners
    t.ShowBannerAds();
    auto* small = ads->BG_For_Small_Banner->component<InterfaceRect>();
    auto* large = ads->BG_For_Large_Banner->component<InterfaceRect>();
    // Anchors run from 0 to 1 with y = 1 at the top, so TopLeft gives (0, 1) and Bottom gives
    // (0.5, 0).
    EXPECT_EQ(small->anchorMinimum, Vec2(0, 1));
    EXPECT_EQ(small->pivot, Vec2(0, 1));
    EXPECT_EQ(large->anchorMaximum, Vec2(0.5f, 0));
    // The label goes to the edge opposite the banner's: a background at the bottom has its text at
    // its own top.
    EXPECT_EQ(largeText->component<InterfaceRect>()->anchorMinimum, Vec2(0.5f, 1));
    EXPECT_TRUE(ads->BG_For_Small_Banner->switchedOn());
    EXPECT_TRUE(ads->smallBanner->visible());
    EXPECT_TRUE(ads->largeBanner->visible());
    EXPECT_FALSE(ads->mediumBanner->visible());
    EXPECT_TRUE(data->SmallBannerShowing && data->LargeBannerShowing);
    const auto events = Analytics::of(engine).events();
    EXPECT_NE(std::find(events.begin(), events.end(), "ad|show|banner|primo|live/large"),
              events.end());

    screen({}).ShowBannerAds();  // a screen without banners hides them all
    EXPECT_FALSE(ads->smallBanner->visible() || ads->largeBanner->visible());
    EXPECT_FALSE(ads->BG_For_Small_Banner->switchedOn());
    EXPECT_FALSE(data->SmallBannerShowing || data->LargeBannerShowing);
}

// The slot marks where the network draws its banner: without a banner it is not drawn.
TEST_F(Banners, ABannerStillLoadingShowsItsSlotOnlyOnceItComes) {
    build("Linux", 160, 1);
    using D = BannerTransformer::BannerData;
    // Cleared after build, whose frames may already have loaded the banner.
    data->SmallBannerLoaded = false;
    screen({D{TargetBanner::smallBanner, false, {}, BannerPosition::Top}}).ShowBannerAds();
    engine.runFrame(0.1);
    // The showing flag records what the screen asked for and is set without a loaded banner; the
    // background waits for both. That is why a later frame can reveal the slot with no second
    // ShowBannerAds.
    EXPECT_TRUE(data->SmallBannerShowing);
    EXPECT_FALSE(ads->BG_For_Small_Banner->switchedOn());
    data->SmallBannerLoaded = true;  // as the network reports the load
    engine.runFrame(0.1);
    EXPECT_TRUE(ads->BG_For_Small_Banner->switchedOn());
}

TEST_F(Banners, NothingChangesWhileAdsAreRemovedOrTheNetworkIsNotReady) {
    build("Linux", 160, 1);
    using D = BannerTransformer::BannerData;
    auto& shown = screen({D{TargetBanner::smallBanner, false, {}, BannerPosition::Bottom}});
    shown.ShowBannerAds();
    // An empty list is the probe: had it been applied, it would have hidden the small banner, so a
    // banner still visible proves the call was refused.
    auto& none = screen({});
    engine.store().setInt("Ads", 1);
    none.ShowBannerAds();
    EXPECT_TRUE(ads->smallBanner->visible());
    // The first condition is lifted again so that the second one alone has to stop the call.
    engine.store().setInt("Ads", 0);
    // A static member, shared by all engines in the process. It is set after build because the
    // network starts during build's frames.
    AdsDataManager::isAdsInit = false;
    none.ShowBannerAds();
    EXPECT_TRUE(ads->smallBanner->visible());
}

TEST_F(Banners, AMissingViewIsAFailedShowAndASwitchedOffBannerIsSkipped) {
    build("Linux", 160, 1);
    // With the view gone the small banner can't be shown, which is recorded as a failed show. The
    // large banner still has its view, but its switch is off.
    ads->DestroySmallBannerAd();
    data->LargeBannerAdsOnOff = false;
    using D = BannerTransformer::BannerData;
    screen({D{TargetBanner::smallBanner, false, {}, BannerPosition::Top},
            D{TargetBanner::largeBanner, false, {}, BannerPosition::Top}})
        .ShowBannerAds();
    const auto events = Analytics::of(engine).events();
    EXPECT_NE(std::find(events.begin(), events.end(), "ad|failed_show|banner|primo|live/small"),
              events.end());
    EXPECT_FALSE(ads->largeBanner->visible());
}

TEST_F(Banners, ThePauseElementPausesOnceAndRestoresTheBannerAtEveryHiding) {
    build("Linux", 160, 1);
    SceneObject& pause = engine.createObject("AdPause", nullptr, true);
    pause.setSwitchedOn(false);
    pause.addComponent<AdStopGame>();
    engine.bringToLife(pause);
    // Switched on only after the component is alive, so its first run falls in the next frame,
    // where the pause is expected.
    pause.setSwitchedOn(true);
    engine.runFrame(0.1);
    EXPECT_EQ(engine.timeScale(), 0.0f);
    EXPECT_TRUE(engine.listenerPaused);
    EXPECT_FALSE(ads->smallBanner->visible());
    for (int round = 0; round < 2; ++round) {
        pause.setSwitchedOn(false);
        EXPECT_EQ(engine.timeScale(), 1.0f);
        EXPECT_FALSE(engine.listenerPaused);
        EXPECT_TRUE(ads->smallBanner->visible());  // none was flagged: the small one returns
        // Hidden by hand so that the next round's visible banner can only come from that round's
        // hiding of the pause element.
        ads->smallBanner->hide();
        pause.setSwitchedOn(true);
        engine.runFrame(0.1);
        EXPECT_EQ(engine.timeScale(), 1.0f);  // pausing happens at the first run only
    }
}

TEST_F(Banners, ThePanelDetectorReappliesTheShownScreensOnly) {
    build("Linux", 160, 1);
    using D = BannerTransformer::BannerData;
    auto& garage = screen({D{TargetBanner::mediumBanner, false, {}, BannerPosition::Bottom}});
    auto& home = screen({D{TargetBanner::smallBanner, false, {}, BannerPosition::Top}});
    auto& detector = engine.createObject("Detector").addComponent<PanelDetector>();
    detector.allPanel = {Ref<SceneObject>(garage.object()), Ref<SceneObject>(home.object())};
    // The journal already holds the start-up's entries, so the check compares its length before
    // and after.
    const auto hidesBefore = network.journal().size();
    detector.PanelActivator();
    EXPECT_EQ(network.journal().size(), hidesBefore);  // no screen shown: nothing runs
    garage.object().setSwitchedOn(true);
    // Hidden after its screen is switched on, so that the visible banner below is the work of
    // PanelActivator.
    ads->mediumBanner->hide();
    detector.PanelActivator();
    EXPECT_TRUE(ads->mediumBanner->visible());
    EXPECT_FALSE(ads->smallBanner->visible());
}

}  // namespace
}  // namespace carpark
